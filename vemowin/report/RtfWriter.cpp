#include "vemowin/report/RtfWriter.h"

#include <cmath>

#include "platform/Encoding.h"
#include "platform/TextFormat.h"
#include "vemowin/report/ColumnFit.h"

namespace vemo {
namespace {

using word::CellData;
using word::CharFormat;
using word::DocumentData;
using word::StoryItem;
using word::TableData;

int Twips(float points) {
    return static_cast<int>(std::lround(points * 20.0f));
}

// Code point of the UTF-8 character at text[i]; i moves past it. Bytes that
// do not form a character stand for U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    unsigned char c = static_cast<unsigned char>(text[i++]);
    int extra = static_cast<int>(Utf8SequenceLength(c)) - 1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

void AppendUnicode(std::string& out, char32_t cp) {
    // RTF's \u takes a signed 16-bit value; characters beyond take two.
    auto unit = [&out](unsigned u) {
        out += FormatText("\\u%d?", static_cast<int>(static_cast<int16_t>(u)));
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

// Text of a run: escapes, tabs, page breaks and line breaks (a "\n" inside a
// cell starts a new paragraph of the cell).
void AppendText(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        switch (cp) {
            case '\\':
            case '{':
            case '}':
                out += '\\';
                out += static_cast<char>(cp);
                break;
            case '\t':
                out += "\\tab ";
                break;
            case '\f':
                out += "\\page ";
                break;
            case '\n':
                out += "\\par ";
                break;
            case '\r':
                break;
            default:
                if (cp < 0x80)
                    out += static_cast<char>(cp);
                else
                    AppendUnicode(out, cp);
        }
    }
}

// The report font for Latin letters, digits and Chinese alike (\\plain resets
// it at every paragraph, so every run names it).
constexpr const char* kRunFont = "\\loch\\f0\\hich\\f0\\dbch\\f0";

void AppendRun(std::string& out, const CharFormat& format, std::string_view text) {
    out += FormatText("{%s\\fs%d%s ", kRunFont, static_cast<int>(std::lround(format.size * 2)),
                      format.underline ? "\\ul" : "");
    AppendText(out, text);
    out += "}";
}

const char* AlignmentWord(long alignment) {
    switch (alignment) {
        case kWordAlignCenter:
            return "\\qc";
        case kWordAlignRight:
            return "\\qr";
        default:
            return "\\ql";
    }
}

const char* VerticalWord(long alignment) {
    switch (alignment) {
        case kWordCellAlignCenter:
            return "\\clvertalc";
        case kWordCellAlignBottom:
            return "\\clvertalb";
        default:
            return "\\clvertalt";
    }
}

void AppendRow(std::string& out, const TableData& table, const std::vector<CellData>& row) {
    out += "\\trowd\\trgaph108\\trleft0";
    float right = 0;  // points from the table's left edge
    for (int c = 0; c < table.columns; ++c) {
        const CellData& cell = row[c];
        if (cell.span == 0) continue;
        for (int k = 0; k < cell.span; ++k) right += table.widths[c + k];
        if (cell.mergesDown && !cell.mergedAbove) out += "\\clvmgf";
        if (cell.mergedAbove) out += "\\clvmrg";
        out += VerticalWord(cell.verticalAlignment);
        out +=
            "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
            "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        out += FormatText("\\cellx%d", Twips(right));
    }
    out += "\n";
    for (int c = 0; c < table.columns; ++c) {
        const CellData& cell = row[c];
        if (cell.span == 0) continue;
        out += "\\pard\\plain\\intbl";
        out += AlignmentWord(cell.alignment);
        out += " ";
        if (!cell.mergedAbove) AppendRun(out, cell.format, CellDisplayText(cell));
        out += "\\cell\n";
    }
    out += "\\row\n";
}

void AppendTable(std::string& out, TableData table) {
    FitColumnsToText(table);
    for (const auto& row : table.rows) AppendRow(out, table, row);
}

// One paragraph: items [from, to) of the story, without its mark. Page
// breaks at its start become the paragraph's break before it, which every
// reader keeps, also right after a table.
void AppendParagraph(std::string& out, const DocumentData& doc, size_t from, size_t to,
                     long alignment, const CharFormat& markFormat) {
    bool breakBefore = false;
    while (from < to && doc.story[from].text == "\f") breakBefore = true, ++from;
    out += "\\pard\\plain";
    out += AlignmentWord(alignment);
    if (breakBefore) out += "\\pagebb";
    out += " ";
    for (size_t i = from; i < to;) {
        const CharFormat& format = doc.story[i].format;
        std::string run;
        for (; i < to && doc.story[i].format == format; ++i) run += doc.story[i].text;
        AppendRun(out, format, run);
    }
    // The mark carries the size of an empty line.
    out += FormatText("{%s\\fs%d\\par}\n", kRunFont,
                      static_cast<int>(std::lround(markFormat.size * 2)));
}

// The story as paragraphs and tables; the open last paragraph ends it.
void AppendStory(std::string& out, const DocumentData& doc) {
    size_t start = 0;
    for (size_t i = 0; i < doc.story.size(); ++i) {
        const StoryItem& item = doc.story[i];
        if (item.table >= 0) {
            if (i > start)
                AppendParagraph(out, doc, start, i, doc.endAlignment, doc.story[i - 1].format);
            AppendTable(out, doc.tables[item.table]);
            start = i + 1;
        } else if (item.text == "\n") {
            AppendParagraph(out, doc, start, i, item.alignment, item.format);
            start = i + 1;
        }
    }
    AppendParagraph(out, doc, start, doc.story.size(), doc.endAlignment, CharFormat{});
}

}  // namespace

// The story without the page breaks that nothing but empty lines follows: a
// reader would start an empty last page for them.
DocumentData WithoutTrailingPageBreaks(const DocumentData& doc) {
    DocumentData trimmed = doc;
    std::vector<StoryItem>& story = trimmed.story;
    size_t end = story.size();
    while (
        end > 0 && story[end - 1].table < 0 &&
        (story[end - 1].text == "\n" || story[end - 1].text == "\f" || story[end - 1].text == " "))
        --end;
    for (size_t i = story.size(); i > end; --i)
        if (story[i - 1].text == "\f") story.erase(story.begin() + static_cast<long>(i - 1));
    return trimmed;
}

std::string WriteRtf(const DocumentData& original) {
    const DocumentData doc = WithoutTrailingPageBreaks(original);
    float width = 0, height = 0;
    word::PaperSizePoints(doc.paperSize, width, height);
    // A monospaced font a Linux desktop has (the Noto CJK fonts), with the
    // Windows font the reports were laid out for as its alternative: both
    // have half-width Latin letters and digits, which the column widths
    // count on.
    std::string out =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset134 Noto Sans Mono CJK SC"
        "{\\*\\falt SimSun};}}\n";
    out += FormatText(
        "\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt1440\\margb1440\\deftab420"
        "\\sectd\\pgwsxn%d\\pghsxn%d\\marglsxn%d\\margrsxn%d\\margtsxn1440\\margbsxn1440\n",
        Twips(width), Twips(height), Twips(doc.leftMargin), Twips(doc.rightMargin), Twips(width),
        Twips(height), Twips(doc.leftMargin), Twips(doc.rightMargin));
    AppendStory(out, doc);
    out += "}\n";
    return out;
}

}  // namespace vemo
