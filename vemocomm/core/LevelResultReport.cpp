/*
 * Builds a paged report from the text result of a levelling adjustment: a cover with summary
 * figures, a table of height differences and a table of heights. CreateReport opens and checks the
 * result, loads the cover and names files if they exist, and then opens the report. The three
 * parts are written in that order, reading from m_in and writing to m_out. A part that meets an
 * invalid number puts its line in m_badLine and returns false, whereupon the whole report is
 * discarded.
 */
#include "vemocomm/core/LevelResultReport.h"
#include "vemocomm/core/CommGlobals.h"

#include <algorithm>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/ReportText.h"
#include "vemowin/data/SplitString.h"

namespace vemo::comm {
namespace {

void Tell(const std::string& text) {
    ShowMessage(text, kLevelReportCaption, MsgIcon::Information);
}

const std::string kCoverIndent(20, ' ');
const char* const kCoverEntries[] = {
    "网名:", "等级:", "测量单位:", "测量时间:", "测量人员:", "仪器:", "平差参考系:", "平差类型:"};

// Both bottom borders end in a form feed, so closing a table page also moves on to a new sheet.
const char* const kDiffSeparator = "┠─────┼─────┼───────┼────┼───────┼────┼─────┨\n";
const char* const kDiffBottom = "┗━━━━━┷━━━━━┷━━━━━━━┷━━━━┷━━━━━━━┷━━━━┷━━━━━┛\n\n\f\n";
const char* const kHeightSeparator = "┠─────────┼─────┼───────┼─────┼─────────┨\n";
const char* const kHeightBottom = "┗━━━━━━━━━┷━━━━━┷━━━━━━━┷━━━━━┷━━━━━━━━━┛\n\n\f\n";

// The report is filled from the result layout of the free levelling
// adjustment; a file without its two sections (such as the constrained
// adjustment's Chinese layout) would give tables without a row.
bool HasEnglishLayout(const CTextReader& file) {
    // The flags stay set once found, so the two markers may stand on different lines and in either
    // order.
    bool measured = false, adjusted = false;
    for (const std::string& line : file.Lines()) {
        measured = measured || Contains(line, "MEASURING");
        adjusted = adjusted || Contains(line, "ADJUSTED  HEIGHT");
    }
    return measured && adjusted;
}

// The cover's value behind a key: the token at index, with the line end when
// it is the line's last (so an empty line follows it in the report). False
// when the token is there but is no finite number.
bool SummaryToken(const std::string& line, size_t index, std::string& value) {
    // In \"Free Degree 12\" the token at index 2 is the last one, so the value becomes \"12\" with
    // a line end. A line too short to have the token still succeeds, with an empty value.
    std::vector<std::string> tokens = BlankFields(line);
    double number = 0.0;
    if (!FieldNumber(tokens, index, number)) return false;
    value = index >= tokens.size() ? "" : tokens[index] + (index + 1 == tokens.size() ? "\n" : "");
    return true;
}

std::string BadLineText(const std::string& path, int line) {
    return FormatText("文件:%s第%d行的数值无效, 未生成报表!", path.c_str(), line);
}

}  // namespace

std::optional<std::string> CLevelResultReport::CreateReport(const std::string& path) {
    m_strDir = DirectoryOf(path);
    m_strName = TitleOf(path);
    if (!FileExists(path)) Tell(FormatText("文件:%s不存在!", path.c_str()));
    if (!m_in.Open(path)) {
        // A line too long for a result file, or holding a NUL byte, is a bad line.
        Tell(m_in.BadLine() ? BadLineText(path, m_in.BadLine())
                            : FormatText("打开文件:%s出错!", path.c_str()));
        return std::nullopt;
    }
    if (!HasEnglishLayout(m_in)) {
        Tell(
            FormatText("文件:%s不是能生成报表的高程网平差结果!\n"
                       "这里读高程自由网平差写出的英文格式结果(含\"MEASURING DATA OF HEIGHT "
                       "DIFFERENCE\"和\"ADJUSTED  HEIGHT\"两节);\n"
                       "高程网平差的中文格式结果请用主程序的 报表 > 平差结果 > 高程网。",
                       path.c_str()));
        return std::nullopt;
    }
    const std::string base = m_strDir + m_strName;
    const std::string rt1 = base + ".rt1";
    const std::string cv1 = FindFileAnyCase(base + ".cv1");
    const std::string nm1 = FindFileAnyCase(base + ".nm1");
    // Asked before the report is opened, so No leaves an earlier report as it was.
    const bool bCover = FileExists(cv1);
    // Declining ends the job without a report; accepting goes on with the cover's labels left
    // blank.
    if (!bCover &&
        ShowMessage(FormatText("封面文件:%s不存在, 将不生成封面, 继续？", cv1.c_str()),
                    kLevelReportCaption, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return std::nullopt;
    std::vector<std::string> cover;
    // A badLine still at 0 means that the file as a whole could not be read, any other value names
    // the line at fault. Without a cover file bCover stops the test and the vector stays empty.
    if (int badLine = 0; bCover && !ReadCoverLines(cv1, cover, badLine)) {
        Tell(badLine ? FileLineErrorText(cv1, badLine)
                     : FormatText("打开文件:%s出错!", cv1.c_str()));
        return std::nullopt;
    }
    // A names file that cannot be read would leave the report without names.
    if (int badLine = 0;
        FileExists(nm1) && !ReadTextLines(nm1, m_names, kMaxDataLineBytes, &badLine)) {
        Tell(badLine ? FileLineErrorText(nm1, badLine)
                     : FormatText("打开文件:%s出错!", nm1.c_str()));
        return std::nullopt;
    }
    if (!m_out.Open(rt1)) {
        Tell(CloseFailureText(m_out, FormatText("打开文件:%s出错!", rt1.c_str())));
        return std::nullopt;
    }
    if (!FileExists(nm1)) Tell(FormatText("点名文件:%s不存在!", nm1.c_str()));

    // The first part to fail keeps the later ones from running, so m_badLine still holds its line
    // when the message is built. Discard comes first, so that no half-written report is kept.
    if (!WriteCover(bCover ? &cover : nullptr) || !WriteHeightDiffTable() || !WriteHeightTable()) {
        m_out.Discard();
        Tell(BadLineText(path, m_badLine));
        return std::nullopt;
    }
    if (!m_out.Close()) {
        Tell(CloseFailureText(m_out, FormatText("打开文件:%s出错!", rt1.c_str())));
        return std::nullopt;
    }
    return rt1;
}

bool CLevelResultReport::WriteCover(const std::vector<std::string>* cover) {
    const std::string indent59(59, ' ');
    m_out.Write(indent59 + "高程控制网平差成果表\n" + indent59 + "━━━━━━━━━━ \n\n" + kCoverIndent);
    size_t line = 0;
    for (const char* entry : kCoverEntries) {
        std::string value;
        // Cover lines are matched to the labels by position. A file with fewer lines than labels,
        // or no cover at all, leaves the remaining labels without a value.
        if (cover && line < cover->size()) value = (*cover)[line];
        ++line;
        m_out.Write(entry + value + "\n \n");
        // The indent written here belongs to the next label. The last label skips it, because the
        // summary lines below bring their own; the index 7 has to follow if labels are added.
        if (entry != kCoverEntries[7]) m_out.Write(kCoverIndent);
    }
    std::string freeDegree, unitWeight, sections;
    const std::vector<std::string>& lines = m_in.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each entry holds a reference to the string it fills, so one loop serves all three keys.
        // If a key occurs again the later line wins, and a key never found leaves its string
        // empty, label included.
        const struct {
            const char* key;
            size_t token;
            const char* label;
            std::string& text;
        } entries[] = {{"Free Degree", 2, "多余观测数(自由度):", freeDegree},
                       {"Unit Weight", 2, "后验每公里高程测量高差中误差:", unitWeight},
                       {"Height Difference Number", 3, "高差观测值总数:", sections}};
        for (const auto& e : entries) {
            std::string value;
            if (!Contains(lines[i], e.key)) continue;
            if (!SummaryToken(lines[i], e.token, value)) {
                m_badLine = static_cast<int>(i) + 1;
                return false;
            }
            e.text = e.label + value;
        }
    }
    m_out.Write(kCoverIndent + sections + "\n" + kCoverIndent + freeDegree + "\n" + kCoverIndent +
                "先验每公里高程测量高差中误差:\n \n" + kCoverIndent + unitWeight + "\n \n \n\f\n");
    return true;
}

void CLevelResultReport::WriteHeightDiffTableHeader() {
    const std::string title(17, ' '), box(13, ' ');
    m_out.Write(title + "                                高差观测值平差成果表\n" + title +
                "                                --------------------\n \n");
    m_out.Write(
        box + "┏━━━━━┯━━━━━┯━━━━━━━┯━━━━┯━━━━━━━┯━━━━┯━━━━━┓\n" + box +
        "┃  起  点  │ 终  点   │   观测高差   │ 改正数 │    平差值    │  精度  │   距离   ┃\n" +
        box + kDiffSeparator + box +
        "┃    N1    │     N2   │    Dh(米)    │Vh(毫米)│    DH^(米)   │Mh(毫米)│  S(公里) ┃\n" +
        box + "┣━━━━━┿━━━━━┿━━━━━━━┿━━━━┿━━━━━━━┿━━━━┿━━━━━┫\n");
}

bool CLevelResultReport::WriteHeightDiffTable() {
    WriteHeightDiffTableHeader();
    // The measured rows and the adjusted rows are paired by position.
    CTextReader adjusted = m_in;
    // The copy has a reading position of its own, so two sections lying apart in the file can be
    // read in step.
    SeekSection(m_in, {"MEASURING"});
    SeekSection(adjusted, {"ADJUSTED  HEIGHT  DIFFERENCE"});
    // The first page head is written above by hand; the pager receives the same method to repeat
    // it on later pages.
    CTablePager table(m_out, 13, kDiffSeparator, kDiffBottom,
                      [this] { WriteHeightDiffTableHeader(); });
    std::string measuredLine, adjustedLine;
    bool haveMeasured = m_in.ReadLine(measuredLine);
    bool haveAdjusted = adjusted.ReadLine(adjustedLine);
    // The dashed line of either section ends the loop, as does the end of the file, so the shorter
    // section sets the number of rows.
    while (haveMeasured && !Contains(measuredLine, "------") && haveAdjusted &&
           !Contains(adjustedLine, "-------")) {
        std::vector<std::string> m = BlankFields(measuredLine), a = BlankFields(adjustedLine);
        CFieldNumbers measured(m), adjustedNumbers(a);
        const double dh = measured(3), length = measured(4);
        const double v = adjustedNumbers(4), adjustedDh = adjustedNumbers(3),
                     mdh = adjustedNumbers(5);
        // One test after all the conversions is enough, provided it comes before the row is
        // printed. If both lines are bad, the measured one is reported.
        if (!measured.Ok() || !adjustedNumbers.Ok()) {
            m_badLine = measured.Ok() ? adjusted.LineNumber() : m_in.LineNumber();
            return false;
        }
        table.Row(FormatText("┃%10s│%10s│%14.5lf│ %5.2lf  │%14.6lf│ %5.2f  │  %6.3f  ┃\n",
                             FieldOr(m, 1).c_str(), FieldOr(m, 2).c_str(), dh, v, adjustedDh, mdh,
                             length));
        haveMeasured = m_in.ReadLine(measuredLine);
        haveAdjusted = adjusted.ReadLine(adjustedLine);
    }
    table.End();
    return true;
}

void CLevelResultReport::WriteHeightTableHeader() {
    const std::string indent(14, ' ');
    m_out.Write(indent + "                            高程平差值和精度成果表\n" + indent +
                "                            ----------------------\n \n");
    m_out.Write(indent + "┏━━━━━━━━━┯━━━━━┯━━━━━━━┯━━━━━┯━━━━━━━━━┓\n" + indent +
                "┃      点 名       │   点 号  │  高  程 (米) │精度(毫米)│     备  注       ┃\n" +
                indent + "┣━━━━━━━━━┿━━━━━┿━━━━━━━┿━━━━━┿━━━━━━━━━┫\n");
}

std::string CLevelResultReport::DisplayName(const std::string& id) const {
    std::vector<std::string> fields;
    for (const std::string& line : m_names) {
        if (IsBlankLine(line)) continue;
        std::string text = line;
        // Commas count as blanks, so \"12,BM5\" gives the name BM5 for point 12. The first
        // matching line wins, letter case is ignored, and lines with fewer than two fields are
        // passed over; a point without a name shows its number.
        std::replace(text.begin(), text.end(), ',', ' ');
        if (SplitString(text, fields, ' ') >= 2 && ToUpperAscii(fields[0]) == ToUpperAscii(id))
            return fields[1];
    }
    return id;
}

bool CLevelResultReport::WriteHeightTable() {
    WriteHeightTableHeader();
    // The first "ADJUSTED  HEIGHT" is the title of the adjusted heights.
    SeekSection(m_in, {"ADJUSTED  HEIGHT"});
    CTablePager table(m_out, 14, kHeightSeparator, kHeightBottom,
                      [this] { WriteHeightTableHeader(); });
    std::string line;
    while (m_in.ReadLine(line) && !Contains(line, "------")) {
        std::vector<std::string> f = BlankFields(line);
        const std::string id = FieldOr(f, 1);
        CFieldNumbers n(f);
        // The row is formatted before the test because n(2) and n(3) are converted in this call;
        // Ok() asked earlier could not know of them. On failure the text is simply dropped.
        const std::string row =
            FormatText("┃   %12s   │%10s│%14.6lf│  %5.2f   │                  ┃\n",
                       DisplayName(id).c_str(), id.c_str(), n(2), n(3));
        if (!n.Ok()) {
            m_badLine = m_in.LineNumber();
            return false;
        }
        table.Row(row);
    }
    table.End();
    return true;
}

}  // namespace vemo::comm
