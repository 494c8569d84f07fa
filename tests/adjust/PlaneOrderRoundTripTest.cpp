// An ordered plane file adjusts to the same coordinates, [pvv] and sigma0 as
// the file it was ordered from (its stations shuffled), and its coordinate
// file prints the same lines; on the smaller networks both are
// checked against the independent dense solution, on the larger one against each other and against
// the true coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>

#include "PlaneNetwork.h"
#include "ResultLines.h"
#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

using Coordinates = std::map<std::string, std::pair<double, double>>;

// Degrees, minutes and seconds to 0.01" as d.mmssss.
std::string Dms(double radians) {
    long long hundredths = std::llround(radians * 180.0 / M_PI * 360000.0);
    long long deg = hundredths / 360000, rest = hundredths % 360000;
    return vemo::FormatText("%lld.%02lld%04lld", deg, rest / 6000, rest % 6000);
}

// The network as an .IN2 text: its stations in a shuffled order, directions
// as azimuths in d.mmssss (or gon to 6 decimals) and distances in metres,
// each with its noise.
std::string In2Text(const planetest::Network& net, unsigned seed, bool gon = false) {
    std::string text = "1.0 2 2 1\n";
    for (int k = 0; k < net.nKnown; ++k)
        text += vemo::FormatText("%s %.4f %.4f\n", net.points[k].name.c_str(), net.points[k].x,
                                 net.points[k].y);
    text += "\n";
    std::vector<int> stations(net.points.size());
    std::iota(stations.begin(), stations.end(), 0);
    std::shuffle(stations.begin(), stations.end(), std::mt19937(seed));
    for (int s : stations) {
        std::string block;
        for (const auto& o : net.obs) {
            if (o.from != s) continue;
            const auto &a = net.points[o.from], &b = net.points[o.to];
            double dx = b.x - a.x, dy = b.y - a.y;
            if (o.type == 'L') {
                double az = std::atan2(dy, dx) + o.noise * M_PI / (180.0 * 3600.0);
                if (az < 0) az += 2 * M_PI;
                block += b.name + " L " +
                         (gon ? vemo::FormatText("%.6f", az * 200.0 / M_PI) : Dms(az)) + "\n";
            } else {
                block += b.name + vemo::FormatText(" S %.4f\n", std::hypot(dx, dy) + o.noise / 100);
            }
        }
        if (!block.empty()) text += net.points[s].name + "\n" + block;
    }
    return text;
}

struct Adjusted {
    Coordinates xy;
    std::string sigma0, pvv;  // as the report prints them
    // The report from the listings on (the approximate coordinates before
    // them depend on the station order) and the coordinate file, in one order.
    std::vector<std::string> report, coordinates;
};

std::string ReportValue(const std::string& report, const std::string& label) {
    size_t at = report.find(label);
    if (at == std::string::npos) return "<none>";
    size_t end = report.find_first_of(" \r\n", at + label.size());
    return report.substr(at + label.size(), end - at - label.size());
}

bool Adjust(const std::string& input, bool ordered, Adjusted& out, vemo::FakePlatform& fake) {
    vemo::AppSettings().m_bOrderFile = ordered ? 1 : 0;
    fake.dialogPaths = {input};
    auto report = RunPlaneAdjustment(vemo::SilentProgress());
    if (!report) return false;
    for (int p = 0; p < readPlane.m_nPoint; ++p)
        out.xy[readPlane.m_strNames[p]] = {readPlane.m_dX[p], readPlane.m_dY[p]};
    std::vector<std::string> lines;
    vemo::ReadTextLines(*report, lines);
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    out.sigma0 = ReportValue(text, "后验单位权中误差:");
    out.report = resultlines::Normalised(text, "平差结果\n");
    std::string cor = report->substr(0, report->size() - 3) + "cor";
    out.coordinates = resultlines::Normalised(vemo::DecodeText(ReadBytes(cor)));
    out.pvv = ReportValue(text, "PVV1 = ");
    if (out.pvv == "<none>") out.pvv = ReportValue(text, "PVV = ");  // gon
    return true;
}

