/*
 * Checks the report made from a plane adjustment result, from parsing the .ou2 to the finished
 * document. The model tests run CreateReport in a temporary folder and compare the saved path,
 * progress, messages and table rows, including short, foreign and missing files and places that
 * can't be written. The converted tests read two registered documents back through LibreOffice:
 * "plane_golden" for text, merged cells and column widths, and "plane_bare" for a network without
 * observations. Row numbers there count two heading rows first, so data row r stands at r + 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Converted.h"
#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "tests/support/AsUser.h"
#include "vemowin/report/PlaneResultReport.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Shared by both registrations, which differ only in the fixture. The platform and progress live
// just for this call, so the message log has to go into the exception before they are gone.
std::string BuildPlaneReport(const std::string& fixture, const std::string& folder) {
    FakePlatform platform;
    RecordingProgress progress;
    CWordPlaneResultReport report(progress);
    auto saved = report.CreateReport(CopyFixture(fixture, folder));
    if (!saved) throw std::runtime_error("no plane report: " + platform.MessageLog());
    return *saved;
}

// The && chain registers the second builder only if the first call returned true. The names are
// the keys the converted tests pass to Converted.
const bool registered =
    RegisterConversion("plane_golden",
                       [](const std::string& f) { return BuildPlaneReport("golden.ou2", f); }) &&
    RegisterConversion("plane_bare",
                       [](const std::string& f) { return BuildPlaneReport("plane_bare.ou2", f); });

// progress stands before report because the report's initialiser uses it and members are built in
// the order declared.
struct PlaneRun {
    FakePlatform platform;
    RecordingProgress progress;
    CWordPlaneResultReport report{progress};
    std::optional<std::string> saved;
};

}  // namespace

TEST(PlaneResultReport, SavesNextToTheOu2AndHandsTheDocumentOn) {
    TempFolder folder;
    PlaneRun run;
    // The copy gets the new name a.ou2, so a_rt2.doc can only come from the input path and not
    // from the fixture's name.
    run.saved = run.report.CreateReport(folder.Copy("golden.ou2", "a.ou2"));
    ASSERT_TRUE(run.saved) << run.platform.MessageLog();
    EXPECT_EQ(*run.saved, folder.Path("a_rt2.doc"));
    EXPECT_TRUE(FileExists(*run.saved));
    EXPECT_TRUE(run.report.Document().Saved());
    EXPECT_THAT(run.platform.desktopOpened, ElementsAre(*run.saved));
    // A good file must pass without a single message; a warning would show up here even though the
    // document was saved.
    EXPECT_TRUE(run.platform.messages.empty()) << run.platform.MessageLog();
}

TEST(PlaneResultReport, ProgressFollowsTheSectionsAndRows) {
    TempFolder folder;
    PlaneRun run;
    ASSERT_TRUE(run.report.CreateReport(folder.Copy("golden.ou2")));
    // 4 points, 7 sides, 9 directions, 3 distances: rows report i*10/n + base.
    std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12, 13, 14,
                                 16, 19, 21, 28, 29, 30, 31, 32, 33, 33, 34, 35,  37, 38, 40,
                                 41, 48, 49, 50, 51, 52, 53, 53, 54, 55, 56, 57,  58, 59, 60,
                                 61, 69, 70, 71, 72, 73, 73, 76, 79, 89, 90, 100, -1};
    EXPECT_THAT(run.progress.Percentages(), ElementsAreArray(expected));
    // Far fewer texts than percentages are expected, as the row steps bring no text of their own.
    EXPECT_THAT(run.progress.Texts(),
                ElementsAre("正在打开文件,初始化......", "正在生成封面......",
                            "正在生成坐标和点位精度成果表......",
                            "正在生成边长方位角和相对精度成果表......",
                            "正在生成方向观测值平差成果表......",
                            "正在生成边长观测值平差成果表......", "正在保存文件......"));
}

TEST(PlaneResultReport, ReadsTheSummaryOffTheOu2) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(VEMO_FIXTURES) + "/golden.ou2", lines));
    CResultLines ou2(lines);
    // ReadSummary is called on the class without a report object, so the parsing is tested apart
    // from the document and the platform. The precisions are compared as floats and the unit
    // weights as doubles.
    PlaneResultSummary s = CWordPlaneResultReport::ReadSummary(ou2);
    EXPECT_EQ(s.sideCount, 7);
    EXPECT_DOUBLE_EQ(s.priorUnitWeight, 2.00);
    EXPECT_DOUBLE_EQ(s.posteriorUnitWeight, 1.92);
    EXPECT_EQ(s.redundancy, 6);
    EXPECT_EQ(s.knownPoints, 2);
    EXPECT_EQ(s.totalPoints, 4);
    EXPECT_EQ(s.azimuthConditions, 1);
    EXPECT_EQ(s.sideConditions, 0);
    EXPECT_EQ(s.directionCount, 9);
    EXPECT_EQ(s.distanceCount, 3);
    EXPECT_FLOAT_EQ(s.directionPrecision, 2.0f);
    EXPECT_FLOAT_EQ(s.distanceA, 2.0f);
    EXPECT_FLOAT_EQ(s.distanceB, 2.0f);
}

TEST(PlaneResultReport, ShortFileStopsAtItsEndWithoutRepeatingLines) {
    TempFolder folder;
    PlaneRun run;
    // A truncated file is no error: the report is still made with all four tables, and only the
    // last is short.
    ASSERT_TRUE(run.report.CreateReport(folder.Copy("golden_short.ou2")));
    const CWordDocument& doc = run.report.Document();
    ASSERT_EQ(doc.Data().tables.size(), 4u);
    // The distance section ends after its first row although 3 are counted.
    auto distances = ModelTable(doc, 3);
    // Two heading rows and the one distance in the file. Filling up to the counted 3 would give 5
    // rows, with the last line repeated.
    ASSERT_EQ(distances.size(), 3u);
    // The correction is in centimetres: 996.24500 - 0.00049 = 996.24451.
    EXPECT_THAT(distances[2], ElementsAre("A", "P1", "996.24500", "-0.049", "996.24451", "0.250"));
    EXPECT_EQ(ModelTable(doc, 0).size(), 4u + 2);
    EXPECT_EQ(ModelTable(doc, 2).size(), 9u + 2);
}

TEST(PlaneResultReport, BadInputGivesAMessageAndNoDocument) {
    struct Case {
        const char* name;
        const char* fixture;  // nullptr: the file is missing; "" an empty file
        const char* message;
    };
    for (const Case& c :
         {Case{"missing", nullptr, "打开文件"}, Case{"empty", "", "不是平面网平差结果文件"},
          Case{"levelling result", "loop.ou1", "不是平面网平差结果文件"},
          Case{"English levelling", "english.ou1", "不是平面网平差结果文件"}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string path = folder.Path("net.ou2");
        // A null fixture leaves the folder empty, and an empty string makes a file without lines.
        // The pointer is tested first in both conditions, as the null must not be read.
        if (c.fixture && *c.fixture) folder.Copy(c.fixture, "net.ou2");
        if (c.fixture && !*c.fixture) {
            CTextWriter w;
            ASSERT_TRUE(w.Open(path));
            ASSERT_TRUE(w.Close());
        }
        PlaneRun run;
        EXPECT_FALSE(run.report.CreateReport(path));
        EXPECT_TRUE(run.platform.HasMessage(c.message)) << run.platform.MessageLog();
        EXPECT_TRUE(run.platform.HasMessage("net.ou2")) << run.platform.MessageLog();
        EXPECT_FALSE(FileExists(folder.Path("net_rt2.doc")));
        EXPECT_TRUE(run.platform.desktopOpened.empty());
        // The list is asserted non-empty first, since back() on an empty vector is undefined.
        ASSERT_FALSE(run.progress.calls.empty());
        EXPECT_EQ(run.progress.calls.back().first, -1);  // the window is closed
    }
}

TEST(PlaneResultReport, UnwritableFolderGivesAMessageAndKeepsTheOldDocumentAsUser) {
    // Root isn't held back by permission bits, so the folder would stay writable and the save
    // would succeed.
    VEMO_SKIP_AS_ROOT();
    TempFolder folder;
    std::string ou2 = folder.Copy("golden.ou2");
    {
        CTextWriter old;
        ASSERT_TRUE(old.Open(folder.Path("golden_rt2.doc")));
        old.Write("old report\n");
        ASSERT_TRUE(old.Close());
    }
    // The bits go only after both files are in place, since nothing can be created in the folder
    // from then on. The old document itself stays writable, so a save that truncated it in place
    // would get through; the text read back at the end shows whether that happened.
    std::filesystem::permissions(folder.Dir(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    PlaneRun run;
    EXPECT_FALSE(run.report.CreateReport(ou2));
    EXPECT_TRUE(run.platform.HasMessage("golden_rt2.doc")) << run.platform.MessageLog();
    EXPECT_TRUE(run.platform.desktopOpened.empty());
    EXPECT_EQ(run.progress.calls.back().first, -1);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(folder.Path("golden_rt2.doc"), lines));
    EXPECT_THAT(lines, ElementsAre("old report"));
}

TEST(PlaneResultReport, UnwritableDocumentPathGivesAMessage) {
    TempFolder folder;
    std::string ou2 = folder.Copy("golden.ou2");
    // A folder standing where the document should go cannot be replaced.
    std::filesystem::create_directory(folder.Path("golden_rt2.doc"));
    // This needs no permission bits, so unlike the test before it, it also runs as root.
    PlaneRun run;
    EXPECT_FALSE(run.report.CreateReport(ou2));
    EXPECT_TRUE(run.platform.HasMessage("golden_rt2.doc")) << run.platform.MessageLog();
    EXPECT_TRUE(run.platform.desktopOpened.empty());
    EXPECT_EQ(run.progress.calls.back().first, -1);
}

// ---------------------------------------------------------------- LibreOffice

TEST(PlaneResultReportConverted, PageCoverAndTitles) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_golden");
    ExpectReportPage(doc);
    for (const char* title : {"平面控制网平差成果表", "总体信息"}) ExpectTitle(doc, title, 20.0);
    for (const char* title : {"坐标平差值及其精度成果表", "方位角边长平差值及其精度成果表",
                              "方向观测值及其平差成果表", "边长观测值及其平差成果表"})
        ExpectTitle(doc, title, 15.0);
    // The cover's numbers, as the .ou2 gives them; the lines are body text.
    for (const char* line : {"总点数:4\t\t\t\t\t已知点数:2",
                             "观测值总数:12\t\t\t\t方向观测值数:9\t\t\t\t边长观测值数:3",
                             "条件总数:1\t\t\t\t\t方位角条件数:1\t\t\t\t边长条件数:0",
                             "多余观测值总数:6", "先验单位权中误差:2.00\t\t\t后验单位权中误差:1.92",
                             "方向观测先验精度:2.00\t\t\t边长观测先验精度(A,B):2.00,2.00",
                             "X坐标加常数:  0.000公里\t\tY坐标加常数:  0.000公里", "网名:"}) {
        const OdtParagraph* p = doc.Find(line);
        // Asserted, not just expected, because the next lines read through the pointer.
        ASSERT_NE(p, nullptr) << line;
        EXPECT_FALSE(p->underline) << line;
        EXPECT_LT(p->fontSize, 15.0) << line;
    }
}

TEST(PlaneResultReportConverted, CoordinateTableWithMergedHeadingsAndWidths) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_golden");
    ASSERT_EQ(doc.tables.size(), 4u);
    const OdtTable& t = doc.tables[0];
    ASSERT_EQ(t.Columns(), 7u);
    ASSERT_EQ(t.rows.size(), 6u);
    // The last two arguments are the rows and columns spanned: the point name runs down both
    // heading rows, while the coordinate heading lies over X and Y.
    ExpectHeading(t.At(0, 0), "点  名", 2, 1);
    ExpectHeading(t.At(0, 1), "点  号", 2, 1);
    ExpectHeading(t.At(0, 2), "坐 标 (米)", 1, 2);
    ExpectHeading(t.At(0, 4), "点位误差(厘米)", 1, 2);
    EXPECT_EQ(t.At(0, 6).text, "");
    // A cell hidden under a merged one keeps its place in the grid, so column numbers stay the
    // same in both heading rows.
    EXPECT_TRUE(t.At(1, 0).covered);
    // The outer brackets keep the commas of the list from splitting the macro's arguments.
    for (size_t c = 2; c < 7; ++c)
        EXPECT_EQ(t.At(1, c).text, (std::vector<std::string>{"X", "Y", "Mx", "My", "Mp"}[c - 2]));
    // The .ou2's rows: a known point has empty precision cells.
    std::vector<std::vector<std::string>> rows = {
        {"A", "A", "3000.0000", "2000.0000", "", "", ""},
        {"B", "B", "3100.0000", "3200.0000", "", "", ""},
        {"P1", "P1", "3950.0016", "2300.0002", "0.304", "0.687", "0.751"},
        {"隧洞2", "隧洞2", "3799.9980", "3500.0018", "0.380", "0.674", "0.774"}};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 7; ++c) {
            EXPECT_EQ(t.At(r + 2, c).text, rows[r][c]) << r << "," << c;
            EXPECT_EQ(t.At(r + 2, c).align, "center");
        }
    // Widths relative to the others: 1.4 and 0.9333 of an equal share.
    EXPECT_NEAR(t.columnWidths[0] / t.columnWidths[2], 1.4, 0.01);
    EXPECT_NEAR(t.columnWidths[1] / t.columnWidths[2], 0.93333, 0.01);
    // Column 2 has the equal share of the seven columns, 475.3 / 7 = 67.9, which makes the first
    // column about 95.1 wide.
    EXPECT_NEAR(t.columnWidths[2], (595.3 - 120) / 7, 1.0);
}

TEST(PlaneResultReportConverted, SideDirectionAndDistanceTables) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_golden");
    ASSERT_EQ(doc.tables.size(), 4u);
    const OdtTable& sides = doc.tables[1];
    ASSERT_EQ(sides.Columns(), 7u);
    ASSERT_EQ(sides.rows.size(), 7u + 2);
    ExpectHeading(sides.At(0, 0), "起  点", 2, 1);
    ExpectHeading(sides.At(0, 1), "终  点", 2, 1);
    EXPECT_EQ(sides.At(0, 6).text, "相对中误差");
    EXPECT_EQ(sides.At(1, 2).text, "A(度.分秒)");
    std::vector<std::string> first = {"A",         "隧洞2", "61.553936", "0.73",
                                      "1700.0006", "0.48",  "353000"};
    for (size_t c = 0; c < 7; ++c) EXPECT_EQ(sides.At(2, c).text, first[c]);
    EXPECT_EQ(sides.At(8, 0).text, "P1");
    EXPECT_EQ(sides.At(8, 6).text, "499000");
    double w = sides.columnWidths[5];  // column 6 keeps the equal share
    // The six factors and the 1 of the column at index 5 add up to 7, so the table as a whole
    // keeps the width of seven equal columns.
    for (auto [c, f] : {std::pair{0, 0.8}, {1, 0.8}, {2, 1.2}, {3, 0.8}, {4, 1.2}, {6, 1.2}})
        EXPECT_NEAR(sides.columnWidths[c] / w, f, 0.01) << c;

    const OdtTable& directions = doc.tables[2];
    ASSERT_EQ(directions.Columns(), 6u);
    ASSERT_EQ(directions.rows.size(), 9u + 2);
    EXPECT_EQ(directions.At(0, 2).text, "方向观测值");
    EXPECT_EQ(directions.At(1, 5).text, "ml(秒)");
    // from, to, observed, V, adjusted, M
    std::vector<std::string> dir = {"A", "隧洞2", "336.412606", "2.06", "336.412812", "2.00"};
    // Row 4 is the third direction. Angles are written as degrees.minutes and seconds, so
    // 336.412606 is 336°41'26.06"; adding the 2.06" correction gives 28.12", written 336.412812.
    for (size_t c = 0; c < 6; ++c) EXPECT_EQ(directions.At(4, c).text, dir[c]);

    const OdtTable& distances = doc.tables[3];
    ASSERT_EQ(distances.rows.size(), 3u + 2);
    EXPECT_EQ(distances.At(0, 2).text, "边长观测值");
    std::vector<std::string> dist = {"P1", "隧洞2", "1209.34130", "-0.063", "1209.34067", "0.250"};
    // With the correction in centimetres, 1209.34130 - 0.00063 = 1209.34067.
    for (size_t c = 0; c < 6; ++c) EXPECT_EQ(distances.At(4, c).text, dist[c]);

    for (const char* title :
         {"方位角边长平差值及其精度成果表", "方向观测值及其平差成果表", "边长观测值及其平差成果表"})
        EXPECT_TRUE(doc.Find(title)->pageBreakBefore) << title;
}

TEST(PlaneResultReportConverted, NetworkWithoutSidesDirectionsOrDistancesGivesHeaderOnlyTables) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_bare");
    ASSERT_EQ(doc.tables.size(), 4u);
    EXPECT_EQ(doc.tables[0].rows.size(), 4u + 2);
    // The tables for sides, directions and distances are still written when they have no rows,
    // with just their two heading rows. That keeps the count at four and each table at its usual
    // index.
    for (size_t t = 1; t < 4; ++t) EXPECT_EQ(doc.tables[t].rows.size(), 2u) << t;
    EXPECT_NE(doc.Find("观测值总数:0\t\t\t\t方向观测值数:0\t\t\t\t边长观测值数:0"), nullptr);
}
