/*
 * Checks the report made from a plane field book, first through the document model and the
 * recorded progress, then through the tables LibreOffice reads back. The model tests work on a
 * copied example book or on a few records written by hand, and also cover input and output that
 * must be refused. The converted tests share the document registered as "plane_fieldbook" and
 * recompute selected cells from the raw readings. Their table indexes depend on the order in which
 * the stations' tables are written, so a table added or dropped shifts the later checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "FieldBookReportSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "vemowin/report/PlaneFieldBookReport.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;

namespace {

const bool registered = RegisterConversion("plane_fieldbook", [](const std::string& folder) {
    return ExampleBookDocument<CWordPlaneFieldBookReport>(folder, ".PG0", {".pfm"},
                                                          "plane record book");
});

// The helper templates take this type or an object of it, so it needs a default constructor and
// these member names. The unnamed namespace keeps it apart from the PlaneRun of the plane result
// tests, which holds another report class.
struct PlaneRun {
    FakePlatform platform;
    RecordingProgress progress;
    CWordPlaneFieldBookReport report{progress};
};

// Blanks inside cells are layout, so rows are squeezed cell by cell before they are compared with
// plain text.
std::vector<std::string> SqueezedRow(const std::vector<std::string>& cells) {
    std::vector<std::string> out;
    for (const std::string& c : cells) out.push_back(Squeezed(c));
    return out;
}

}  // namespace

TEST(PlaneFieldBookReport, SavesTa1NextToTheFieldBookWithProgress) {
    TempFolder folder;
    PlaneRun run;
    auto saved =
        run.report.CreateReport(CopyExampleBook(folder.Dir(), "recordbook", ".PG0", {".pfm"}));
    ExpectSavedBesideTheBook(run, saved, folder.Path("recordbook_ta1.doc"));
    std::vector<int> p = run.progress.Percentages();
    // The size is asserted first, because the next line copies nine values from the start and
    // would run past the end of a shorter list.
    ASSERT_GE(p.size(), 9u);
    EXPECT_THAT(std::vector<int>(p.begin(), p.begin() + 9),
                ElementsAre(0, 2, 4, 5, 6, 7, 8, 9, 10));
    // The last call is left out of the order check, since a closing -1 would break the ascent.
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end() - 1));
    EXPECT_EQ(run.report.Document().Data().tables.size(), 6u);
}

TEST(PlaneFieldBookReport, DistanceWithoutReadingsPrintsAnEmptyMean) {
    TempFolder folder;
    std::string path = folder.Path("d.PG0");
    {
        // The book is written without a .pfm beside it. That leads to the message about the cover
        // file checked at the end, but the report is still made.
        CTextWriter out;
        ASSERT_TRUE(out.Open(path));
        out.Write("0,HEAD,0,0,0\n0,EDM,0,3,2.5\n!,S,1.4,20101,0\n#,21,98.0715,830.1045,101\n");
        out.Write("-,P1,101,0,0\n-,P1,101,0,-1\n@,S,1.4,50001,0\n-,P1,760.2,-1.0,0\n");
        ASSERT_TRUE(out.Close());
    }
    PlaneRun run;
    ASSERT_TRUE(run.report.CreateReport(path)) << run.platform.MessageLog();
    auto table = ModelTable(run.report.Document(), 0);
    ASSERT_EQ(table.size(), 3u);
    // The mean is taken over the readings above 0, and here there are none, so its cell stays
    // empty instead of showing a quotient by zero. The four reading cells still print their zeros,
    // the first in full and the others as decimals only.
    EXPECT_THAT(SqueezedRow(table[2]), ElementsAre("P1", "0.000", "000", "000", "000", "", ""));
    EXPECT_TRUE(run.platform.HasMessage("封面文件")) << run.platform.MessageLog();
}

TEST(PlaneFieldBookReport, BadInputGivesAMessageAndNoDocument) {
    // The last two books exist and can be opened but hold no observation set, so they share a
    // message; the missing one is reported as not existing.
    ExpectBadBooksRefused<PlaneRun>(
        "net.PG0", "net_ta1.doc",
        {{"missing", nullptr, "不存在!"},
         {"binary", "\x01\x02\xff\r\n\x80,,,\r\n\x7f", "没有观测组记录"},
         {"no sets", "0,HEAD,0,0,0\r\n0,EDM,0,3,2.5\r\n0,H,0,0,0\r\n", "没有观测组记录"}});
    // An output that cannot be written: a message naming it, nothing handed over.
    TempFolder folder;
    std::string pg0 = CopyExampleBook(folder.Dir(), "recordbook", ".PG0", {".pfm"});
    std::filesystem::create_directory(folder.Path("recordbook_ta1.doc"));
    PlaneRun run;
    EXPECT_FALSE(run.report.CreateReport(pg0));
    EXPECT_TRUE(run.platform.HasMessage("recordbook_ta1.doc")) << run.platform.MessageLog();
    EXPECT_TRUE(run.platform.desktopOpened.empty());
    EXPECT_EQ(run.progress.calls.back().first, -1);
    // Another extension: No (the default) ends the command before anything is read.
    PlaneRun no;
    // x.txt is never created, so going on after the No would add a second message about the
    // missing file. The count of exactly one shows that the command stopped at the question.
    EXPECT_FALSE(no.report.CreateReport(folder.Path("x.txt")));
    ASSERT_EQ(no.platform.messages.size(), 1u);
    EXPECT_EQ(no.platform.messages[0].buttons, MsgButtons::YesNoDefaultNo);
}

// ---------------------------------------------------------------- LibreOffice

TEST(PlaneFieldBookReportConverted, CoverStationHeadersAndTitles) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_fieldbook");
    ExpectReportPage(doc);
    for (const char* title :
         {"平 面 控 制 测 量 电 子 记 录 手 簿", "方 向 观 测 值 表", "距 离 观 测 值 表",
          "天 顶 距 观 测 值 表", "测 站 平 差 结 果 表"}) {
        const OdtParagraph* p = doc.Find(title);
        ASSERT_NE(p, nullptr) << title;
        EXPECT_DOUBLE_EQ(p->fontSize, 15.0) << title;
        EXPECT_FALSE(p->underline) << title;
        EXPECT_EQ(p->align, "center") << title;
    }
    for (const char* line :
         {"网 名 : 某市D级GPS加密网", "等 级 : 四等", "仪器编号 : T2-0815",
          "加乘常数 : 3.0mm 2.5ppm", "测 站: K1 仪 器 高: 1.400米 日 期: 1998年 7月 15日",
          "天 气: 多云 呈 象: 清晰 观测者:张三", "起始时刻: 8时30分 结束时刻: 10时45分 记录者:李四",
          "天 气: 晴 呈 象: 一般 观测者:张三", "测 站 : K2"})
        EXPECT_NE(FindContaining(doc, line), nullptr) << line;
}

TEST(PlaneFieldBookReportConverted, DirectionTableWithRoundsClosingAndMerges) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_fieldbook");
    ASSERT_EQ(doc.tables.size(), 6u);
    const OdtTable& t = doc.tables[0];
    ASSERT_EQ(t.Columns(), 7u);
    // Each round takes 7 rows: title, K2, P1, P2, P3, K2 again and the closing differences. With 2
    // heading rows that gives 2 + 2*7 = 16, and puts the round titles at rows 2 and 9.
    ASSERT_EQ(t.rows.size(),
              16u);  // 2 head rows, 2 rounds of a title, 5 pointings and the closing row
    EXPECT_EQ(t.At(0, 0).rowSpan, 2);
    EXPECT_EQ(t.At(0, 6).rowSpan, 2);
    EXPECT_EQ(Squeezed(t.At(0, 3).text), "2C");
    for (size_t row : {2u, 9u}) EXPECT_EQ(t.At(row, 0).columnSpan, 7) << row;
    EXPECT_EQ(Squeezed(t.At(2, 0).text), "第 1 测 回");
    EXPECT_EQ(Squeezed(t.At(9, 0).text), "第 2 测 回");
    // K2: L 0.00251°, R 180.00351° → 2C = L - (R - 180°) = -3.6", mean 0.00301° = 10.8".
    EXPECT_EQ(Squeezed(t.At(3, 0).text), "K2");
    EXPECT_EQ(Squeezed(t.At(3, 1).text), "0 00 09.0");
    EXPECT_EQ(Squeezed(t.At(3, 2).text), "180 00 12.6");
    EXPECT_EQ(Squeezed(t.At(3, 3).text), "-3.6");
    EXPECT_EQ(Squeezed(t.At(3, 4).text), "10.8");
    // Directions are reduced by the mean of the first target, so K2 itself comes out as zero.
    EXPECT_EQ(Squeezed(t.At(3, 5).text), "0 00 00.0");
    // P1: mean (45.50668° + 45.50768°)/2 = 45.50718°, less K2's 0.00301° = 45°30'15.0".
    EXPECT_EQ(Squeezed(t.At(4, 5).text), "45 30 15.0");
    // P3 of round 2: (340.76890° + 160.76990° + 180°)/2 - (90.00501° + 90.00601°)/2 ... =
    // 250°45'50.0".
    EXPECT_EQ(Squeezed(t.At(13, 5).text), "250 45 50.0");
    EXPECT_EQ(Squeezed(t.At(7, 0).text), "K2");  // the closing pointing
    EXPECT_EQ(t.At(8, 0).columnSpan, 7);         // its closing differences, one cell
    EXPECT_THAT(Squeezed(t.At(8, 0).text), ::testing::HasSubstr("归零差"));
}

TEST(PlaneFieldBookReportConverted, DistanceZenithAndStationResultTables) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("plane_fieldbook");
    ASSERT_EQ(doc.tables.size(), 6u);
    const OdtTable& d = doc.tables[1];
    ASSERT_EQ(d.rows.size(), 4u);
    ExpectHeading(d.At(0, 1), "距    离    读    数    (米)", 1, 4);
    EXPECT_EQ(d.At(1, 0).columnSpan, 7);
    std::vector<std::string> k2;
    for (size_t c = 0; c < 7; ++c) k2.push_back(Squeezed(d.At(2, c).text));
    // (1140.7334 + 1140.7335 + 1140.7333) / 3 over the three readings above 0.
    EXPECT_THAT(k2, ElementsAre("K2", "1140.733", "734", "733", "000", "1140.7334", ""));

    const OdtTable& z = doc.tables[2];
    ASSERT_EQ(z.Columns(), 6u);
    ASSERT_EQ(z.rows.size(), 5u);
    // L 89.53005°, R 270.47045°: index error (L + R - 360°)/2 = 0.9", zenith (L - R + 360°)/2.
    EXPECT_EQ(Squeezed(z.At(3, 3).text), "0.9");
    EXPECT_EQ(Squeezed(z.At(3, 4).text), "89 31 47.3");

    const OdtTable& r = doc.tables[3];
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_EQ(r.At(0, 0).rowSpan, 2);
    std::vector<std::string> names;
    for (size_t row = 2; row < 6; ++row) names.push_back(Squeezed(r.At(row, 0).text));
    EXPECT_THAT(names, ElementsAre("K2", "P1", "P2", "P3"));  // sorted by direction
    // This table gathers the earlier ones: the distance is the mean from the distance table, and
    // P3's direction below is the 250 45 50.0 of the direction table.
    EXPECT_EQ(Squeezed(r.At(2, 2).text), "1140.7334");
    EXPECT_EQ(Squeezed(r.At(2, 3).text), "89 31 48.9");
    EXPECT_EQ(Squeezed(r.At(2, 4).text), "1.550");
    EXPECT_EQ(Squeezed(r.At(2, 5).text), "760.2");
    EXPECT_EQ(Squeezed(r.At(2, 6).text), "25.30");
    EXPECT_EQ(Squeezed(r.At(5, 1).text), "250 45 50.0");
    EXPECT_EQ(Squeezed(r.At(5, 2).text), "");  // no distance to P3

    // The second station adds only two tables, which makes six in all with the four of the first.
    // Its direction table has 2 heading rows, one round title and 3 targets.
    EXPECT_EQ(doc.tables[4].rows.size(), 2u + 1 + 3);  // K2: three targets, no closing
    EXPECT_EQ(doc.tables[5].rows.size(), 2u + 3);
}
