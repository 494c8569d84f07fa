// The height-difference table: pairing of runs, the page layout against
// golden files, the accuracy per kilometre, and the dialog's checks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelDiffReportForm.h"
#include "vemocomm/core/LevelDiffTable.h"

namespace vemo::comm::test {
namespace {

class LevelDiffTableTest : public ::testing::Test {
protected:
    CLevelDiffReportForm Form(const std::string& input, const std::string& project = "",
                              const std::string& grade = "") {
        CLevelDiffReportForm form;
        form.m_strInputFile = input;
        form.m_strProject = project;
        form.m_strGrade = grade;
        form.OnSetFocusReportFile();
        return form;
    }
    CommTempHome m_home;
    FakePlatform m_fake;
};

TEST_F(LevelDiffTableTest, WorkedExampleGivesOneMillimetreAndHalfAMillimetrePerKilometre) {
    std::string in =
        m_home.Write("example.IN1", "A 100.000\n\nA B 1.00000 1.00\nB A -0.99900 1.00\n");
    CLevelDiffReportForm form = Form(in, "某工程", "二等");
    ASSERT_TRUE(CLevelDiffTable().CreateReport(form)) << m_fake.MessageLog();
    EXPECT_EQ(form.m_strReportFile, m_home.Path("example.txt"));
    std::string table = ReadBytes(form.m_strReportFile);
    EXPECT_EQ(table, Fixture("example_diff.golden"));
    // M = sqrt([dd/R] / (4 n)) with d = 1 mm, R = 1 km, n = 1.
    const double m = std::sqrt(1.0 * 1.0 / 1.0 / (4.0 * 1));
    EXPECT_DOUBLE_EQ(m, 0.5);
    EXPECT_NE(table.find("=0.50mm/km"), std::string::npos);
    ASSERT_EQ(m_fake.messages.size(), 1u);
    EXPECT_EQ(m_fake.messages[0].text, "报表已形成，在文件：" + m_home.Path("example.txt") + "中");
}

// Fifteen pairs a page; a forward run with two backward runs makes two
// pairs; a run measured twice forward pairs once; the earlier run is the
// forward row whatever its sign.
TEST_F(LevelDiffTableTest, PairsAndPagesMatchTheGoldenTable) {
    std::string in = m_home.Write("pages.IN1", Fixture("pages.IN1"));
    CLevelDiffReportForm form = Form(in);
    ASSERT_TRUE(CLevelDiffTable().CreateReport(form)) << m_fake.MessageLog();
    EXPECT_EQ(ReadBytes(form.m_strReportFile), Fixture("pages_diff.golden"));
}

TEST_F(LevelDiffTableTest, NoPairWritesNoTableAndTheAccuracyLineWithoutANumber) {
    std::string in = m_home.Write("single.IN1", "A 1\nA B 1.0 1.0\nA C 2.0 1.0\n");
    CLevelDiffReportForm form = Form(in, "工程", "三等");
    ASSERT_TRUE(CLevelDiffTable().CreateReport(form));
    EXPECT_EQ(ReadBytes(form.m_strReportFile), Fixture("nopairs_diff.golden"));
}

// A pair whose mean length is not positive has no weight in [△△/R]: it is
// left out of the sum and of n, and a note under the formula names it, so
// the accuracy never divides by a length of 0.
TEST_F(LevelDiffTableTest, PairsWithoutLengthAreLeftOutOfTheAccuracyAndNamed) {
    struct Case {
        const char* what;
        const char* sections;
        const char* accuracy;  // what follows "(4·n))="
        const char* note;      // the pairs named, or nullptr for no note
    };
    const Case cases[] = {
        // d = 1 mm over R = 1 km counts alone: sqrt(1 / 4) = 0.50.
        {"one of two", "A B 1.0 1.0\nB A -0.999 1.0\nB C 0.5 0\nC B -0.502 0\n", "0.50mm/km",
         "0002(B-C)"},
        {"lengths of opposite sign", "A B 1.0 1.0\nB A -0.999 1.0\nB C 0.5 -1\nC B -0.502 1\n",
         "0.50mm/km", "0002(B-C)"},
        {"a negative mean", "B C 0.5 -2\nC B -0.502 1\nA B 1.0 1.0\nB A -0.999 1.0\n", "0.50mm/km",
         "0001(B-C)"},
        {"every pair", "A B 1.0 0\nB A -0.999 0\nB C 0.5 0\nC B -0.502 0.0\n", "mm/km",
         "0001(A-B)、0002(B-C)"},
        // d1 = 1 mm, R1 = 1 km; d2 = 2 mm, R2 = 4 km: sqrt((1 + 1) / 8) = 0.50.
        {"none", "A B 1.0 1.0\nB A -0.999 1.0\nB C 0.5 4\nC B -0.498 4\n", "0.50mm/km", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = m_home.Write("zero.IN1", std::string("A 100\n") + c.sections);
        CLevelDiffReportForm form = Form(in);
        m_fake.messages.clear();
        ASSERT_TRUE(CLevelDiffTable().CreateReport(form)) << m_fake.MessageLog();
        const std::string table = DecodeText(ReadBytes(form.m_strReportFile));
        EXPECT_NE(table.find(std::string("M△=√([△△/R]/(4·n))=") + c.accuracy), std::string::npos)
            << table;
        const std::string note = "注：往返平均长度不大于0的测段未计入[△△/R]和n：";
        if (c.note)
            EXPECT_NE(table.find(note + c.note + "\r\n"), std::string::npos) << table;
        else
            EXPECT_EQ(table.find(note), std::string::npos) << table;
        EXPECT_EQ(table.find("inf"), std::string::npos);
        EXPECT_EQ(table.find("nan"), std::string::npos);
    }
}

TEST_F(LevelDiffTableTest, ABadInputWritesNoTable) {
    std::string in = m_home.Write("bad.IN1", "A 1\nA B 1.0\n");
    CLevelDiffReportForm form = Form(in);
    EXPECT_FALSE(CLevelDiffTable().CreateReport(form));
    EXPECT_FALSE(std::filesystem::exists(form.m_strReportFile));
    EXPECT_TRUE(m_fake.HasMessage("在第 2 行读取数据错误!"));
}

TEST_F(LevelDiffTableTest, AnUnwritableTableIsReported) {
    std::string in = m_home.Write("ok.IN1", "A 1\nA B 1.0 1.0\nB A -1.0 1.0\n");
    CLevelDiffReportForm form = Form(in);
    form.m_strReportFile = m_home.Path("no/such/folder/t.txt");
    EXPECT_FALSE(CLevelDiffTable().CreateReport(form));
    EXPECT_TRUE(m_fake.HasMessage("打开文件：" + form.m_strReportFile + "出错!"))
        << m_fake.MessageLog();
}

TEST_F(LevelDiffTableTest, TheDialogProposesTheTableBesideTheInput) {
    CLevelDiffReportForm form;
    form.OnSetFocusReportFile();  // nothing without an input
    EXPECT_EQ(form.m_strReportFile, "");
    m_fake.dialogPaths.push_back(m_home.Dir() + "sub/line.IN1");
    ASSERT_TRUE(form.OnBrowse());
    EXPECT_EQ(m_fake.dialogFilters.back().front().description, "水准原始观测值文件(*.IN1)");
    form.OnSetFocusReportFile();
    EXPECT_EQ(form.m_strReportFile, m_home.Dir() + "sub/line.txt");
    EXPECT_EQ(strDataPath, m_home.Dir() + "sub/");
}

TEST_F(LevelDiffTableTest, OkNeedsAnInputAndProposesATableWhenNoneIsNamed) {
    CLevelDiffReportForm form;
    EXPECT_FALSE(form.OnOK());
    EXPECT_TRUE(m_fake.HasMessage("文件名不能为空!"));
    form.m_strInputFile = m_home.Path("a.IN1");
    EXPECT_TRUE(form.OnOK());
    EXPECT_EQ(form.m_strReportFile, m_home.Path("a.txt"));
}

TEST_F(LevelDiffTableTest, OkRefusesATableThatWouldReplaceItsInput) {
    std::string in = m_home.Write("same.IN1", "A 1\nA B 1.0 1.0\nB A -1.0 1.0\n");
    CLevelDiffReportForm form;
    form.m_strInputFile = in;
    form.m_strReportFile = in;
    EXPECT_FALSE(form.OnOK());
    EXPECT_TRUE(m_fake.HasMessage("报表文件不能与水准原始观测文件相同!"));
    // Even past the dialog the input stays as it was.
    EXPECT_FALSE(CLevelDiffTable().CreateReport(form));
    EXPECT_EQ(ReadBytes(in), "A 1\nA B 1.0 1.0\nB A -1.0 1.0\n");
}

}  // namespace
}  // namespace vemo::comm::test
