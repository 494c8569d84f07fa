/*
 * Turns the two text inputs of the reduction into values keyed by the record's point indices. Both
 * readers build a name index from the record, then pass a per-line callback to one shared loop,
 * which ends at the first line the callback refuses. The outputs are filled while reading, so
 * after any result but Ok they may hold only part of a file.
 */
#include "vemowin/data/ReductionInput.h"

#include <cmath>
#include <unordered_map>

#include "platform/LineScanner.h"
#include "platform/TextFile.h"

namespace {

using NameIndex = std::unordered_map<std::string, int>;

// emplace leaves an existing entry alone, so a name held by two points stands for the first of
// them. The second can then never be marked read, and ReadReductionPoints ends as Malformed.
NameIndex IndexNames(const CRead& record) {
    NameIndex index;
    for (int i = 0; i < record.m_nPoint; ++i) index.emplace(record.m_strNames[i], i);
    return index;
}

int FindPoint(const NameIndex& index, const std::string& name) {
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

// Reads the non-blank lines (commas as blanks); onLine returns false for a
// line that cannot be used.
template <class OnLine>
ReductionRead ForEachLine(const std::string& path, OnLine onLine) {
    vemo::CTextReader reader;
    // A line too long for a data file, or holding a NUL byte, is a malformed line.
    if (!reader.Open(path))
        return reader.BadLine() ? ReductionRead::Malformed : ReductionRead::OpenFailed;
    std::string line;
    while (reader.ReadDataLine(line))
        if (!onLine(line)) return ReductionRead::Malformed;
    return ReductionRead::Ok;
}

// Optional trailing values: read while they scan, as "%lf %f %f %f %f" does.
bool ReadHeights(vemo::CLineScanner& scan, CReductionPoint& p) {
    // A line may end after Y. With "P1 100 200 35.2 1.5" H and s are set, and the three values
    // after them keep their zero defaults.
    if (!scan.Double(p.H)) return true;
    float* rest[] = {&p.s, &p.zeta, &p.xi, &p.eta};
    for (float* v : rest)
        if (!scan.Float(*v)) break;
    return std::isfinite(p.H) && std::isfinite(p.s) && std::isfinite(p.zeta) &&
           std::isfinite(p.xi) && std::isfinite(p.eta);
}

}  // namespace

ReductionRead ReadReductionPoints(const std::string& path, const CRead& record, double Xc,
                                  double Yc, std::vector<CReductionPoint>& points,
                                  const std::function<void()>& afterLine) {
    const NameIndex index = IndexNames(record);
    points.assign(record.m_nPoint, CReductionPoint());
    int lines = 0;
    const ReductionRead result = ForEachLine(path, [&](const std::string& line) {
        vemo::CLineScanner scan(line);
        std::string name;
        double X = 0.0, Y = 0.0;
        if (!scan.Word(name) || !scan.Double(X) || !scan.Double(Y)) return false;
        const int i = FindPoint(index, name);
        // The read flag turns a second line for the same point into a malformed one, before the
        // first line's values are overwritten.
        if (i < 0 || points[i].read || !std::isfinite(X) || !std::isfinite(Y)) return false;
        CReductionPoint& p = points[i];
        p.read = true;
        // Xc and Yc are in kilometres: with Xc = 500 an X of 500123.4 becomes 123.4.
        p.x = X - 1000.0 * Xc;
        p.y = Y - 1000.0 * Yc;
        if (!ReadHeights(scan, p)) return false;
        ++lines;
        if (afterLine) afterLine();
        return true;
    });
    // Each accepted line marked a different point, so equal counts mean that no point was left
    // out.
    if (result == ReductionRead::Ok && lines != record.m_nPoint) return ReductionRead::Malformed;
    return result;
}

ReductionRead ReadCentringLines(const std::string& path, const CRead& record,
                                std::vector<CCentringLine>& lines) {
    const NameIndex index = IndexNames(record);
    return ForEachLine(path, [&](const std::string& line) {
        vemo::CLineScanner scan(line);
        std::string point, reference;
        CCentringLine c;
        if (!scan.Word(point) || !scan.Char(c.kind) || !scan.Double(c.theta) || !scan.Float(c.e) ||
            !scan.Word(reference))
            return false;
        c.point = FindPoint(index, point);
        c.reference = FindPoint(index, reference);
        if (c.point < 0 || c.reference < 0 || c.point == c.reference) return false;
        if (!std::isfinite(c.theta) || !std::isfinite(c.e)) return false;
        // Appended without emptying lines first, so entries the caller already holds stay in
        // front.
        lines.push_back(c);
        return true;
    });
}
