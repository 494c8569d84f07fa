#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

#include "Converted.h"
#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemowin/report/WordDocument.h"
#include "vemowin/report/WordReport.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A document as a report builds one: A4, 60-point margins, a centred
// underlined title, body text that inherits the centring, a page break, and
// a table with box characters, merged headings and changed widths.
void BuildSample(CWordDocument& doc) {
    CWordPageSetup setup = doc.GetPageSetup();
    setup.SetPaperSize(kWordPaperA4);
    setup.SetLeftMargin(60.0f);
    setup.SetRightMargin(60.0f);
    CWordRange range = doc.GetContent();
    range.Collapse(kWordCollapseStart);
    range.Collapse(kWordCollapseEnd);
    CWordFont font = range.GetFont();
    range.InsertAfter("电子记录手簿\n");
    range.GetParagraphs().SetAlignment(kWordAlignCenter);
    range.SetUnderline(kWordUnderlineSingle);
    font.SetSize(20.0f);  // the font follows the range taken before the text
    range.InsertAfter("\n");
    range.InsertAfter("\t\t测站:隧洞2 {a\\b}\n\f");
    range = doc.GetContent();
    range.Collapse(kWordCollapseEnd);
    range.InsertAfter("照 准 点┃方向┃读数\n┃左┃右\nA┃1.5┃\nB┃┃2\n");
    CWordTable table = range.ConvertToTable("┃", 4, 3);
    table.GetRange().GetParagraphs().SetAlignment(kWordAlignCenter);
    float w = table.Cell(1, 1).GetWidth();
    table.Cell(1, 1).GetColumn().SetWidth(1.5f * w);
    CWordCell head = table.Cell(1, 2);
    head.Merge(table.Cell(1, 3));
    head.GetRange().SetText("方向与读数");
    CWordCell first = table.Cell(1, 1);
    first.Merge(table.Cell(2, 1));
    first.SetVerticalAlignment(kWordCellAlignCenter);
    range = doc.GetContent();
    range.Collapse(kWordCollapseEnd);
    range.InsertAfter("末行 😀\n");
}

const bool registered = RegisterConversion("model_sample", [](const std::string& folder) {
    CWordDocument doc;
    BuildSample(doc);
    std::string path = folder + "sample_ta1.doc";
    if (!doc.SaveAs(path)) throw std::runtime_error("cannot save the sample");
    return path;
});

}  // namespace

TEST(WordDocument, InsertAfterWidensTheRangeAndCollapseMovesToItsEnds) {
    CWordDocument doc;
    CWordRange range = doc.GetContent();
    range.InsertAfter("ab\n");
    range.InsertAfter("cd");
    EXPECT_EQ(range.GetText(), "ab\ncd");
    range.Collapse(kWordCollapseEnd);
    range.InsertAfter("e");
    EXPECT_EQ(range.GetText(), "e");
    EXPECT_EQ(doc.GetContent().GetText(), "ab\ncde");
    range = doc.GetContent();
    range.Collapse(kWordCollapseStart);
    range.InsertAfter(">");
    EXPECT_EQ(doc.GetContent().GetText(), ">ab\ncde");
}

TEST(WordDocument, AlignmentCarriesOverIntoAppendedParagraphsButFontsStayWithTheirText) {
    CWordDocument doc;
    CWordRange range = doc.GetContent();
    range.InsertAfter("left\n");
    range = doc.GetContent();
    range.Collapse(kWordCollapseEnd);
    range.InsertAfter("title\n");
    range.GetParagraphs().SetAlignment(kWordAlignCenter);
    range.GetFont().SetSize(15.0f);
    range.SetUnderline(kWordUnderlineSingle);
    range.InsertAfter("body\n");
    const auto& story = doc.Data().story;
    ASSERT_EQ(story.size(), 16u);
    EXPECT_EQ(story[4].alignment, kWordAlignLeft);     // the mark of "left"
    EXPECT_EQ(story[10].alignment, kWordAlignCenter);  // the mark of "title"
    EXPECT_EQ(story[15].alignment, kWordAlignCenter);  // "body" was split off the centred end
    EXPECT_EQ(story[5].format.size, 15.0f);
    EXPECT_TRUE(story[5].format.underline);
    EXPECT_EQ(story[11].format.size, kWordDefaultFontSize);
    EXPECT_FALSE(story[11].format.underline);
}

