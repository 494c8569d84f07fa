/*
 * Splits lines into fields, looks points up by exact name (the first of duplicates wins), and maps
 * a point's coordinate to its unknown.
 */
#include "vemowin/adjust/plane/PlaneFileInput.h"

#include <cmath>
#include <cstdlib>

#include "vemodll/PlaneRecord.h"

std::vector<std::string> BlankFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while ((i = line.find_first_not_of(" \t", i)) != std::string_view::npos) {
        size_t e = line.find_first_of(" \t", i);
        if (e == std::string_view::npos) e = line.size();
        fields.emplace_back(line.substr(i, e - i));
        i = e;
    }
    return fields;
}

int FindPlanePoint(const CPlaneRecord& record, const std::string& name) {
    for (int p = 0; p < record.m_nPoint; ++p)
        if (record.m_strNames[p] == name) return p;
    return -1;
}

int UnknownIndex(const CPlaneRecord& record, int p, int c) {
    // Known points come first: with 3 known, Y of point 5 is unknown 2 * (5 - 3) + 1 = 5.
    return p < record.m_nKnown ? -1 : 2 * (p - record.m_nKnown) + c;
}
