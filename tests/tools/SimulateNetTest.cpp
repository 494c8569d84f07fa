/*
 * Checks a simulated grid network from its parameters to the adjusted result. The parameters pass
 * the dialog check, the generator writes an .in2 text file, and its lines are read back and
 * compared with the ideal grid. The same file then goes through the plane adjustment, which tests
 * its format as well as its numbers. A FakePlatform records the messages and supplies the path the
 * adjustment opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace {

using designtest::Lines;
using toolstest::TempFolder;
using vemo::CSimulateNetParams;

TEST(SimulateNetTest, FileNamesTakeTheIn2Extension) {
    struct Case {
        const char* name;
        const char* file;
    };
    // A three-letter extension such as txt gives way to in2, whereas net.data keeps its four
    // letters and gains a second extension. The names a and ab are shorter than an extension, so
    // the length matters before the last characters are inspected.
    for (Case c : {Case{"net.txt", "net.in2"}, Case{"net.in2", "net.in2"}, Case{"net", "net.in2"},
                   Case{"net.IN2", "net.in2"}, Case{"ab", "ab.in2"}, Case{"a", "a.in2"},
                   Case{".in2", ".in2"}, Case{"net.data", "net.data.in2"}})
        EXPECT_EQ(vemo::SimulatedNetFileName(c.name), c.file) << c.name;
}

TEST(SimulateNetTest, DialogRefusesEmptyNamesSmallAndHugeGrids) {
    struct Case {
        const char* name;
        int rows, columns;
        const char* message;
    };
    // The huge grids go beyond 32-bit arithmetic: 100000 · 100000 is 10^10, and 2147483647 plus
    // one no longer fits an int. The upper limit has to hold without relying on an int product.
    for (Case c : {Case{"", 5, 5, "网名不能为空!"}, Case{"n", 0, 5, "不能小于1"},
                   Case{"n", 5, -1, "不能小于1"}, Case{"n", 100000, 100000, "不能超过"},
                   Case{"n", 2147483647, 2147483647, "不能超过"}}) {
        vemo::FakePlatform platform;
        CSimulateNetParams params;
        params.m_strNetName = c.name;
        params.m_nRows = c.rows;
        params.m_nColumns = c.columns;
        EXPECT_FALSE(params.OnOK()) << c.name;
        EXPECT_TRUE(platform.HasMessage(c.message)) << platform.MessageLog();
    }
    vemo::FakePlatform platform;
    EXPECT_TRUE(CSimulateNetParams().OnOK());
}

TEST(SimulateNetTest, DefaultsGive176PointsThatAdjustOntoTheGrid) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // The default net name is completed with this global folder, so it has to be set before the
    // run.
    strDataPath = folder.Path("");
    auto path = vemo::RunGenerateSimulatedNet(vemo::SilentProgress(), CSimulateNetParams());
    ASSERT_TRUE(path) << platform.MessageLog();
    EXPECT_EQ(*path, folder.Path("simu55.in2"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, "点数为176,模拟完毕!");
    EXPECT_EQ(platform.messages[1].text, "请到" + *path + "文件中查阅结果!");

    auto lines = Lines(*path);
    // Points are numbered along x first, 16 to a row in 11 rows. Point 161 = 10 · 16 + 1 thus
    // starts the last row, at y = 1000 + 10 · 500 = 6000.
    EXPECT_EQ(lines[0], "1.8,3,2");
    EXPECT_EQ(lines[1], "1,1000,1000");
    EXPECT_EQ(lines[2], "16,8500,1000");
    EXPECT_EQ(lines[3], "161,1000,6000");
    EXPECT_EQ(lines[4], "176,8500,6000");
    EXPECT_EQ(lines[5], "");
    // Per station block: observation lines count 4 at a corner, 6 on the
    // border, 8 inside; every value near its nominal.
    std::map<int, int> observations;
    int station = 0, stations = 0;
    for (size_t k = 6; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (line.empty()) continue;
        if (line.find(',') == std::string::npos) {
            station = std::stoi(line);
            ++stations;
            continue;
        }
        ++observations[station];
        const double value = std::stod(line.substr(line.rfind(',') + 1));
        if (line.find(",S,") != std::string::npos) {
            EXPECT_NEAR(value, 500.0, 0.0051) << line;
        } else if (value != 0.0) {
            // The nearest right angle is the nominal: a packed 89.5957 means 89°59′57″, so nominal
            // 90 and deviation −3″.
            const double degrees = DmsToRadian(value) * 180 / 3.14159265358979323846;
            const double nominal = 90 * std::round(degrees / 90);
            EXPECT_NEAR((degrees - nominal) * 3600, 0.0, 5.0001) << line;
            // Only an exact zero may stand for the reference direction; a value that rounds to 0
            // or 360 fails here.
            EXPECT_TRUE(nominal == 90 || nominal == 180 || nominal == 270) << line;
        }
    }
    EXPECT_EQ(stations, 176);
    EXPECT_EQ(observations[1], 4);
    EXPECT_EQ(observations[176], 4);
    EXPECT_EQ(observations[2], 6);
    EXPECT_EQ(observations[17], 6);
    EXPECT_EQ(observations[18], 8);

    // The file adjusts at once; the points land within centimetres of the grid.
    platform.dialogPaths = {*path};
    auto report = RunPlaneAdjustment(vemo::SilentProgress());
    ASSERT_TRUE(report) << platform.MessageLog();
    auto xy = designtest::AdjustedXY(*report);
    ASSERT_EQ(xy.size(), 176u);
    // The four corners and two inner points; 40 gives i = 7 and j = 2, hence 4500, 2000.
    for (int n : {1, 16, 161, 176, 40, 88}) {
        const int i = (n - 1) % 16, j = (n - 1) / 16;
        EXPECT_NEAR(xy[std::to_string(n)].first, 1000 + 500 * i, 0.05) << n;
        EXPECT_NEAR(xy[std::to_string(n)].second, 1000 + 500 * j, 0.05) << n;
    }
}

TEST(SimulateNetTest, TheSameSeedRepeatsAndAnUnwritableFolderIsReported) {
    TempFolder folder;
    vemo::FakePlatform platform;
    CSimulateNetParams params;
    params.m_strNetName = folder.Path("a");
    params.m_nRows = params.m_nColumns = 1;
    ASSERT_TRUE(vemo::CreateSimulatedNet(params, "", 7));
    params.m_strNetName = folder.Path("b");
    ASSERT_TRUE(vemo::CreateSimulatedNet(params, "", 7));
    EXPECT_EQ(Lines(folder.Path("a.in2")), Lines(folder.Path("b.in2")));
    // One row and one column still give 4 × 3 points. Each station block has two lines besides its
    // observations, the name and a blank one, so a corner takes 4 + 2 = 6.
    EXPECT_EQ(Lines(folder.Path("a.in2")).size(),
              98u);  // 6 + corners 4·6 + border 6·8 + inner 2·10

    params.m_strNetName = folder.Path("no/such/folder/net");
    platform.messages.clear();
    EXPECT_FALSE(vemo::CreateSimulatedNet(params, ""));
    EXPECT_TRUE(platform.HasMessage(folder.Path("no/such/folder/net.in2")))
        << platform.MessageLog();
}

}  // namespace
