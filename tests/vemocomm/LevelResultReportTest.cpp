// The text levelling report from the English result layout: the free
// engine's own .ou1 and a 25-row file against hand-built reports, and the
// cover, name and file failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/support/AsUser.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelResultReport.h"
#include "vemocomm/core/ReportCommands.h"

namespace vemo::comm::test {
namespace {

class LevelResultReportTest : public ::testing::Test {
protected:
    CommTempHome m_home;
    FakePlatform m_fake;
};

TEST_F(LevelResultReportTest, FreeEngineResultGivesTheHandBuiltReport) {
    // The free levelling engine's result file, as its own tests hold it.
    std::string ou1 =
        m_home.Write("loop.OU1", ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/loopfree.ou1"));
    m_home.Write("loop.cv1", Fixture("loopfree.cv1"));
    m_home.Write("loop.NM1", Fixture("loopfree.nm1"));
    m_fake.dialogPaths.push_back(ou1);
    auto rt1 = RunLevelResultReport();
    ASSERT_TRUE(rt1) << m_fake.MessageLog();
    EXPECT_EQ(*rt1, m_home.Path("loop.rt1"));
    EXPECT_TRUE(m_fake.messages.empty()) << m_fake.MessageLog();
    EXPECT_EQ(ReadBytes(*rt1), Fixture("loopfree.rt1.golden"));
    EXPECT_EQ(m_fake.dialogTitles.back(), "输入高程网平差结果文件 VEMOWIN98");
    EXPECT_EQ(m_fake.dialogFilters.back().front().pattern, "*.OU1");
    EXPECT_EQ(strCurrentDir, m_home.Dir());
}

// 24 rows fill a page, the 25th opens the next; a known point has no
// precision; without cover (answered Yes) and names the ids stand.
TEST_F(LevelResultReportTest, TwentyFiveRowsMakeTwoPages) {
    std::string ou1 = m_home.Write("pages.ou1", Fixture("pages.ou1"));
    m_fake.answers.push_back(MsgAnswer::Yes);
    auto rt1 = CLevelResultReport().CreateReport(ou1);
    ASSERT_TRUE(rt1);
    EXPECT_EQ(ReadBytes(*rt1), Fixture("pages.rt1.golden"));
    ASSERT_EQ(m_fake.messages.size(), 2u) << m_fake.MessageLog();
    EXPECT_EQ(m_fake.messages[0].text,
              "封面文件:" + m_home.Path("pages.cv1") + "不存在, 将不生成封面, 继续？");
    EXPECT_EQ(m_fake.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(m_fake.messages[0].caption, "高程平差结果报表");
    EXPECT_EQ(m_fake.messages[1].text, "点名文件:" + m_home.Path("pages.nm1") + "不存在!");
}

TEST_F(LevelResultReportTest, NoToTheMissingCoverKeepsAnEarlierReport) {
    std::string ou1 = m_home.Write("pages.ou1", Fixture("pages.ou1"));
    m_home.Write("pages.rt1", "earlier report");
    m_fake.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(CLevelResultReport().CreateReport(ou1));
    EXPECT_EQ(ReadBytes(m_home.Path("pages.rt1")), "earlier report");
}

// A names file with a line no data file holds is named by that line, and
// the earlier report stays.
TEST_F(LevelResultReportTest, ABadLineInTheNamesIsNamedAndKeepsAnEarlierReport) {
    using namespace std::string_literals;
    std::string ou1 = m_home.Write("pages.ou1", Fixture("pages.ou1"));
    m_home.Write("pages.cv1", "cover\n");
    m_home.Write("pages.rt1", "earlier report");
    for (const std::string& line2 : {"a\0b"s, std::string(8193, 'x')}) {
        m_fake.messages.clear();
        m_home.Write("pages.nm1", "1 name\n" + line2 + "\n");
        EXPECT_FALSE(CLevelResultReport().CreateReport(ou1));
        ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
        EXPECT_EQ(m_fake.messages[0].text, FileLineErrorText(m_home.Path("pages.nm1"), 2));
        EXPECT_EQ(ReadBytes(m_home.Path("pages.rt1")), "earlier report");
    }
}

TEST_F(LevelResultReportTest, AMissingResultIsReportedTwiceAndWritesNothing) {
    EXPECT_FALSE(CLevelResultReport().CreateReport(m_home.Path("none.ou1")));
    ASSERT_EQ(m_fake.messages.size(), 2u);
    EXPECT_EQ(m_fake.messages[0].text, "文件:" + m_home.Path("none.ou1") + "不存在!");
    EXPECT_EQ(m_fake.messages[1].text, "打开文件:" + m_home.Path("none.ou1") + "出错!");
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("none.rt1")));
}

// A result this report cannot fill (the constrained adjustment's Chinese
// layout, an empty file, one cut off before its adjusted heights) gets a
// message naming the layout it reads, and no report.
TEST_F(LevelResultReportTest, AResultOfAnotherLayoutIsNamedInsteadOfAnEmptyReport) {
    std::string pages = Fixture("pages.ou1");
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c :
         {Case{"the constrained adjustment's layout",
               ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/loop.ou1")},
          Case{"an empty file", ""}, Case{"cut off", pages.substr(0, pages.size() / 3)}}) {
        SCOPED_TRACE(c.what);
        std::string ou1 = m_home.Write("odd.ou1", c.text);
        m_fake.messages.clear();
        EXPECT_FALSE(CLevelResultReport().CreateReport(ou1));
        ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
        const std::string& text = m_fake.messages[0].text;
        EXPECT_NE(text.find(ou1), std::string::npos) << text;
        EXPECT_NE(text.find("MEASURING DATA OF HEIGHT DIFFERENCE"), std::string::npos) << text;
        EXPECT_NE(text.find("报表 > 平差结果 > 高程网"), std::string::npos) << text;
        EXPECT_EQ(m_fake.messages[0].caption, "高程平差结果报表");
        EXPECT_FALSE(std::filesystem::exists(m_home.Path("odd.rt1")));
    }
}

// A value that is no finite number refuses the report with a message naming
// the file and the line; an earlier report stays as it was.
TEST_F(LevelResultReportTest, AValueThatIsNoNumberRefusesTheReport) {
    const std::string engine = ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/loopfree.ou1");
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"a measured height difference", "-3.00600", "infn"},
        {"a section length", "1.0000          1.000", "3e500          1.000"},
        {"an adjusted correction", "-3.0040     2.00", "-3.0040     nan"},
        {"an adjusted height", "11.0000     1.63", "11.0000     -inf"},
        {"the unit weight", "Unit Weight=         3.464", "Unit Weight=         inf"},
        {"the redundancy", "Free Degree=         1", "Free Degree=         nan"},
        {"a height written as text", "13.0020", "13.00x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [text, line] = Spoil(engine, c.from, c.to);
        ASSERT_NE(line, 0);
        std::string ou1 = m_home.Write("bad.ou1", text);
        m_home.Write("bad.cv1", "x\n");
        m_home.Write("bad.nm1", "A 甲\n");
        m_home.Write("bad.rt1", "earlier");
        m_fake.messages.clear();
        EXPECT_FALSE(CLevelResultReport().CreateReport(ou1));
        ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
        EXPECT_EQ(m_fake.messages[0].text,
                  "文件:" + ou1 + "第" + std::to_string(line) + "行的数值无效, 未生成报表!");
        EXPECT_EQ(m_fake.messages[0].caption, "高程平差结果报表");
        EXPECT_EQ(ReadBytes(m_home.Path("bad.rt1")), "earlier");
    }
}

TEST_F(LevelResultReportTest, AnUnwritableReportIsNamedAsUser) {
    VEMO_SKIP_AS_ROOT();
    std::string ou1 = m_home.Write("ro/net.ou1", Fixture("pages.ou1"));
    m_home.Write("ro/net.cv1", "x\n");
    m_home.Write("ro/net.nm1", "x y\n");
    std::filesystem::permissions(
        m_home.Path("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(CLevelResultReport().CreateReport(ou1));
    // The report's file is named, with the system's reason.
    ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
    const std::string& text = m_fake.messages[0].text;
    EXPECT_NE(text.find("'" + m_home.Path("ro/net.rt1") + "'"), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(EACCES)), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("ro/net.rt1")));
    std::filesystem::permissions(m_home.Path("ro"), std::filesystem::perms::owner_all);
}

TEST_F(LevelResultReportTest, CancellingTheDialogWritesNothing) {
    EXPECT_FALSE(RunLevelResultReport());
    EXPECT_TRUE(m_fake.messages.empty());
}

}  // namespace
}  // namespace vemo::comm::test
