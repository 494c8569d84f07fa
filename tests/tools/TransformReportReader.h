// Reading the numbers back from a transformation report, for comparison
// with values the test computes itself.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vemowin/tools/coordinates/CoordinateInput.h"

namespace coordtest {

struct ReportPoint {
    std::string name;
    std::vector<double> values;
};

struct ParsedReport {
    std::map<std::string, double> parameters;  // "平移X0", "旋转 A", "M0", ...
    std::vector<ReportPoint> converted;        // old and converted coordinates
    std::vector<ReportPoint> fitted;           // fitted coordinates and corrections
};

inline ParsedReport ParseReport(const std::vector<std::string>& lines) {
    ParsedReport r;
    int section = 0;  // 1: the listing of converted points, 2: the fitted block
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.find("(") != std::string::npos) {
            std::string key = line.substr(0, eq);
            key.erase(0, key.find_first_not_of(' '));
            r.parameters[key] = std::stod(line.substr(eq + 1));
            continue;
        }
        if (line.find("转换坐标") != std::string::npos) section = 1;
        if (line.find("改正数") != std::string::npos) section = 2;
        if (section == 0 || line.empty() || line[0] == '-' ||
            line.find("点名") != std::string::npos)
            continue;
        std::string text = line;
        for (char& c : text)
            if (c == '|') c = ' ';
        PointLine p;
        if (!ParsePointLine(text, p) || p.values.empty()) continue;
        (section == 1 ? r.converted : r.fitted).push_back({p.name, p.values});
    }
    return r;
}

}  // namespace coordtest
