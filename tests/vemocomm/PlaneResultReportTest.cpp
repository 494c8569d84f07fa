// The text plane report: the plane engine's own .ou2 and an English-keyed
// file against hand-built reports, box widths, names, and the failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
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
              "封面文件:" + m_home.Path("english.cv2") + "不存在，将不生成封面文件，继续？");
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

// A cover or names file with a line no data file holds is named by that
// line, and the earlier report stays (a report without its names would
// pass for a whole one).
TEST_F(PlaneResultReportTest, ABadLineInTheCoverOrNamesIsNamedAndKeepsAnEarlierReport) {
    using namespace std::string_literals;
    std::string ou2 = EngineResult("c.ou2");
    m_home.Write("c.rt2", "earlier");
    for (const char* bad : {"c.cv2", "c.nm2"}) {
        for (const std::string& line2 : {"a\0b"s, std::string(8193, 'x')}) {
            m_fake.messages.clear();
            m_home.Write("c.cv2", "cover\n");
            m_home.Write("c.nm2", "P1 name\n");
            m_home.Write(bad, "first\n" + line2 + "\n");
            EXPECT_FALSE(CPlaneResultReport().CreateReport(ou2)) << bad;
            ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
            EXPECT_EQ(m_fake.messages[0].text, FileLineErrorText(m_home.Path(bad), 2));
            EXPECT_EQ(ReadBytes(m_home.Path("c.rt2")), "earlier");
        }
    }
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

// The summary labels are matched where the adjustment writes them: a
// network whose name holds an English key (Freeway, KnownNet) prints the
// same report, and so does a point named after one.
TEST_F(PlaneResultReportTest, NetworkAndPointNamesHoldingKeysAreNoSummaryLines) {
    const std::string engine =
        DecodeText(ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/golden.ou2"));
    for (const char* name : {"Freeway", "KnownNet", "Post Previous Azimuth Observation"}) {
        SCOPED_TRACE(name);
        std::string text = engine;
        const std::string title = "golden控制网总体信息";
        ASSERT_NE(text.find(title), std::string::npos);
        text.replace(text.find(title), title.size(), std::string(name) + "控制网总体信息");
        std::string ou2 = m_home.Write("golden.ou2", text);
        m_home.Write("golden.cv2", Fixture("golden.cv2"));
        m_home.Write("golden.nm2", Fixture("golden.nm2"));
        auto rt2 = CPlaneResultReport().CreateReport(ou2);
        ASSERT_TRUE(rt2) << m_fake.MessageLog();
        EXPECT_EQ(ReadBytes(*rt2), Fixture("golden.rt2.golden"));
    }
    // The English layout, under a title naming the network, with a point
    // named Known1 and the redundancy sum the variance components write.
    std::string english = Fixture("english.ou2");
    english =
        "                                    KnownNet Freeway网的总体信息\n"
        "                 [Ri] Of Direction Observation = 9.98\n" +
        english;
    const std::string row = "  K1   1010.5000";
    ASSERT_NE(english.find(row), std::string::npos);
    english.replace(english.find(row), row.size(), "  Known1   1010.5000");
    std::string ou2 = m_home.Write("english.ou2", english);
    auto rt2 = CPlaneResultReport().CreateReport(ou2);
    ASSERT_TRUE(rt2) << m_fake.MessageLog();
    std::string expected = DecodeText(Fixture("english.rt2.golden"));
    const std::string label = "│     K1 │";
    ASSERT_NE(expected.find(label), std::string::npos);
    // The name column (%12s) and the label column (%7s) both show the longer label.
    const std::string nameAndLabel = "┃           K1 │     K1 │";
    ASSERT_NE(expected.find(nameAndLabel), std::string::npos);
    expected.replace(expected.find(nameAndLabel), nameAndLabel.size(), "┃       Known1 │ Known1 │");
    EXPECT_EQ(DecodeText(ReadBytes(*rt2)), expected);
}

// Counts as large as an int holds add up without overflow.
TEST_F(PlaneResultReportTest, TheLargestCountsAddUp) {
    std::string ou2 = m_home.Write("big.ou2",
                                   "          已知点数:2147483647          未知点数:2147483647\n"
                                   "          方向观测值数:2147483647      边长观测值数:1\n");
    m_home.Write("big.cv2", "");
    m_home.Write("big.nm2", "");
    auto rt2 = CPlaneResultReport().CreateReport(ou2);
    ASSERT_TRUE(rt2) << m_fake.MessageLog();
    const std::string text = DecodeText(ReadBytes(*rt2));
    EXPECT_NE(text.find("总点数:4294967294"), std::string::npos);
    EXPECT_NE(text.find("观测值总数:2147483648"), std::string::npos);
}

// A value that is no finite number, or a count beyond what a result can
// hold, refuses the report: a message names the file and the line, and an
// earlier report stays as it was.
TEST_F(PlaneResultReportTest, AValueThatIsNoNumberRefusesTheReport) {
    const std::string engine =
        DecodeText(ReadBytes(VEMO_FIXTURES "/../../adjust/fixtures/golden.ou2"));
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"MX of a point", "0.304  0.687", "inf  0.687"},
        {"an observed direction", "292.172246", "nan"},
        {"a distance correction", "-0.049", "-3e500"},
        {"a side's S/MS beyond a long", "353000", "1e300"},
        {"an azimuth written as text", "61.553936", "61.55x"},
        {"the posterior error", "后验单位权中误差:1.92", "后验单位权中误差:-inf"},
        {"the redundancy", "多余观测值总数:6", "多余观测值总数:nan"},
        {"a count beyond an int", "已知点数:   2", "已知点数:   2147483648"},
        {"a negative count", "方向角数:   1", "方向角数:  -1"},
        {"a count that is no number", "边长观测值数:   3", "边长观测值数:   inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [text, line] = Spoil(engine, c.from, c.to);
        ASSERT_NE(line, 0);
        std::string ou2 = m_home.Write("bad.ou2", text);
        m_home.Write("bad.cv2", "");
        m_home.Write("bad.nm2", "");
        m_home.Write("bad.rt2", "earlier");
        m_fake.messages.clear();
        EXPECT_FALSE(CPlaneResultReport().CreateReport(ou2));
        ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
        EXPECT_EQ(m_fake.messages[0].text, "平差结果文件：" + ou2 + "第" + std::to_string(line) +
                                               "行的数值无效，未生成报表！");
        EXPECT_EQ(m_fake.messages[0].caption, "平差结果报表");
        EXPECT_EQ(ReadBytes(m_home.Path("bad.rt2")), "earlier");
    }
}

// The garbled result the fuzzing found printed "inf" into the .rt2.
TEST_F(PlaneResultReportTest, TheGarbledResultIsRefused) {
    std::string ou2 =
        m_home.Write("garbled.ou2", ReadBytes(VEMO_FIXTURES "/../../../fuzz/corpus/link_ou2/"
                                                            "nonfinite-rt2-from-garbled.ou2"));
    m_home.Write("garbled.cv2", "");
    m_home.Write("garbled.nm2", "");
    EXPECT_FALSE(CPlaneResultReport().CreateReport(ou2));
    EXPECT_TRUE(m_fake.HasMessage("平差结果文件：" + ou2 + "第")) << m_fake.MessageLog();
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("garbled.rt2")));
}

TEST_F(PlaneResultReportTest, CancellingTheDialogWritesNothing) {
    EXPECT_FALSE(RunPlaneResultReport());
    EXPECT_TRUE(m_fake.messages.empty());
}

}  // namespace
}  // namespace vemo::comm::test