TEST(PlaneOrderRoundTrip, OrderedFileAdjustsLikeTheInput) {
    vemo::FakePlatform fake;
    ScopedDataFolder folder("net");
    ScopedXdgFolders xdg(folder.Dir());
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    vemo::AppSettings().m_nUnitWeightType = 1;
    vemo::AppSettings().m_nAngleUnitType = 1;

    auto truthFile = [](const char* name) {
        Coordinates t;
        std::ifstream in(std::string(VEMO_EXAMPLES) + "/" + name);
        for (std::string point; in >> point;) in >> t[point].first >> t[point].second;
        return t;
    };
    auto truthOf = [](const planetest::Network& net) {
        Coordinates t;
        for (const auto& p : net.points) t[p.name] = {p.x, p.y};
        return t;
    };
    // The dense solution is cubic in the observations: small grids only.
    planetest::Network small = planetest::Grid(5, 6, true);
    planetest::Network large = planetest::Grid(12, 15, true);
    struct Case {
        const char* name;
        std::string text;
        Coordinates truth;  // none for some examples
        bool dense;         // also solved independently (small networks only)
        int angleUnit = 1;  // 2: directions and their sigma in gon
    } cases[] = {
        {"plane", ReadBytes(VEMO_EXAMPLES "/plane.IN2"), truthFile("plane.truth"), true},
        {"varcomp", ReadBytes(VEMO_EXAMPLES "/varcomp.IN2"), truthFile("varcomp.truth"), false},
        {"traverse", ReadBytes(VEMO_EXAMPLES "/traverse.IN2"), {}, false},
        {"closure", ReadBytes(VEMO_EXAMPLES "/closure.IN2"), {}, false},
        {"gross", ReadBytes(VEMO_EXAMPLES "/gross.IN2"), {}, false},  // with blunders
        {"tunnel", ReadBytes(VEMO_EXAMPLES "/tunnel.IN2"), {}, false},
        {"grid30", In2Text(small, 3), truthOf(small), true},
        {"grid180", In2Text(large, 5), truthOf(large), false},
        {"gon", In2Text(small, 9, true), truthOf(small), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::AppSettings().m_nAngleUnitType = c.angleUnit;
        std::string input = (folder.Dir() / (std::string(c.name) + ".IN2")).string();
        std::ofstream(input, std::ios::binary) << c.text;
        Adjusted plain, ordered;
        ASSERT_TRUE(Adjust(input, false, plain, fake)) << fake.MessageLog();
        std::vector<double> X0, Y0;
        planetest::DenseResult dense;
        if (c.dense) {
            for (const std::string& name : readPlane.m_strNames) {
                X0.push_back(c.truth.at(name).first);
                Y0.push_back(c.truth.at(name).second);
            }
            dense = planetest::DenseAdjust(readPlane, X0, Y0);
            ASSERT_TRUE(dense.ok);
        }
        std::vector<std::string> names = readPlane.m_strNames;
        ASSERT_TRUE(Adjust(input, true, ordered, fake)) << fake.MessageLog();
        EXPECT_TRUE(fs::exists(folder.Dir() / c.name)) << "the ordered copy";
        ASSERT_EQ(ordered.xy.size(), plain.xy.size());
        for (size_t p = 0; p < names.size(); ++p) {
            const std::string& name = names[p];
            auto [x, y] = ordered.xy.at(name);
            EXPECT_NEAR(x, plain.xy[name].first, 1e-6) << name;
            EXPECT_NEAR(y, plain.xy[name].second, 1e-6) << name;
            if (!c.truth.empty()) {
                EXPECT_NEAR(x, c.truth.at(name).first, 0.03) << name;
                EXPECT_NEAR(y, c.truth.at(name).second, 0.03) << name;
            }
            if (c.dense) {
                EXPECT_NEAR(x, dense.X[p], 1e-5) << name;
                EXPECT_NEAR(y, dense.Y[p], 1e-5) << name;
            }
        }
        EXPECT_EQ(ordered.pvv, plain.pvv);
        EXPECT_EQ(ordered.sigma0, plain.sigma0);
        // The coordinate file prints the same digits. The report lists the
        // same rows; a few of its last digits may differ (the relative
        // ellipses' azimuths of nearly round ellipses come from cofactors in
        // single precision), and which of two equally weak sides it names,
        // or under which station a reciprocal distance stands, follows the
        // file's order.
        EXPECT_GT(plain.coordinates.size(), 3u);
        EXPECT_EQ(resultlines::Differences(plain.coordinates, ordered.coordinates), "");
        EXPECT_EQ(plain.report.size(), ordered.report.size());
        if (c.dense) {
            // The report gives gon results in cc: 1" = 1 / 0.324 cc.
            double k = c.angleUnit == 2 ? 1.0 / 0.324 : 1.0;
            EXPECT_NEAR(std::stod(ordered.pvv), dense.pvv * k * k,
                        0.002 + 1e-6 * dense.pvv * k * k);
            EXPECT_NEAR(std::stod(ordered.sigma0), std::sqrt(dense.pvv / dense.redundancy) * k,
                        0.006);
        }
    }
    readPlane = CRead();
}

}  // namespace
