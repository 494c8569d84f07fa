// Helpers of the design tests: "random.dat" with chosen numbers, and the
// coordinates a plane report lists.
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ToolsTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/OverlayAnalysis.h"
#include "vemowin/tools/design/DesignCommands.h"
#include "vemowin/tools/design/RandomNumbers.h"

namespace designtest {

// "random.dat" holding count copies of value.
inline void PutRandomNumbers(int count, double value) {
    std::ofstream out(vemo::RandomFilePath(), std::ios::binary);
    out << "共生成随机数" << count << "个.\n";
    for (int i = 0; i < count; ++i) out << ' ' << value;
}

inline void PutRandomText(const std::string& text) {
    std::ofstream(vemo::RandomFilePath(), std::ios::binary) << text;
}

// The example's plane scheme simulated in folder with the numbers of
// "random.dat": the observation file written, nullopt when it failed.
inline std::optional<std::string> SimulatePlaneScheme(toolstest::TempFolder& folder,
                                                      vemo::FakePlatform& platform) {
    platform.dialogPaths = {folder.CopyExample("design.FA2")};
    return vemo::RunSimulatePlaneObservations(vemo::SilentProgress());
}

// The lines of a written file as UTF-8 without line ends.
inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    vemo::ReadTextLines(path, lines);
    return lines;
}

// Name → (X, Y) of a plane report's adjusted coordinates.
inline std::map<std::string, std::pair<double, double>> AdjustedXY(const std::string& ou2) {
    std::vector<vemo::OverlayPoint> points;
    std::map<std::string, std::pair<double, double>> xy;
    if (vemo::ReadAdjustedCoordinates(ou2, points) != vemo::OverlayError::None) return xy;
    for (const auto& p : points) xy[p.name] = {p.x, p.y};
    return xy;
}

// The true coordinates of the example plane network (examples/plane.truth).
inline std::map<std::string, std::pair<double, double>> TruthXY() {
    std::map<std::string, std::pair<double, double>> xy;
    std::ifstream in(std::string(VEMO_EXAMPLES) + "/plane.truth");
    std::string name;
    double x, y;
    while (in >> name >> x >> y) xy[name] = {x, y};
    return xy;
}

}  // namespace designtest