TEST(WordDocument, CellsAreAddressedAsTheWordProcessorCountsThem) {
    CWordDocument doc;
    CWordRange range = doc.GetContent();
    range.InsertAfter("a|b|c|d\n1|2|3|4\n");
    CWordTable table = range.ConvertToTable("|", 2, 4);
    table.Cell(1, 3).Merge(table.Cell(1, 4));  // right to left, as the reports merge
    table.Cell(1, 1).Merge(table.Cell(1, 2));
    EXPECT_EQ(table.Cell(1, 2).GetRange().GetText(), "c\nd");
    EXPECT_THROW(table.Cell(1, 3), CWordException);
    // A two-column cell merges down only onto a cell as wide.
    EXPECT_THROW(table.Cell(1, 1).Merge(table.Cell(2, 1)), CWordException);
    table.Cell(2, 1).Merge(table.Cell(2, 2));
    table.Cell(1, 1).Merge(table.Cell(2, 1));
    EXPECT_EQ(table.Cell(2, 1).GetRange().GetText(), "3");
    EXPECT_EQ(table.Cell(1, 1).GetRange().GetText(), "a\nb\n1\n2");
    EXPECT_THROW(table.Cell(3, 1), CWordException);
    EXPECT_THROW(table.Cell(2, 1).Merge(table.Cell(1, 2)), CWordException);
}

TEST(WordDocument, TableWidthsShareTheTextWidthAndFollowTheirColumn) {
    CWordDocument doc;
    doc.GetPageSetup().SetLeftMargin(60.0f);
    doc.GetPageSetup().SetRightMargin(60.0f);
    CWordRange range = doc.GetContent();
    range.InsertAfter("a|b|c|d|e\n");
    CWordTable table = range.ConvertToTable("|", 1, 5);
    float a4 = 210 * 72 / 25.4f;  // points
    EXPECT_NEAR(table.Cell(1, 1).GetWidth(), (a4 - 120) / 5, 0.01);
    table.Cell(1, 2).GetColumn().SetWidth(10.0f);
    table.Cell(1, 2).Merge(table.Cell(1, 3));
    EXPECT_NEAR(table.Cell(1, 2).GetWidth(), 10.0f + (a4 - 120) / 5, 0.01);
    EXPECT_THROW(table.Cell(1, 1).GetColumn().SetWidth(0.0f), CWordException);
}

TEST(WordDocument, ConversionKeepsEveryLineAndField) {
    CWordDocument doc;
    CWordRange range = doc.GetContent();
    range.InsertAfter("a|b|c\nd\ne|f\n");
    // Fewer rows and columns than the text holds: nothing written is lost.
    range.ConvertToTable("|", 2, 2);
    EXPECT_THAT(ModelTable(doc, 0),
                ElementsAre(ElementsAre("a", "b|c"), ElementsAre("d", ""), ElementsAre("e", "f")));
    EXPECT_EQ(range.GetText(), "");
    EXPECT_EQ(doc.Data().story.size(), 1u);
}

TEST(WordDocument, RtfEscapesTextAndGivesPageSetUp) {
    CWordDocument doc;
    BuildSample(doc);
    std::string rtf = doc.ToRtf();
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    for (unsigned char c : rtf) EXPECT_LT(c, 0x80);  // plain ASCII throughout
    EXPECT_THAT(rtf, HasSubstr("\\paperw11906\\paperh16838\\margl1200\\margr1200"));
    EXPECT_THAT(rtf, HasSubstr("\\{a\\\\b\\}"));
    EXPECT_THAT(rtf, HasSubstr("\\u-10179?\\u-8704?"));  // U+1F600 as a surrogate pair
    EXPECT_THAT(rtf, HasSubstr("\\page"));
    EXPECT_THAT(rtf, HasSubstr("\\clvmgf"));
    EXPECT_THAT(rtf, HasSubstr("\\clvmrg"));
    EXPECT_THROW(doc.GetPageSetup().SetPaperSize(99), CWordException);
}

