/*
 * Tests the levelling record book in two ways. The first group runs the report on field books
 * copied or written into a temporary folder and checks the saved file, progress, messages and the
 * document model in memory. The second group checks the same kind of report after LibreOffice has
 * read it back, using the example book registered under "level_fieldbook", and is skipped without
 * LibreOffice. WriteRuns makes small synthetic books whose line layout one of the tests relies on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "FieldBookReportSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "vemowin/report/LevelFieldBookReport.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;

namespace {

// Initialised before the tests start, so the document is already registered when a test first
// calls Converted. The name must match the one passed to Converted below.
const bool registered = RegisterConversion("level_fieldbook", [](const std::string& folder) {
    return ExampleBookDocument<CWordLevelFieldBookReport>(folder, ".SZ0", {".sfm", ".sdm"},
                                                          "levelling record book");
});

// Members are constructed in the order declared, so progress exists by the time report receives
// it. The shared templates ExpectSavedBesideTheBook and ExpectBadBooksRefused use these member
// names.
struct LevelBookRun {
    FakePlatform platform;
    RecordingProgress progress;
    CWordLevelFieldBookReport report{progress};
};

// Returns one record with its line end; the fixed widths pad the name to 8 characters and the
// numbers to 11 or 12.
std::string Rec(char code, const char* name, double v1, double v2, double v3) {
    char line[200];
    std::snprintf(line, sizeof line, "%c,%8s, %11.5f,%12.5f,%12.5f\n", code, name, v1, v2, v3);
    return line;
}

// A grade-4 field book with runs of the given numbers of stations, each
// station 30 m from both staffs with a difference of 100 mm.
std::string WriteRuns(const TempFolder& folder, const std::string& name,
                      std::initializer_list<int> runs) {
    CTextWriter out;
    out.Open(folder.Path(name));
    // The head is 14 lines long: these two records and the twelve below.
    // AnIncompleteLastRunStaysText counts on that number.
    out.Write(Rec('0', "HEAD", 2, 0, 0.14) + Rec('0', "EDM", 4687, 4787, 4));
    for (int i = 0; i < 12; ++i) out.Write(Rec('0', "H", 0, 0, 0));
    for (int n : runs) {
        // Each run opens with four records, the first of which carries its number of stations. The
        // totals follow from the stations: with n = 3 the difference is 300 mm and the distance 3
        // * (30 + 30) = 180 m.
        out.Write(Rec('@', "A", 0, 0, n) + Rec('-', "B", 4687, 4787, 0) +
                  Rec('-', "DH", 100.0 * n, 60.0 * n, 0) +
                  Rec('-', "1121511", 530612.185, 815, 1020));
        for (int s = 0; s < n; ++s) {
            // The two staffs change places at every station, so their constants do too. The first
            // station reads 1500 and 6187 back, 1400 and 6187 fore: the black difference is 100,
            // the red one 0, and adding the 100 between the constants makes them agree.
            double kb = s % 2 == 0 ? 4687 : 4787, kf = s % 2 == 0 ? 4787 : 4687;
            out.Write(Rec('-', "B", 30, 1500, 1500 + kb) + Rec('-', "F", 30, 1400, 1400 + kf));
        }
    }
    // Closed before the path is handed out, so that the report reads a finished file.
    out.Close();
    return folder.Path(name);
}

}  // namespace

TEST(LevelFieldBookReport, SavesTa2NextToTheFieldBookWithProgress) {
    TempFolder folder;
    LevelBookRun run;
    auto saved = run.report.CreateReport(
        CopyExampleBook(folder.Dir(), "recordbook", ".SZ0", {".sfm", ".sdm"}));
    ExpectSavedBesideTheBook(run, saved, folder.Path("recordbook.ta2.doc"));
    std::vector<int> p = run.progress.Percentages();
    // Guards the begin() + 11 below, which needs at least that many entries.
    ASSERT_GE(p.size(), 11u);
    EXPECT_THAT(std::vector<int>(p.begin(), p.begin() + 11),
                ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST(LevelFieldBookReport, EachTableCountsItsOwnRowsAcrossPageBreaks) {
    // 12 stations: a table after station 8 (with the heads) and one after 12
    // (stations 9 to 12 alone); then a run of 3 stations of its own.
    TempFolder folder;
    LevelBookRun run;
    ASSERT_TRUE(run.report.CreateReport(WriteRuns(folder, "p.SZ0", {12, 3})))
        << run.platform.MessageLog();
    const auto& tables = run.report.Document().Data().tables;
    ASSERT_EQ(tables.size(), 3u);
    // Four head rows, then four rows for each station: 4 + 8 * 4 = 36. The continuation table has
    // no head, which leaves 4 * 4 = 16.
    EXPECT_EQ(tables[0].rows.size(), 4u + 8 * 4);
    EXPECT_EQ(tables[1].rows.size(), 4u * 4);
    EXPECT_EQ(tables[2].rows.size(), 4u + 3 * 4);
    auto second = ModelTable(run.report.Document(), 1);
    EXPECT_EQ(Squeezed(second[0][0]), "9");  // the number cell over the station's rows
    EXPECT_EQ(second[0].size(), 9u);
    EXPECT_TRUE(run.platform.HasMessage("代码文件")) << run.platform.MessageLog();  // created
    // WriteRuns writes no .sdm file, so its presence shows that the report made it.
    EXPECT_TRUE(FileExists(folder.Path("p.sdm")));
}

TEST(LevelFieldBookReport, AnIncompleteLastRunStaysText) {
    TempFolder folder;
    LevelBookRun run;
    std::string path = WriteRuns(folder, "i.SZ0", {2, 3});
    {
        // The second run declares 5 stations but holds 3.
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(path, lines));
        // Index 22 is the opening record of the second run: 14 head lines, 4 opening records of
        // the first run and 2 records for each of its 2 stations.
        lines[14 + 4 + 4] = Rec('@', "A", 0, 0, 5);
        // Drops the line end that Rec adds, because the loop below appends one to every line.
        lines[14 + 4 + 4].pop_back();
        CTextWriter out;
        out.Open(path);
        for (const auto& l : lines) out.Write(l + "\n");
        ASSERT_TRUE(out.Close());
    }
    ASSERT_TRUE(run.report.CreateReport(path)) << run.platform.MessageLog();
    EXPECT_EQ(run.report.Document().Data().tables.size(), 1u);
}

TEST(LevelFieldBookReport, BadInputGivesAMessageAndNoDocument) {
    // The grade is the last number of the EDM record, where WriteRuns puts 4. The garbled book has
    // a letter in a number field of its third line, and the message must name that line.
    ExpectBadBooksRefused<LevelBookRun>(
        "net.SZ0", "net.ta2.doc",
        {{"missing", nullptr, "不存在!"},
         {"binary", "\x01\x02\xff\r\n\x80,,,\r\n\x7f", "不是水准原始观测记录"},
         {"grade 9", "0,HEAD,0,0,0\r\n0,EDM,4687,4787,9\r\n", "不在1至5之间"},
         {"garbled", "0,HEAD,0,0,0\r\n0,EDM,4687,4787,4\r\n@,A,0,0,x\r\n", "第3行"}});
    TempFolder folder;
    std::string sz0 = CopyExampleBook(folder.Dir(), "recordbook", ".SZ0", {".sfm", ".sdm"});
    // A directory already holding the document's name makes the save fail although the field book
    // itself is good.
    std::filesystem::create_directory(folder.Path("recordbook.ta2.doc"));
    LevelBookRun run;
    EXPECT_FALSE(run.report.CreateReport(sz0));
    EXPECT_TRUE(run.platform.HasMessage("recordbook.ta2.doc")) << run.platform.MessageLog();
    EXPECT_TRUE(run.platform.desktopOpened.empty());
}

// ---------------------------------------------------------------- LibreOffice

TEST(LevelFieldBookReportConverted, CoverAndRunHeaders) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("level_fieldbook");
    ExpectReportPage(doc);
    const OdtParagraph* points = FindContaining(doc, "A 至 B");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->align, "center");
    EXPECT_TRUE(points->underline);  // the value comes first and is underlined
    for (const char* line :
         {"四 等 水 准 观 测 手 簿 No. 0815", "前 接 手 簿 号 数: 0814 后 接 手 簿 号 数: 0816",
          "1998年", "水准路线由 A 起经 M1 至 C 止", "仪器名称 DS3 No.05123",
          "望远镜放大倍率 30 视距乘常数 100 视距加常数 0 m", "读数差常数 4687 4787", "刻划间隔 1cm",
          "往测自 水准点A 至 B", "2003年 6月 12日", "时 刻 始 8时 15分 末 10时 20分", "成 像 清晰",
          "天 气 晴 道路土质 太阳方向",
          "测段高差 = 0.87900 米 路线总长 = 212.700 米 前后距累计差 = 0.000 米",
          "测段高差 = -0.68800 米 路线总长 = 110.900 米 前后距累计差 = 0.300 米"})
        EXPECT_NE(FindContaining(doc, line), nullptr) << line;
    // Compares the whole paragraph rather than a fragment, so a value printed after the label
    // would fail the test.
    const OdtParagraph* tilt = FindContaining(doc, "倾斜螺旋分划值");
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(Squeezed(tilt->text), "倾斜螺旋分划值");  // no micrometer: no value
}

TEST(LevelFieldBookReportConverted, StationTablesWithTheirMerges) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("level_fieldbook");
    ASSERT_EQ(doc.tables.size(), 2u);
    const OdtTable& t = doc.tables[0];
    ASSERT_EQ(t.Columns(), 9u);
    ASSERT_EQ(t.rows.size(), 4u + 3 * 4);
    EXPECT_EQ(Squeezed(t.At(0, 4).text), "黑 面");
    EXPECT_EQ(Squeezed(t.At(1, 6).text), "K 加 黑");
    EXPECT_EQ(t.At(4, 8).rowSpan, 12);  // remarks over the station rows
    // Station blocks start at grid rows 4, 8 and 12. In the fourth row of each, columns 3 to 7 are
    // merged into one cell.
    for (size_t top : {4u, 8u, 12u}) {
        EXPECT_EQ(t.At(top, 0).rowSpan, 4) << top;
        EXPECT_EQ(t.At(top + 3, 3).columnSpan, 5) << top;
    }
    EXPECT_EQ(Squeezed(t.At(4, 0).text), "1");
    // Takes columns 1 to 7, leaving out station number and remarks, and skips covered cells. A
    // full row gives seven texts, the last row of a station three.
    auto row = [&](size_t r) {
        std::vector<std::string> cells;
        for (size_t c = 1; c < 8; ++c)
            if (!t.At(r, c).covered) cells.push_back(Squeezed(t.At(r, c).text));
        return cells;
    };
    // Station 1: back 1523/6210 on K1 = 4687, fore 1210/5997 on K2 = 4787.
    EXPECT_THAT(row(4), ElementsAre("", "", "后", "1523", "6210", "0", ""));
    EXPECT_THAT(row(5), ElementsAre("", "", "前", "1210", "5997", "0", ""));
    // Black difference 313, red 213 (+100 for the staffs' constants), mean +313.
    EXPECT_THAT(row(6), ElementsAre("352", "348", "后 - 前", "+ 313", "+ 213", "0", "+0313.0"));
    // The distances 352 and 348 differ by 4 dm, shown as +0.4 m; at the first station the running
    // sum is the same.
    EXPECT_THAT(row(7), ElementsAre("+0.4", "+0.4", ""));
    // Station 2: staffs swapped; d = 401 - 410 = -9 dm, D = 4 - 9 = -5 dm; mean -250.
    EXPECT_THAT(row(10), ElementsAre("401", "410", "后 - 前", "- 250", "- 150", "0", "-0250.0"));
    EXPECT_THAT(row(11), ElementsAre("-0.9", "-0.5", ""));
    EXPECT_EQ(doc.tables[1].rows.size(), 4u + 2 * 4);
}
