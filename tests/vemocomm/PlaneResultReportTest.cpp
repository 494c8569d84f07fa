// The text plane report: the plane engine's own .ou2 and an English-keyed
// file against hand-built reports, box widths, names, and the failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/PlaneResultReport.h"
#include "vemocomm/core/ReportCommands.h"

namespace vemo::comm::test {
namespace {

class PlaneResultReportTest : public ::testing::Test {
protected:
    // The example network's result as the plane engine writes it.
    std::string EngineResult(const std::string& name) {
        return m_home.Write(name, ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/golden.ou2"));
    }
    CommTempHome m_home;
    FakePlatform m_fake;
};

TEST_F(PlaneResultReportTest, EngineResultGivesTheHandBuiltReport) {
    std::string ou2 = EngineResult("golden.OU2");
    m_home.Write("golden.CV2", Fixture("golden.cv2"));
    m_home.Write("golden.nm2", Fixture("golden.nm2"));
    m_fake.dialogPaths.push_back(ou2);
    auto rt2 = RunPlaneResultReport();
    ASSERT_TRUE(rt2) << m_fake.MessageLog();
    EXPECT_EQ(*rt2, m_home.Path("golden.rt2"));
    EXPECT_EQ(ReadBytes(*rt2), Fixture("golden.rt2.golden"));
    EXPECT_EQ(m_fake.dialogTitles.back(), "输入平面网平差结果文件 VEMOWIN98");
    EXPECT_EQ(m_fake.dialogFilters.back().front().description, "平面网平差结果文件(*.OU2)");
    ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
    EXPECT_EQ(m_fake.messages[0].text, "处理完毕,已生成表格文件:" + *rt2);
    EXPECT_EQ(m_fake.messages[0].caption, "平差结果报表");
}

// Keys with equals signs, 25 rows over two pages, the direction table past a
// line of eight dashes, a missing side section; no cover (Yes) and no names.
TEST_F(PlaneResultReportTest, EnglishResultGivesTheHandBuiltReport) {
    std::string ou2 = m_home.Write("english.ou2", Fixture("english.ou2"));
    m_fake.answers.push_back(MsgAnswer::Yes);
    auto rt2 = CPlaneResultReport().CreateReport(ou2);
    ASSERT_TRUE(rt2) << m_fake.MessageLog();
    EXPECT_EQ(ReadBytes(*rt2), Fixture("english.rt2.golden"));
    ASSERT_EQ(m_fake.messages.size(), 3u) << m_fake.MessageLog();
    EXPECT_EQ(m_fake.messages[0].text,
              "封面文件:" + m_home.Path("english.cv2") + "不存在，将不生存封面文件，继续？");
    EXPECT_EQ(m_fake.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(m_fake.messages[1].text, "点名文件:" + m_home.Path("english.nm2") + "不存在！");
}

TEST_F(PlaneResultReportTest, TableBoxesHaveTheirByteWidths) {
    std::string ou2 = EngineResult("w.ou2");
    m_fake.answers.push_back(MsgAnswer::Yes);
    auto rt2 = CPlaneResultReport().CreateReport(ou2);
    ASSERT_TRUE(rt2);
    std::string text = DecodeText(ReadBytes(*rt2));
    auto widthOf = [&](const char* corner) {
        size_t at = text.find(corner);
        size_t end = text.find("\r\n", at);
        size_t start = text.rfind("\n", at) + 1;
        return EncodeText(text.substr(start, end - start), TextEncoding::Gb18030).size() - 5;
    };
    EXPECT_EQ(widthOf("┏━━━━━━━┯"), 80u);            // coordinates
    EXPECT_EQ(widthOf("┏━━━━┯━━━━┯━━━━━━┯"), 82u);   // sides
    EXPECT_EQ(widthOf("┏━━━━┯━━━━┯━━━━━━━┯"), 74u);  // directions and distances
    EXPECT_EQ(widthOf("┃      A │      B │"), 74u);  // a direction row
    EXPECT_EQ(widthOf("┃       A│      P1│"), 74u);  // a distance row
    EXPECT_EQ(widthOf("┃      A │  隧洞2 │"), 82u);  // a side row
}

TEST_F(PlaneResultReportTest, ANameIsTakenOnlyFromItsOwnLine) {
    std::string ou2 = EngineResult("n.ou2");
    m_home.Write("n.cv2", "");
    m_home.Write("n.nm2", "P12 错名\nP1X 也错\nP1 对名,注\n");
    auto rt2 = CPlaneResultReport().CreateReport(ou2);
    ASSERT_TRUE(rt2);
    std::string text = DecodeText(ReadBytes(*rt2));
    EXPECT_NE(text.find("┃         对名 │     P1 │"), std::string::npos);
    EXPECT_EQ(text.find("错名"), std::string::npos);
}

TEST_F(PlaneResultReportTest, NoToTheMissingCoverKeepsAnEarlierReport) {
    std::string ou2 = EngineResult("c.ou2");
    m_home.Write("c.rt2", "earlier");
    m_fake.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(CPlaneResultReport().CreateReport(ou2));
    EXPECT_EQ(ReadBytes(m_home.Path("c.rt2")), "earlier");
}

TEST_F(PlaneResultReportTest, AMissingResultIsToldAndNothingIsWritten) {
    EXPECT_FALSE(CPlaneResultReport().CreateReport(m_home.Path("none.ou2")));
    ASSERT_EQ(m_fake.messages.size(), 1u);
    EXPECT_EQ(m_fake.messages[0].text, "平差结果文件：" + m_home.Path("none.ou2") + "不存在！");
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("none.rt2")));
}

// Read-only results are printed: the report never writes its input.
TEST_F(PlaneResultReportTest, AReadOnlyResultIsPrinted) {
    std::string ou2 = EngineResult("ro.ou2");
    m_home.Write("ro.cv2", "");
    m_home.Write("ro.nm2", "");
    std::filesystem::permissions(ou2, std::filesystem::perms::owner_read);
    EXPECT_TRUE(CPlaneResultReport().CreateReport(ou2)) << m_fake.MessageLog();
}

TEST_F(PlaneResultReportTest, TruncatedAndForeignResultsGiveTablesWithoutRows) {
    std::string full = ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/golden.ou2");
    for (std::string text :
         {full.substr(0, full.size() / 4), std::string("\x01\x02 binary\n"), std::string()}) {
        std::string ou2 = m_home.Write("t.ou2", text);
        m_home.Write("t.cv2", "");
        m_home.Write("t.nm2", "");
        auto rt2 = CPlaneResultReport().CreateReport(ou2);
        ASSERT_TRUE(rt2) << m_fake.MessageLog();
        std::string report = DecodeText(ReadBytes(*rt2));
        EXPECT_EQ(report.find("3950.0016"), std::string::npos);
        EXPECT_NE(report.find("边长观测值平差成果表"), std::string::npos);
    }
}

TEST_F(PlaneResultReportTest, CancellingTheDialogWritesNothing) {
    EXPECT_FALSE(RunPlaneResultReport());
    EXPECT_TRUE(m_fake.messages.empty());
}

}  // namespace
}  // namespace vemo::comm::test
