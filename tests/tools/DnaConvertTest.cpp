// The DNA conversion: levelling lines summed from their set-ups across the
// chosen files, the output name, lines that cannot be written, and a
// levelling loop that adjusts back to its true heights.
#include <gtest/gtest.h>

#include "ConvertTestSupport.h"
#include "RawNetwork.h"
#include "vemowin/tools/convert/DnaConvert.h"

using vemo::ConvertDnaFiles;
using vemo::SilentProgress;

namespace {

class DnaConvert : public ConvertTest {
protected:
    // Converts the texts, each as a file of its own, into "out.IN1".
    std::vector<std::string> Convert(const std::vector<std::string>& texts, bool setups = true) {
        vemo::RawConvertRequest request;
        request.folder = folder.Dir().string();
        request.outputName = "out";
        request.weightBySetups = setups;
        for (size_t i = 0; i < texts.size(); ++i)
            request.files.push_back(Write("f" + std::to_string(i) + ".mdt", texts[i]));
        return ConvertDnaFiles(SilentProgress(), request);
    }
    // Observation lines of the output (the comment block dropped).
    std::vector<std::string> Sections() const {
        auto lines = Lines("out.IN1");
        return {lines.begin() + 5, lines.end()};
    }
};

// One set-up: the line naming the point reached, then its results.
std::string SetUpLine(const char* reached, double dh, double metres) {
    return std::string(reached) + ",1.10000,0.90000,30.0\nRESULTS," + std::to_string(dh) + ",0," +
           std::to_string(metres) + "\n";
}

}  // namespace

TEST_F(DnaConvert, LevellingLoopAcrossFilesAdjustsBackToItsHeights) {
    const rawnet::Levelling line = rawnet::SmallLevelling();
    const std::string text = rawnet::MakeDna(line);
    // The files part in the middle of the second line, after its STARTPT:
    // a line without a set-up runs on into the next file.
    const size_t cut = text.find('\n', text.find("STARTPT,B")) + 1;
    const auto shown = Convert({text.substr(0, cut), text.substr(cut)});
    ASSERT_EQ(shown, std::vector<std::string>{PathOf("out.IN1")}) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("转换文件'" + shown[0] + "'已形成\n请编辑加入起算高程点数据"));
    const auto lines = Lines("out.IN1");
    EXPECT_EQ(lines[1], "//     请用已知高程数据替换该注释内容      ");
    EXPECT_EQ(lines[5], "              A,               B,    1.234500,       0.250,     4");
    const auto h = rawnet::AdjustLevel(shown[0], line.points[0]);
    ASSERT_EQ(h.size(), line.points.size()) << platform.MessageLog();
    for (const auto& p : line.points) EXPECT_NEAR(h.at(p.name), p.h, 2e-5) << p.name;
}

TEST_F(DnaConvert, StartPointsAndResultsFormLevellingLines) {
    // Three set-ups and no further STARTPT: written at the end of the file.
    ASSERT_EQ(Convert({"STARTPT,a\n" + SetUpLine("x", 0.1, 30) + SetUpLine("y", 0.2, 31) +
                       SetUpLine("b", 0.3, 32)})
                  .size(),
              1u);
    EXPECT_EQ(Sections(), std::vector<std::string>{
                              "              A,               B,    0.600000,       0.093,     3"});

    // A STARTPT right after a STARTPT writes nothing for the first; a
    // STARTPT without a point ends the line; results before any STARTPT or
    // after a blank line name no point.
    ASSERT_EQ(Convert({SetUpLine("q", 9, 9) + "STARTPT,A\nSTARTPT,C\n" + SetUpLine("D", -0.5, 40) +
                       "STARTPT\n" + SetUpLine("E", 1, 1) + "STARTPT,D\n" +
                       SetUpLine("E", 0.25, 20) + "\nRESULTS,0.25,0,20\n"},
                      false)
                  .size(),
              1u);
    EXPECT_EQ(Sections(), (std::vector<std::string>{
                              "              C,               D,   -0.500000,       0.040",
                              "              D,               E,    0.500000,       0.040"}));
}

TEST_F(DnaConvert, LinesThatCannotBeWrittenAreNotedNotGuessed) {
    // The second line's set-ups never name the point they reach; the
    // second file is gone.
    vemo::RawConvertRequest request;
    request.outputName = "out.in1";
    request.files = {
        Write("a.mdt", "STARTPT,A\n" + SetUpLine("B", 1, 10) + "STARTPT,B\nRESULTS,1,0,10\n"),
        PathOf("gone.mdt")};
    EXPECT_EQ(ConvertDnaFiles(SilentProgress(), request),
              std::vector<std::string>{PathOf("out.in1")});
    EXPECT_EQ(Lines("out.in1").size(), 6u);
    EXPECT_TRUE(platform.HasMessage("a.mdt'第4行开始的水准路线没有终点")) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("gone.mdt'打不开"));

    // A results line with a value that is no number stops the conversion.
    platform.messages.clear();
    EXPECT_TRUE(Convert({"STARTPT,A\nB,1,2,3\nRESULTS,1..2,0,10\n"}).empty());
    EXPECT_TRUE(platform.HasMessage("f0.mdt'第3行数据错误!")) << platform.MessageLog();
    // Nothing to write: no file is formed.
    std::remove(PathOf("out.IN1").c_str());
    platform.messages.clear();
    EXPECT_TRUE(Convert({"STARTPT,A\n", "garbage\n\x01\x02\n"}).empty());
    EXPECT_TRUE(platform.HasMessage("没有完整的水准路线"));
    EXPECT_FALSE(Exists("out.IN1"));
}

TEST_F(DnaConvert, EmptyNameOrNoFilesAreRefused) {
    vemo::RawConvertRequest request;
    request.folder = folder.Dir().string();
    request.files = {Write("a.mdt", "STARTPT,A\n")};
    EXPECT_TRUE(ConvertDnaFiles(SilentProgress(), request).empty());
    EXPECT_TRUE(platform.HasMessage("转换后的IN1文件名不能为空!"));
    request.outputName = "x";
    request.files.clear();
    EXPECT_TRUE(ConvertDnaFiles(SilentProgress(), request).empty());
    EXPECT_TRUE(platform.HasMessage("没有选择DNA原始观测值文件\n请选择原始文件后再转换!"));
    EXPECT_EQ(platform.messages.back().caption, "DNA文件格式转换");
}

TEST(DnaOutputName, GetsTheLevellingExtensionUnlessItHasItInAnyCase) {
    EXPECT_EQ(vemo::DnaOutputName("net"), "net.IN1");
    EXPECT_EQ(vemo::DnaOutputName("net.in1"), "net.in1");
    EXPECT_EQ(vemo::DnaOutputName("net.In1"), "net.In1");
    EXPECT_EQ(vemo::DnaOutputName("net.txt"), "net.txt.IN1");
}
