#include "vemowin/tools/design/SimulateNet.h"

#include <random>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "vemodll/VemoDll.h"

namespace vemo {
namespace {

// A neighbour of a station: its number and its nominal angle clockwise from
// the station's reference neighbour (0 for the reference itself).
struct Neighbour {
    int number;
    int angle;
};

// Neighbours in the order they are observed, the reference first.
std::vector<Neighbour> NeighboursOf(int i, int j, int nx, int ny) {
    const int n = i + nx * (j - 1);
    const Neighbour left{n - 1, 0}, right{n + 1, 0}, up{n + nx, 0}, down{n - nx, 0};
    auto at = [](Neighbour x, int angle) { return Neighbour{x.number, angle}; };
    const bool first = i == 1, last = i == nx;
    if (j == 1) {
        if (first) return {up, at(right, 270)};
        if (last) return {left, at(up, 270)};
        return {left, at(right, 180), at(up, 270)};
    }
    if (j == ny) {
        if (first) return {down, at(right, 90)};
        if (last) return {left, at(down, 90)};
        return {left, at(down, 90), at(right, 180)};
    }
    if (first) return {down, at(right, 90), at(up, 180)};
    if (last) return {up, at(left, 90), at(down, 180)};
    return {left, at(down, 90), at(right, 180), at(up, 270)};
}

// The station's eight draws: one unused, then the reference distance and a
// direction and a distance for 90°, 180° and 270°.
struct StationDraws {
    float distance[4];   // metres, by angle / 90
    float direction[4];  // packed D.MMSS, by angle / 90 (0 unused)
};

float Distance(unsigned r) {
    return static_cast<float>(500.0 + (static_cast<int>(r) - 5) * 0.001);
}

// θ with an offset of −5 … +4 arc seconds, packed; a negative offset borrows
// from the degree so the value stays a valid D.MMSS.
float Direction(int theta, unsigned r) {
    const double offset = (static_cast<int>(r) - 5) * 0.0001;
    if (offset >= 0) return static_cast<float>(theta + offset);
    return static_cast<float>(offset + 0.001 + (theta - 1) + 0.595);
}

StationDraws Draw(std::mt19937& generator) {
    StationDraws d{};
    auto digit = [&generator] { return static_cast<unsigned>(generator() % 10); };
    digit();  // drawn and not used, to keep the sequence of eight per station
    d.distance[0] = Distance(digit());
    for (int k = 1; k <= 3; ++k) {
        d.direction[k] = Direction(90 * k, digit());
        d.distance[k] = Distance(digit());
    }
    return d;
}

}  // namespace

bool CSimulateNetParams::OnOK() const {
    if (m_strNetName.empty()) {
        ShowMessage("网名不能为空!", kAppTitle);
        return false;
    }
    if (m_nRows < 1 || m_nColumns < 1) {
        ShowMessage("纵向和横向网格数都不能小于1!", kAppTitle);
        return false;
    }
    // The sizes are checked alone first, so the point count cannot overflow.
    if (m_nRows > kMaxPoints || m_nColumns > kMaxPoints ||
        static_cast<int64_t>(PointsPerRow()) * RowCount() > kMaxPoints) {
        ShowMessage("模拟网点数不能超过" + std::to_string(kMaxPoints) + "个!", kAppTitle);
        return false;
    }
    return true;
}

std::string SimulatedNetFileName(const std::string& name) {
    const size_t n = name.size();
    if (n >= 4 && name[n - 4] == '.') {
        if (name.compare(n - 4, 4, ".in2") == 0) return name;
        return name.substr(0, n - 4) + ".in2";
    }
    return name + ".in2";
}

std::optional<std::string> CreateSimulatedNet(const CSimulateNetParams& params,
                                              const std::string& dataPath, uint32_t seed) {
    if (!params.OnOK()) return std::nullopt;
    std::string path = SimulatedNetFileName(params.m_strNetName);
    if (path[0] != '/' && !dataPath.empty()) path = dataPath + path;
    const int nx = params.PointsPerRow(), ny = params.RowCount();
    CTextWriter out;
    if (!out.Open(path)) {
        OpenFileError(out);
        return std::nullopt;
    }
    out.Printf("%.1f,%d,%d\n", 1.8, 3, 2);
    const int east = 1000 + 1500 * params.m_nColumns, north = 1000 + 1000 * params.m_nRows;
    out.Printf("%d,%d,%d\n", 1, 1000, 1000);
    out.Printf("%d,%d,%d\n", nx, east, 1000);
    out.Printf("%d,%d,%d\n", (ny - 1) * nx + 1, 1000, north);
    out.Printf("%d,%d,%d\n", nx * ny, east, north);
    out.Write("\n");
    std::mt19937 generator(seed);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const StationDraws d = Draw(generator);
            out.Printf("%d\n", i + nx * (j - 1));
            for (const Neighbour& k : NeighboursOf(i, j, nx, ny)) {
                if (k.angle == 0) {
                    out.Printf("%d,%c,%d\n", k.number, 'L', 0);
                    out.Printf("%d,%c,%.4f\n", k.number, 'S', d.distance[0]);
                } else {
                    out.Printf("%d,%c,%.4f\n", k.number, 'L', d.direction[k.angle / 90]);
                    out.Printf("%d,%c,%.4f\n", k.number, 'S', d.distance[k.angle / 90]);
                }
            }
            out.Write("\n");
        }
    if (!out.Close()) {
        WriteFileError(out);
        return std::nullopt;
    }
    ShowMessage("点数为" + std::to_string(nx * ny) + ",模拟完毕!", kAppTitle);
    ShowMessage("请到" + path + "文件中查阅结果!", kAppTitle);
    return path;
}

}  // namespace vemo