TEST(WordDocument, SaveAsReplacesTheFileWholeOrNotAtAll) {
    TempFolder folder;
    CWordDocument doc;
    BuildSample(doc);
    ASSERT_TRUE(doc.SaveAs(folder.Path("x.doc")));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(folder.Path("x.doc"), lines));
    EXPECT_EQ(lines.front().rfind("{\\rtf1", 0), 0u);
    std::string error;
    EXPECT_FALSE(doc.SaveAs(folder.Path("no/such/folder/x.doc"), &error));
    EXPECT_FALSE(error.empty());
}

namespace {

// A report of one text, saved beside its input as "<title>.rtf".
class CTextReport : public CWordReport {
public:
    using CWordReport::CWordReport;
    std::optional<std::string> Build(const std::string& input, const std::string& text) {
        StartDocument();
        Append(text);
        return Save(input, ".rtf");
    }
};

}  // namespace

// A report is refused for a number in it that is not finite, and only for
// that: a message formatted with one while it is built, or words that hold
// the letters, leave it to be saved.
TEST(WordReport, IsRefusedOnlyForANonFiniteNumberItHolds) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* format;  // one number
        double value;
        bool saved;
    } cases[] = {
        {"Information nano 中文 %.3f\n", 1.5, true},
        {"边长 %.3f 米\n", inf, false},
        {"中误差:%f\n", -std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempFolder folder;
        FakePlatform platform;
        RecordingProgress progress;
        CTextReport report(progress);
        // A message formatted with a value not finite before the report's text
        // was begun does not count against the report.
        FormatText("超出范围: %f", inf);
        const auto saved = report.Build(folder.Path("net.ou2"), FormatText(c.format, c.value));
        EXPECT_EQ(saved.has_value(), c.saved) << platform.MessageLog();
        EXPECT_EQ(std::filesystem::exists(folder.Path("net.rtf")), c.saved);
        EXPECT_EQ(platform.HasMessage("计算结果溢出!"), !c.saved) << platform.MessageLog();
    }
}

TEST(WordDocumentConverted, LibreOfficeReadsPageTextAndTable) {
    REQUIRE_LIBREOFFICE();
    const OdtDocument& doc = Converted("model_sample");
    ExpectReportPage(doc);
    ExpectTitle(doc, "电子记录手簿", 20.0);
    const OdtParagraph* body = doc.Find("测站:隧洞2 {a\\b}");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->underline);
    EXPECT_DOUBLE_EQ(body->fontSize, 10.5);
    EXPECT_EQ(body->align, "center");  // carried over from the title
    EXPECT_EQ(body->text, "\t\t测站:隧洞2 {a\\b}");
    EXPECT_NE(doc.Find("末行 😀"), nullptr);

    ASSERT_EQ(doc.tables.size(), 1u);
    const OdtTable& t = doc.tables[0];
    ASSERT_EQ(t.Columns(), 3u);
    ASSERT_EQ(t.rows.size(), 4u);
    ExpectHeading(t.At(0, 0), "照 准 点", 2, 1);
    ExpectHeading(t.At(0, 1), "方向与读数", 1, 2);
    EXPECT_EQ(t.At(1, 1).text, "左");
    EXPECT_EQ(t.At(2, 1).text, "1.5");
    EXPECT_EQ(t.At(2, 2).text, "");
    EXPECT_EQ(t.At(3, 2).text, "2");
    EXPECT_EQ(t.At(3, 0).align, "center");
    EXPECT_NEAR(t.columnWidths[0] / t.columnWidths[1], 1.5, 0.01);
}
