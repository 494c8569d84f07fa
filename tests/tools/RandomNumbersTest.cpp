/*
 * Checks the random number generator and the source that reads its file back. Draw is tested on
 * its seed and uniform values, Generate on the numbers it keeps, the file it writes and its
 * refusals. Tests that touch the file set up a TempFolder and then a FakePlatform, whose message
 * list shows how a run ended. The last tests give CRandomSource missing, damaged and non-regular
 * files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "ToolsTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "vemowin/tools/design/RandomNumbers.h"

namespace {

using toolstest::ReadText;
using toolstest::TempFolder;
using vemo::CRandomGenerator;

void PutRandomFile(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the code under test opens it.
    std::ofstream(vemo::RandomFilePath(), std::ios::binary) << text;
}

TEST(RandomNumbersTest, TheSixthSeedStartsAt32745Over32768AndEveryRawValueIsOdd) {
    CRandomGenerator generator;
    generator.Draw(6, 500);
    EXPECT_EQ(generator.m_dSeed, 32745.0);
    // Values are stored from index 1. Dividing by 32768, a power of two, is exact in a double, so
    // the raw integers can be compared without a tolerance.
    EXPECT_EQ(generator.m_dUniform[1], 32745.0 / 32768.0);
    for (int i = 1; i <= 500; ++i) {
        const double raw = generator.m_dUniform[i] * 32768.0;
        // An odd multiplier times an odd value stays odd modulo an even number, so an odd seed
        // makes the whole sequence odd.
        EXPECT_EQ(std::fmod(raw, 2.0), 1.0) << i;
    }
    // Second raw value by hand: 259 · 32745 mod 32768 = 26811.
    EXPECT_EQ(generator.m_dUniform[2], 26811.0 / 32768.0);
}

TEST(RandomNumbersTest, NormalIntegralMatchesTheTable) {
    // The lower bound -10 serves as minus infinity: the area left out below it is far smaller than
    // the tolerance.
    EXPECT_NEAR(CRandomGenerator::IntegrateNormalDensity(-10.0, 1.96), 0.9750021, 1e-7);
    EXPECT_NEAR(CRandomGenerator::IntegrateNormalDensity(-10.0, 0.0), 0.5, 1e-8);
    EXPECT_NEAR(CRandomGenerator::IntegrateNormalDensity(-1.0, 1.0), 0.6826895, 1e-7);
    EXPECT_NEAR(CRandomGenerator::NormalDensity(0.0), 0.3989422804, 1e-10);
}

TEST(RandomNumbersTest, EveryParameterPassesWith500AndKeepsItsCount) {
    const int kept[10] = {499, 499, 498, 498, 496, 497, 497, 497, 499, 499};
    for (int parameter = 1; parameter <= 10; ++parameter) {
        TempFolder folder;
        vemo::FakePlatform platform;
        CRandomGenerator generator;
        auto path = generator.Generate(parameter, 500);
        ASSERT_TRUE(path) << parameter << platform.MessageLog();
        EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
        auto numbers = generator.KeptNumbers();
        EXPECT_EQ(static_cast<int>(numbers.size()), kept[parameter - 1]) << parameter;
        for (double z : numbers) EXPECT_LE(std::fabs(z), 3.2);
    }
}

TEST(RandomNumbersTest, TheFileHoldsTheCountLineThenSevenAndEightValuesALine) {
    TempFolder folder;
    vemo::FakePlatform platform;
    CRandomGenerator generator;
    auto path = generator.Generate(6, 500);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, vemo::RandomFilePath());
    std::vector<std::string> lines;
    ASSERT_TRUE(vemo::ReadTextLines(*path, lines));
    EXPECT_EQ(lines[0], "共生成随机数497个.");
    EXPECT_EQ(lines[1].substr(0, 39), "     0.015573    -0.034085     0.288532");
    EXPECT_EQ(lines[1].size(), 7u * 13);
    // The last line is left out of the loop because it is not full: 7 + 61 · 8 + 2 = 497 values.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 8u * 13) << i;
    EXPECT_EQ(lines.size(), 64u);  // the count, 7, then 61 lines of 8, then 2
    // Read back through the simulations' source: all 497 in order, then it runs out.
    vemo::CRandomSource source;
    ASSERT_TRUE(source.Open());
    double value = 0.0;
    ASSERT_TRUE(source.Next(value));
    EXPECT_EQ(value, 0.015573);
    for (int i = 2; i <= 497; ++i) ASSERT_TRUE(source.Next(value));
    EXPECT_FALSE(source.Next(value));
    EXPECT_TRUE(platform.HasMessage("随机数不够用"));
}

TEST(RandomNumbersTest, AFailedRunShowsOneMessageAndKeepsThePreviousFile) {
    struct Case {
        int parameter, count;
    };
    // Parameters 4, 5 and 9 pass with 500 numbers in the test above; with these smaller counts the
    // normality check fails, and the old file must survive unchanged.
    for (Case c : {Case{5, 400}, Case{4, 200}, Case{5, 200}, Case{9, 200}}) {
        TempFolder folder;
        const std::string old = "共生成随机数1个.\n     0.500000\n";
        PutRandomFile(old);
        vemo::FakePlatform platform;
        CRandomGenerator generator;
        EXPECT_FALSE(generator.Generate(c.parameter, c.count)) << c.parameter << "/" << c.count;
        EXPECT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text, "正态检验失败!");
        EXPECT_EQ(platform.messages[0].icon, vemo::MsgIcon::Warning);
        EXPECT_EQ(ReadText(vemo::RandomFilePath()), old);
    }
}

TEST(RandomNumbersTest, ChoicesOutsideTheDialogsAreRefusedWithoutAFile) {
    struct Case {
        int parameter, count;
    };
    // 300 is refused although 200 and 400 get as far as the normality check, so a count between
    // two accepted ones is not enough. Parameters 0 and 11 lie just outside 1 to 10.
    for (Case c : {Case{0, 500}, Case{11, 500}, Case{-3, 500}, Case{6, 300}, Case{6, 0}, Case{6, 1},
                   Case{6, -500}}) {
        TempFolder folder;
        vemo::FakePlatform platform;
        CRandomGenerator generator;
        EXPECT_FALSE(generator.Generate(c.parameter, c.count));
        EXPECT_EQ(platform.messages.size(), 1u);
        EXPECT_FALSE(vemo::FileExists(vemo::RandomFilePath()));
    }
}

TEST(RandomNumbersTest, AMissingOrDamagedFileIsReportedByTheSource) {
    TempFolder folder;
    {
        vemo::FakePlatform platform;
        vemo::CRandomSource source;
        EXPECT_FALSE(source.Open());
        EXPECT_TRUE(platform.HasMessage("random.dat不存在"));
    }
    PutRandomFile("共生成随机数3个.\n 0.5 x 0.25\n");
    vemo::FakePlatform platform;
    vemo::CRandomSource source;
    ASSERT_TRUE(source.Open());
    double value;
    EXPECT_TRUE(source.Next(value));
    EXPECT_EQ(value, 0.5);
    EXPECT_FALSE(source.Next(value));
    EXPECT_TRUE(platform.HasMessage("第2行"));
}

TEST(RandomNumbersTest, AFileThatIsNoRegularFileIsSaidToBeSo) {
    TempFolder folder;
    const std::string path = vemo::RandomFilePath();
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        std::filesystem::remove_all(path);
        // An ordinary open of a pipe for reading blocks until a writer comes, so the source has to
        // look at the kind of file first or this test would hang.
        pipe ? ::mkfifo(path.c_str(), 0600) : ::mkdir(path.c_str(), 0700);
        vemo::FakePlatform platform;
        vemo::CRandomSource source;
        EXPECT_FALSE(source.Open());
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text, "随机文件:" + path + "不是普通文件!");
    }
}

}  // namespace
