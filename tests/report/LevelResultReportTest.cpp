/*
 * Checks the levelling report at three depths: the arithmetic of one cell, the document model and
 * progress calls after CreateReport, and the .doc as read back from LibreOffice. The model tests
 * each set up a fresh folder and LevelRun, feed in a .ou1, then look at the report, the recorded
 * progress and the fake platform's messages. The converted test builds nothing itself: it asks for
 * a document by the name under which a builder is registered near the top, so the two names must
 * match.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "Converted.h"
#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "vemowin/report/LevelResultReport.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The options with heights printed to the given decimals.
CVemowinSettings HeightDecimals(int decimals) {
    CVemowinSettings settings;
    settings.m_nDecimalH = decimals;
    return settings;
}

// The initialiser runs for its side effect, so that the builder is on record when the converted
// test asks for "level_loop". The builder throws because gtest's ASSERT macros need a void
// function and this one must return a path.
const bool registered = RegisterConversion("level_loop", [](const std::string& folder) {
    FakePlatform platform;
    RecordingProgress progress;
    CWordLevelResultReport report(progress, HeightDecimals(4));
    auto path = report.CreateReport(CopyFixture("loop.ou1", folder));
    if (!path) throw std::runtime_error("no levelling report: " + platform.MessageLog());
    return *path;
});

// The report is built from progress, and members are built in the order declared, so progress has
// to stand before it. The platform isn't passed in, yet the tests read the report's messages from
// it; declared first, it outlives the report.
struct LevelRun {
    explicit LevelRun(int decimals = 4) : report(progress, HeightDecimals(decimals)) {}
    FakePlatform platform;
    RecordingProgress progress;
    CWordLevelResultReport report;
};

}  // namespace

TEST(LevelResultReport, ObservedDifferenceIsAdjustedLessTheCorrection) {
    struct Case {
        const char* adjusted;  // metres
        const char* v;         // millimetres
        int decimals;
        const char* observed;
    };
    for (const Case& c :
         {Case{"1.23450", "2.00", 4, "1.2325"}, Case{"1.0020", "2.00", 4, "1.0000"},
          Case{"-3.0040", "6.00", 4, "-3.0100"}, Case{"-3.0040", "6.00", 3, "-3.010"},
          Case{"0.5000", "-1.50", 5, "0.50150"}, Case{"x", "1.0", 4, ""}}) {
        EXPECT_EQ(CWordLevelResultReport::ObservedDifference(c.adjusted, c.v, c.decimals),
                  c.observed)
            << c.adjusted << " " << c.v;
    }
}

TEST(LevelResultReport, SavesNextToTheOu1WithProgressInTheRightSteps) {
    TempFolder folder;
    LevelRun run;
    // The copy is renamed to b.ou1, so the expected b_rt1.doc shows that the document's name comes
    // from the input path.
    auto saved = run.report.CreateReport(folder.Copy("loop.ou1", "b.ou1"));
    ASSERT_TRUE(saved) << run.platform.MessageLog();
    EXPECT_EQ(*saved, folder.Path("b_rt1.doc"));
    EXPECT_TRUE(FileExists(*saved));
    EXPECT_THAT(run.platform.desktopOpened, ElementsAre(*saved));
    // 4 difference rows over 3 sections (k*20/3 + 23), 3 points (k*20/3 + 55).
    std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  7,  8,   9,
                                 10, 11, 12, 13, 29, 36, 43, 49, 49, 50,  51,
                                 52, 53, 55, 55, 61, 68, 88, 90, 99, 100, -1};
    // Difference rows count k from 1 and points from 0, both with integer division: 1*20/3 + 23 =
    // 29 up to 4*20/3 + 23 = 49, then 55, 61 and 68. The fourth row passes the 43 of the third, so
    // the section count scales the progress but doesn't limit the rows.
    EXPECT_THAT(run.progress.Percentages(), ElementsAreArray(expected));
    EXPECT_THAT(
        run.progress.Texts(),
        ElementsAre("正在打开文件,初始化......", "正在生成报表封面......",
                    "正在生成高差观测值平差成果表......", "正在生成高程平差值和精度成果表......",
                    "正在保存文件", "已保存,Word将退出!", "完成!"));
}

TEST(LevelResultReport, TenSectionsReportEveryOtherPercent) {
    // A .ou1 with 10 sections: the rows report 25, 27, ... 43.
    TempFolder folder;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(VEMO_FIXTURES) + "/loop.ou1", lines));
    CTextWriter out;
    ASSERT_TRUE(out.Open(folder.Path("ten.ou1")));
    // Two edits keep the file consistent: the stated count becomes 10, and the fixture's fourth
    // row gives way to rows 4 to 10, making 3 + 7 rows. The search strings contain the column
    // blanks, so a change to the fixture's layout would leave the lines unedited.
    for (const std::string& line : lines) {
        if (line.find("测段数=") != std::string::npos) {
            out.Write("                  测段数=        10\n");
        } else if (line.find("      4      高C        A") != std::string::npos) {
            for (int k = 4; k <= 10; ++k)
                out.Printf(
                    "        %d      高C        A        -3.0040          6.00         2.83        "
                    "    1.0000\n",
                    k);
        } else {
            out.Write(line + "\n");
        }
    }
    ASSERT_TRUE(out.Close());
    LevelRun run;
    ASSERT_TRUE(run.report.CreateReport(folder.Path("ten.ou1"))) << run.platform.MessageLog();
    std::vector<int> p = run.progress.Percentages();
    // 13 is the last step before the first row; the ten values after it are k*20/10 + 23 for k = 1
    // to 10.
    auto from = std::find(p.begin(), p.end(), 13);
    ASSERT_NE(from, p.end());
    EXPECT_THAT(std::vector<int>(from + 1, from + 11),
                ElementsAre(25, 27, 29, 31, 33, 35, 37, 39, 41, 43));
    EXPECT_EQ(ModelTable(run.report.Document(), 0).size(), 10u + 2);
}

TEST(LevelResultReport, TablesFollowTheOu1WithTheHeightDecimals) {
    TempFolder folder;
    LevelRun run(3);
    ASSERT_TRUE(run.report.CreateReport(folder.Copy("loop.ou1")));
    const CWordDocument& doc = run.report.Document();
    ASSERT_EQ(doc.Data().tables.size(), 2u);
    auto diffs = ModelTable(doc, 0);
    ASSERT_EQ(diffs.size(), 6u);
    // Row 5 is the fourth data row, after two heading rows. Its observed difference is computed
    // and takes the 3 decimals, -3.010, while the adjusted -3.0040 beside it keeps four.
    EXPECT_THAT(diffs[5], ElementsAre("高C", "A", "-3.010", "6.00", "-3.0040", "2.83", "1.0000"));
    auto heights = ModelTable(doc, 1);
    ASSERT_EQ(heights.size(), 4u);
    EXPECT_THAT(heights[1], ElementsAre("A", "A", "10.0000", "", ""));
}

TEST(LevelResultReport, NoSectionCountStillReportsTheRows) {
    TempFolder folder;
    LevelRun run;
    ASSERT_TRUE(run.report.CreateReport(folder.Copy("loop_nosections.ou1")))
        << run.platform.MessageLog();
    EXPECT_EQ(ModelTable(run.report.Document(), 0).size(), 4u + 2);
    // The section count is the divisor of the row progress, so a file without one must neither
    // lose its 4 rows nor drive the percentage past 100.
    for (int p : run.progress.Percentages()) EXPECT_LE(p, 100);
}

TEST(LevelResultReport, BadInputGivesAMessageAndNoDocument) {
    struct Case {
        const char* name;
        const char* fixture;  // nullptr: missing; "": an empty file
        const char* message;
    };
    for (const Case& c :
         {Case{"missing", nullptr, "打开文件"}, Case{"empty", "", "不是高程网约束平差结果文件"},
          Case{"English free network", "english.ou1", "不是高程网约束平差结果文件"},
          Case{"plane result", "golden.ou2", "不是高程网约束平差结果文件"}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string path = folder.Path("net.ou1");
        // The pointer is tested before it is read in both conditions, since the missing case has a
        // null fixture and must leave the folder empty.
        if (c.fixture && *c.fixture) folder.Copy(c.fixture, "net.ou1");
        if (c.fixture && !*c.fixture) {
            CTextWriter w;
            ASSERT_TRUE(w.Open(path));
            ASSERT_TRUE(w.Close());
        }
        LevelRun run;
        EXPECT_FALSE(run.report.CreateReport(path));
        EXPECT_TRUE(run.platform.HasMessage(c.message)) << run.platform.MessageLog();
        EXPECT_TRUE(run.platform.HasMessage("net.ou1")) << run.platform.MessageLog();
        EXPECT_FALSE(FileExists(folder.Path("net_rt1.doc")));
        EXPECT_TRUE(run.platform.desktopOpened.empty());
        // A refused file still has to finish with -1, the call that closes the progress window.
        EXPECT_EQ(run.progress.calls.back().first, -1);
        for (const auto& call : run.progress.calls) EXPECT_NE(call.second, "已保存,Word将退出!");
    }
}

TEST(LevelResultReport, FailedSaveNeverSaysSaved) {
    TempFolder folder;
    std::string ou1 = folder.Copy("loop.ou1");
    // A directory takes the document's name, so the save fails although the input is good.
    std::filesystem::create_directory(folder.Path("loop_rt1.doc"));
    LevelRun run;
    EXPECT_FALSE(run.report.CreateReport(ou1));
    EXPECT_TRUE(run.platform.HasMessage("loop_rt1.doc")) << run.platform.MessageLog();
    for (const auto& call : run.progress.calls) EXPECT_NE(call.second, "已保存,Word将退出!");
    EXPECT_EQ(run.progress.calls.back().first, -1);
    EXPECT_TRUE(run.platform.desktopOpened.empty());
}

// ---------------------------------------------------------------- LibreOffice

TEST(LevelResultReportConverted, CoverTitlesAndTables) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("level_loop");
    ExpectReportPage(doc);
    ExpectTitle(doc, "高程控制网平差成果表", 20.0);
    for (const char* title : {"高差观测值及其平差成果表", "高程平差值及其精度成果表"}) {
        ExpectTitle(doc, title, 15.0);
        EXPECT_TRUE(doc.Find(title)->pageBreakBefore) << title;
    }
    for (const char* line : {"总点数:3", "高差观测值总数:3", "多余观测数(自由度):1",
                             "后验每公里高程测量高差中误差:3.464000", "网名:"})
        EXPECT_NE(doc.Find(line), nullptr) << line;

    ASSERT_EQ(doc.tables.size(), 2u);
    const OdtTable& diffs = doc.tables[0];
    ASSERT_EQ(diffs.Columns(), 7u);
    ASSERT_EQ(diffs.rows.size(), 4u + 2);
    std::vector<std::vector<std::string>> expected = {
        {"起  点", "终  点", "观测高差", "改正数", "平差值", "精度", "距离"},
        {"N1", "N2", "Dh(米)", "Vh(毫米)", "DH^(米)", "Mh(毫米)", "S(公里)"},
        {"A", "B", "1.0000", "2.00", "1.0020", "2.83", "1.0000"},
        {"B", "高C", "2.0000", "2.00", "2.0020", "2.83", "1.0000"},
        {"A", "高C", "3.0020", "2.00", "3.0040", "2.83", "1.0000"},
        {"高C", "A", "-3.0100", "6.00", "-3.0040", "2.83", "1.0000"}};
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t c = 0; c < 7; ++c) EXPECT_EQ(diffs.At(r, c).text, expected[r][c]) << r << c;

    const OdtTable& heights = doc.tables[1];
    ASSERT_EQ(heights.Columns(), 5u);
    ASSERT_EQ(heights.rows.size(), 3u + 1);
    // The heights follow from the adjusted differences above: 10.0000 + 1.0020 = 11.0020 at B, and
    // 11.0020 + 2.0020 = 13.0040 at 高C.
    std::vector<std::vector<std::string>> hs = {
        {"点 名", "点 号", "高  程 (米)", "精度(毫米)", "备  注"},
        {"A", "A", "10.0000", "", ""},  // a known point has no precision
        {"B", "B", "11.0020", "2.83", ""},
        {"高C", "高C", "13.0040", "2.83", ""}};
    for (size_t r = 0; r < hs.size(); ++r)
        for (size_t c = 0; c < 5; ++c) {
            EXPECT_EQ(heights.At(r, c).text, hs[r][c]) << r << c;
            EXPECT_EQ(heights.At(r, c).align, "center");
        }
}
