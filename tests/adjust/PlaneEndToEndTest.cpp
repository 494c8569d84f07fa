// The example plane network from its .IN2 file to the report, the coordinate
// file and the network-graph file through the plane command: read,
// approximate coordinates, adjust.
// The adjusted coordinates must come back near the true ones, the report's
// interface sections must stand where its readers look for them, and the
// .map must repeat the report's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

class PlaneEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(std::string(VEMO_EXAMPLES) + "/plane.IN2", dir / "plane.IN2");
        vemo::AppSettings().m_nAngleUnitType = 1;
        vemo::AppSettings().m_fIterationLimit = 0.1f;
    }
    std::vector<std::string> Lines(const char* ext) const {
        std::vector<std::string> lines;
        vemo::ReadTextLines((dir / ("plane" + std::string(ext))).string(), lines);
        return lines;
    }
    // Runs the plane command on the example, chosen in its file dialog; the
    // path of the report it returns.
    std::optional<std::string> RunCommand() {
        platform.dialogPaths = {(dir / "plane.IN2").string()};
        return RunPlaneAdjustment(vemo::SilentProgress());
    }

    ScopedDataFolder folder{"plane"};
    const fs::path& dir = folder.Dir();
    ScopedXdgFolders xdg{dir};  // the reader keeps its folder in the profile
    vemo::FakePlatform platform;
};

// Index of the line that holds text; lines.size() when none does.
size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

}  // namespace

TEST_F(PlaneEndToEnd, ExampleNetworkGivesReportCoordinatesAndGraphFile) {
    ASSERT_EQ(RunCommand(), folder.Path(".ou2")) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("平差完毕!"));

    // The .cor against the true coordinates: the observations carry errors of
    // a few arc seconds and millimetres, so a centimetre is ample.
    std::map<std::string, std::pair<double, double>> truth;
    {
        std::ifstream in(std::string(VEMO_EXAMPLES) + "/plane.truth");
        std::string name;
        double x, y;
        while (in >> name >> x >> y) truth[name] = {x, y};
    }
    const auto cor = Lines(".cor");
    ASSERT_EQ(cor.size(), 4 + truth.size());
    for (size_t i = 4; i < cor.size(); ++i) {
        std::istringstream row(cor[i]);
        std::string name, code;
        double x, y, h;
        ASSERT_TRUE(row >> name >> x >> y >> h >> code) << cor[i];
        ASSERT_TRUE(truth.count(name)) << name;
        EXPECT_NEAR(x, truth[name].first, 0.01) << name;
        EXPECT_NEAR(y, truth[name].second, 0.01) << name;
        EXPECT_EQ(code, name[0] == 'K' ? "K" : "U") << name;
    }

    // The report's interface: summary labels, and three lines between each
    // listing title and its first row.
    const auto ou2 = Lines(".ou2");
    for (const char* label : {"多余观测值总数:", "方向观测值数:", "边长观测值数:"})
        EXPECT_LT(Find(ou2, label), ou2.size()) << label;
    for (const char* title : {"方向平差结果", "距离平差结果", "平差坐标及其精度"}) {
        const size_t t = Find(ou2, title);
        ASSERT_LT(t + 4, ou2.size()) << title;
        EXPECT_EQ(ou2[t + 3].find_first_not_of('-'), std::string::npos) << title;
        EXPECT_NE(ou2[t + 4].find_first_not_of("- "), std::string::npos) << title;
    }

    // The .map repeats the report: its point lines are the coordinate
    // section's, its observation lines the listings' rows.
    const auto map = Lines(".map");
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map[0], "3   8");
    const size_t coords = Find(ou2, "平差坐标及其精度") + 4;
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(map[1 + k], ou2[coords + k]) << k;
    size_t at = 9;
    for (const char* title : {"方向平差结果", "距离平差结果", "方位角平差结果"}) {
        size_t row = Find(ou2, title) + 4;
        ASSERT_LT(row, ou2.size()) << title;
        for (; ou2[row][0] != '-'; ++row, ++at) {
            ASSERT_LT(at, map.size());
            EXPECT_EQ(map[at], ou2[row]) << title;
        }
    }
    ASSERT_LT(at, map.size());
    EXPECT_EQ(map[at], "end1  end1");
}

TEST_F(PlaneEndToEnd, ResultsRepeatWhenTheNetworkIsAdjustedAgain) {
    ASSERT_EQ(RunCommand(), folder.Path(".ou2")) << platform.MessageLog();
    const auto first = Lines(".ou2");
    const auto firstMap = Lines(".map");
    ASSERT_EQ(RunCommand(), folder.Path(".ou2")) << platform.MessageLog();
    EXPECT_EQ(Lines(".ou2"), first);
    EXPECT_EQ(Lines(".map"), firstMap);
}
