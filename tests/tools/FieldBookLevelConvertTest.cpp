// The levelling field-book conversion (.SZ0 → .in1): sections of three
// lines, the unit of the height difference, and a levelling loop that
// adjusts back to its true heights.
#include <gtest/gtest.h>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "tests/support/NonRegularFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/convert/FieldBookConvert.h"

using rawnet::RawLine;
using vemo::ConvertFieldBookLevelData;
using vemo::SilentProgress;

namespace {

using FieldBookLevelConvert = ConvertTest;

// Builds one section in the order the converter reads it. The third value of the '@' line holds
// the set-ups, the third value of the first '-' line holds the unit code, and the DH line holds
// the height difference followed by the distance in metres.
std::string Section(const char* from, const char* to, double unit, double dh, double metres,
                    double setups) {
    return RawLine('@', from, 0, 0, setups) + RawLine('-', to, 0, 0, unit) +
           RawLine('-', "DH", dh, metres, 0);
}

}  // namespace

TEST_F(FieldBookLevelConvert, LevellingLoopAdjustsBackToItsHeights) {
    const rawnet::Levelling line = rawnet::SmallLevelling();
    const std::string raw = Write("loop.SZ0", rawnet::MakeSz0(line));
    const auto shown = ConvertFieldBookLevelData(SilentProgress(), raw, PathOf("loop"));
    ASSERT_EQ(shown, std::vector<std::string>{PathOf("loop.in1")}) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("水准网转换完毕请编辑文件:\n" + PathOf("loop.in1") +
                                    "加入已知高程数据"));
    EXPECT_EQ(strDataPath, folder.Dir().string() + "/");
    // Names come out in upper case, the height difference in metres with five decimals, and the
    // distance in kilometres, so 245 m is written as 0.24500.
    EXPECT_EQ(Lines("loop.in1").front(), "A, B, 1.23450, 0.24500, 4");
    const auto h = rawnet::AdjustLevel(shown[0], line.points[0]);
    // The size check has to come first, because h.at throws on a name the adjustment did not
    // return. The 1e-5 m tolerance is one unit of the last decimal written.
    ASSERT_EQ(h.size(), line.points.size()) << platform.MessageLog();
    for (const auto& p : line.points) EXPECT_NEAR(h.at(p.name), p.h, 1e-5) << p.name;
}

// The unit and the set-ups are whole parts of the values as written, however
// large: a garbled unit of 3333333330 still means millimetres (500 mm is
// 0.5 m), and set-ups beyond the int range are written as they stand.
TEST_F(FieldBookLevelConvert, UnitValueAboveThreeMeansMillimetres) {
    // Whole part 4 or more divides by 1000 (1234.5 gives 1.23450, and 4.5 turns 50 into 0.05000).
    // Units 3, 3.9 and -4 divide by 100, so -50 becomes -0.50000. Set-ups of -0.5 are cut towards
    // zero and written as 0.
    const std::string raw =
        Write("units.SZ0",
              Section("a", "b", 4, 1234.5, 300, 2) + Section("b", "c", 3, 123.45, 250, 3) +
                  Section("c", "d", 3.9, -50, 100, 1) + Section("d", "e", 3333333330, 500, 100, 2) +
                  Section("e", "f", -4, 50, 100, 3333333330) +
                  Section("f", "g", 4.5, 50, 100, -0.5) + "!,X,0,0,0\n");
    ASSERT_EQ(ConvertFieldBookLevelData(SilentProgress(), raw, PathOf("units")).size(), 1u)
        << platform.MessageLog();
    EXPECT_EQ(Lines("units.in1"),
              (std::vector<std::string>{"A, B, 1.23450, 0.30000, 2", "B, C, 1.23450, 0.25000, 3",
                                        "C, D, -0.50000, 0.10000, 1", "D, E, 0.50000, 0.10000, 2",
                                        "E, F, 0.50000, 0.10000, 3333333330",
                                        "F, G, 0.05000, 0.10000, 0"}));
}

TEST_F(FieldBookLevelConvert, BadRawFilesAreReportedAndWriteNothing) {
    struct Case {
        std::string name, text, message;
    } cases[] = {
        {"cut", Section("a", "b", 4, 1, 2, 1) + RawLine('@', "b", 0, 0, 1) + "-,c,0,0,4\n",
         "读观测值文件第6行错误!"},
        {"garbled", Section("a", "b", 4, 1, 2, 1) + "@,b,0,0\n-,c,0,0,4\n-,DH,1,2,0\n",
         "读观测值文件第4行错误!"},
        {"set-ups not a number", "@,,0,0,inf\n-,,0,0,0\n-,,0,0,0\n", "读观测值文件第1行错误!"},
        {"unit not a number", "@,,0,0,1\n-,,0,0,nan\n-,,0,0,0\n", "读观测值文件第2行错误!"},
        {"empty", "", "没有可转换的观测值"},
        {"nothing", "-,a,1,2,3\n#,b,1,2,3\n", "没有可转换的观测值"},
    };
    for (const Case& c : cases) {
        // Messages accumulate in the platform object, so without this reset a text from an earlier
        // case could satisfy the check below.
        platform.messages.clear();
        const std::string raw = Write(c.name + ".SZ0", c.text);
        EXPECT_TRUE(ConvertFieldBookLevelData(SilentProgress(), raw, PathOf(c.name)).empty());
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.name << ": " << platform.MessageLog();
        EXPECT_FALSE(Exists(c.name + ".in1")) << c.name;
    }
    platform.messages.clear();
    EXPECT_TRUE(ConvertFieldBookLevelData(SilentProgress(), PathOf("x.SZ0"), PathOf("x")).empty());
    EXPECT_TRUE(platform.HasMessage("文件：" + PathOf("x.SZ0") + "不存在!"));
    // Exactly one message is expected for each of these, so the refusal must not be followed by a
    // second report about missing observations.
    for (const auto& file : nonregular::MakeNonRegularFiles(folder.Dir(), ".SZ0")) {
        SCOPED_TRACE(file.what);
        platform.messages.clear();
        EXPECT_TRUE(ConvertFieldBookLevelData(SilentProgress(), file.path, PathOf("out")).empty());
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text, "文件：" + file.path + "不是普通文件!");
        EXPECT_FALSE(Exists("out.in1"));
    }
}
