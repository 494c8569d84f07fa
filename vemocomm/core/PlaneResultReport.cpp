#include "vemocomm/core/PlaneResultReport.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <tuple>

#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/ReportText.h"
#include "vemowin/data/SplitString.h"

namespace vemo::comm {
namespace {

const std::string kIndent(10, ' ');

const char* const kObsSeparator = "┠────┼────┼───────┼────┼───────┼────┨\n";
const char* const kObsBottom = "┗━━━━┷━━━━┷━━━━━━━┷━━━━┷━━━━━━━┷━━━━┛\n\n\f\n";
const char* const kCoordSeparator = "┠───────┼────┼──────┼──────┼───┼───┼───┨\n";
const char* const kCoordBottom = "┗━━━━━━━┷━━━━┷━━━━━━┷━━━━━━┷━━━┷━━━┷━━━┛\n\n\f\n";
const char* const kSideSeparator = "┠────┼────┼──────┼───┼──────┼────┼──────┨\n";
const char* const kSideBottom = "┗━━━━┷━━━━┷━━━━━━┷━━━┷━━━━━━┷━━━━┷━━━━━━┛\n\n\f\n";

// The label a summary line starts with: its text up to the first ':' or '=',
// where the adjustment writes the value. A title such as
// "Freeway控制网总体信息" and the rows of the tables carry none.
std::string_view LabelOf(std::string_view line) {
    const size_t end = line.find_first_of(":=");
    return end == std::string_view::npos ? std::string_view() : line.substr(0, end);
}

// True when the line's label begins with the Chinese key or with one of the
// English leads, word for word: "已知点数:", "Known Point Number =",
// "Post     M0c =", "   Direction Observation Number =". A network named
// KnownNet or Freeway, or "[Ri] Of Direction Observation =" of the variance
// components, matches nothing.
bool HasLabel(const std::string& line, const char* chineseKey,
              std::initializer_list<const char*> englishLeads) {
    const std::vector<std::string> label = BlankFields(LabelOf(line));
    auto beginsWith = [&](const char* lead) {
        const std::vector<std::string> words = BlankFields(lead);
        return label.size() >= words.size() &&
               std::equal(words.begin(), words.end(), label.begin());
    };
    if (beginsWith(chineseKey)) return true;
    for (const char* lead : englishLeads)
        if (beginsWith(lead)) return true;
    return false;
}

// The largest count a result file states (points, observations, conditions);
// two of them still add up within a long.
constexpr long kMaxCount = std::numeric_limits<int>::max();

// A count field "   3          未知点数": its first word, a whole number of
// 0 to kMaxCount; a missing or empty field counts 0.
bool CountOf(const std::vector<std::string>& fields, size_t i, long& count) {
    count = 0;
    const std::string word = FieldOr(BlankFields(FieldOr(fields, i)), 0);
    return word.empty() || ParseWholeNumber(word, 0, kMaxCount, count);
}

// Fields 2 and 3 of a count line as whole numbers, split at ':' when the
// line holds the Chinese key and at '=' otherwise; false when one is no count.
bool Counts(const std::string& line, const char* chineseKey, std::pair<long, long>& counts) {
    std::vector<std::string> fields;
    SplitString(line, fields, Contains(line, chineseKey) ? ':' : '=');
    return CountOf(fields, 1, counts.first) && CountOf(fields, 2, counts.second);
}

// The value of a stored summary line ("先验单位权中误差:2.00", "Free degree = 12"):
// true when its first word after the label is a finite number, or it has none.
bool SummaryValueIsNumber(const std::string& line) {
    const size_t at = line.find_first_of(":=");
    const std::string word = FieldOr(BlankFields(std::string_view(line).substr(at + 1)), 0);
    double value = 0.0;
    return word.empty() || ParseFiniteNumber(word, value);
}

// S/MS is read as a long: the fraction dropped, as the C library's integer
// reading would, and no value beyond a long's range.
constexpr double kMaxRelativePrecision = 9.2e18;

void ShowBadLine(const std::string& ou2Path, int line) {
    ShowMessage(FormatText("平差结果文件：%s第%d行的数值无效，未生成报表！", ou2Path.c_str(), line),
                kPlaneReportCaption, MsgIcon::Warning);
}

}  // namespace

std::optional<std::string> CPlaneResultReport::CreateReport(const std::string& ou2Path) {
    const std::string base = DirectoryOf(ou2Path) + TitleOf(ou2Path);
    if (!FileExists(ou2Path)) {
        ShowMessage("平差结果文件：" + ou2Path + "不存在！", kPlaneReportCaption);
        return std::nullopt;
    }
    // Read only: printing a result never needs to write it.
    if (!m_in.Open(ou2Path)) {
        // A line too long for a result file, or holding a NUL byte, is a bad line.
        if (m_in.BadLine())
            ShowBadLine(ou2Path, m_in.BadLine());
        else
            ShowOpenFileError(ou2Path);
        return std::nullopt;
    }
    const std::string rt2 = base + ".rt2";
    const std::string cv2 = FindFileAnyCase(base + ".cv2");
    const std::string nm2 = FindFileAnyCase(base + ".nm2");
    // Asked before the report is opened, so No leaves an earlier report as it was.
    if (!FileExists(cv2)) {
        if (ShowMessage("封面文件:" + cv2 + "不存在，将不生成封面文件，继续？", kPlaneReportCaption,
                        MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return std::nullopt;
    } else {
        int badLine = 0;
        if (!ReadCoverLines(cv2, m_cover, badLine)) {
            if (badLine)
                ShowMessage(FileLineErrorText(cv2, badLine), kPlaneReportCaption, MsgIcon::Warning);
            else
                ShowOpenFileError(cv2);
            return std::nullopt;
        }
    }
    // A names file that cannot be read would leave the report without names.
    if (int badLine = 0;
        FileExists(nm2) && !ReadTextLines(nm2, m_names, kMaxDataLineBytes, &badLine)) {
        if (badLine)
            ShowMessage(FileLineErrorText(nm2, badLine), kPlaneReportCaption, MsgIcon::Warning);
        else
            ShowOpenFileError(nm2);
        return std::nullopt;
    }
    if (!m_out.Open(rt2)) {
        ShowOpenFileError(rt2);
        return std::nullopt;
    }
    if (!FileExists(nm2)) ShowMessage("点名文件:" + nm2 + "不存在！", kPlaneReportCaption);

    WriteCover();
    if (!WriteSummary() || !WriteTables()) {
        m_out.Discard();
        ShowBadLine(ou2Path, m_badLine);
        return std::nullopt;
    }
    if (!m_out.Close()) {
        ShowMessage(CloseFailureText(m_out, "打开文件:" + rt2 + "出错！"), kCommTitle,
                    MsgIcon::Warning);
        return std::nullopt;
    }
    ShowMessage("处理完毕,已生成表格文件:" + rt2, kPlaneReportCaption);
    return rt2;
}

std::string CPlaneResultReport::Cover(size_t i) const {
    return i < m_cover.size() ? m_cover[i] : std::string();
}

void CPlaneResultReport::WriteCover() {
    const std::string indent37(37, ' ');
    m_out.Write(indent37 + "平面控制网平差成果表\n" + indent37 + "━━━━━━━━━━ \n\n");
    const char* labels[] = {
        "网名:", "等级:", "测量单位:", "测量时间:", "测量人员:", "仪器:", "平差参考系:"};
    for (size_t i = 0; i < 7; ++i) m_out.Write(kIndent + labels[i] + Cover(i) + "\n \n");
    m_out.Write(kIndent + PadRight("中央子午线:" + Cover(7), 29) + "投影高程面:" + Cover(8) +
                "\n\n");
}

bool CPlaneResultReport::WriteSummary() {
    std::string prior, posterior, redundancy, conditions, azimuths, sides;
    const std::vector<std::string>& lines = m_in.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        m_badLine = static_cast<int>(i) + 1;
        std::pair<long, long> counts;
        for (auto [stored, chineseKey, englishKey] :
             {std::tuple(&prior, "先验单位权中误差", "Previous"),
              std::tuple(&posterior, "后验单位权中误差", "Post"),
              std::tuple(&redundancy, "多余观测值总数", "Free")}) {
            if (!HasLabel(line, chineseKey, {englishKey})) continue;
            if (!SummaryValueIsNumber(line)) return false;
            *stored = Trim(line);
        }
        if (HasLabel(line, "已知点数", {"Known"})) {
            if (!Counts(line, "已知点数", counts)) return false;
            auto [known, unknown] = counts;
            m_out.Write(kIndent + "平差类型:约束平差\n \n" + kIndent + "网型:" + Cover(9) + "\n\n");
            m_out.Write(kIndent + PadRight(FormatText("总点数:%ld", known + unknown), 29) +
                        FormatText("已知点数:%ld", known) + "\n \n");
        }
        if (HasLabel(line, "方向角数", {"Azimuth"})) {
            if (!Counts(line, "方向角数", counts)) return false;
            auto [azimuth, side] = counts;
            conditions = FormatText("条件总数:%ld", azimuth + side);
            azimuths = FormatText("方位角条件:%ld", azimuth);
            sides = FormatText("边长条件:%ld", side);
        }
        if (HasLabel(line, "方向观测值数", {"Observation", "Direction Observation"})) {
            if (!Counts(line, "方向观测值数", counts)) return false;
            auto [directions, distances] = counts;
            m_out.Write(kIndent +
                        PadRight(FormatText("观测值总数:%ld", directions + distances), 29) +
                        PadRight(FormatText("方向数:%ld", directions), 32) +
                        FormatText("测边数:%ld", distances) + "\n");
        }
    }
    m_badLine = 0;
    m_out.Write(kIndent + PadRight(conditions, 29) + PadRight(azimuths, 32) + sides + "\n");
    m_out.Write(kIndent + redundancy + "\n" + kIndent + prior + "\n" + kIndent + posterior +
                "\n \n\n\f");
    return true;
}

bool CPlaneResultReport::WriteTables() {
    WriteCoordinateTableHeader();
    SeekSection(m_in, {"平差坐标及其精度", "COORDINATES"});
    if (!WriteCoordinateTable()) return false;
    WriteSideAzimuthTableHeader();
    SeekSection(m_in, {"网点间边长、方位角及其相对精度", "RELATIVE"});
    if (!WriteSideAzimuthTable()) return false;
    WriteDirectionTableHeader();
    SeekSection(m_in, {"方向平差结果", "DIRECTIONS"});
    if (!WriteDirectionTable()) return false;
    WriteDistanceTableHeader();
    SeekSection(m_in, {"距离平差结果", "SIDE"});
    return WriteDistanceTable();
}

namespace {

// A page head: a blank line, two title lines, a line of one blank, and the
// five lines of the box head, each indented by 5 blanks.
std::string PageHead(int titleIndent, const char* title, const char* rule,
                     std::initializer_list<const char*> box) {
    const std::string indent(static_cast<size_t>(titleIndent), ' ');
    std::string head = "\n" + indent + title + indent + rule + " \n";
    for (const char* line : box) head += std::string(5, ' ') + line;
    return head;
}

const char* const kObsTop = "┏━━━━┯━━━━┯━━━━━━━┯━━━━┯━━━━━━━┯━━━━┓\n";
const char* const kObsRule = "┃────┼────┼───────┼────┼───────┼────┨\n";
const char* const kObsHeadEnd = "┣━━━━┿━━━━┿━━━━━━━┿━━━━┿━━━━━━━┿━━━━┫\n";

}  // namespace

void CPlaneResultReport::WriteDirectionTableHeader() {
    m_out.Write(PageHead(
        13, "                   方向观测值平差成果表 \n",
        "                   -------------------- \n",
        {kObsTop, "┃测站点号│照准点号│ 方向观测值   │ 改正数 │ 方向平差值   │ 中误差 ┃\n", kObsRule,
         "┃   Nc   │   Nz   │  (度.分秒)   │  (秒)  │  (度.分秒)   │ ml(秒) ┃\n", kObsHeadEnd}));
}

void CPlaneResultReport::WriteDistanceTableHeader() {
    m_out.Write(PageHead(
        17, "                边长观测值平差成果表 \n", "                --------------------\n",
        {kObsTop, "┃测站点号│照准点号│  边长观测值  │ 改正数 │  边长平差值  │ 中误差 ┃\n", kObsRule,
         "┃   Nc   │   Nz   │     (米)     │ (厘米) │     (米)     │ (厘米) ┃\n", kObsHeadEnd}));
}

void CPlaneResultReport::WriteCoordinateTableHeader() {
    m_out.Write(
        PageHead(13, "                      坐标和点位精度成果表\n",
                 "                      --------------------\n",
                 {"┏━━━━━━━┯━━━━┯━━━━━━━━━━━━━┯━━━━━━━━━━━┓\n",
                  "┃              │        │        坐 标 (米)        │     点位误差(厘米)   ┃\n",
                  "┃    点  名    │ 点  号 ├──────┬──────┼───┬───┬───┨\n",
                  "┃              │        │     X      │      Y     │  Mx  │  MY  │  Mp  ┃\n",
                  "┣━━━━━━━┿━━━━┿━━━━━━┿━━━━━━┿━━━┿━━━┿━━━┫\n"}));
}

void CPlaneResultReport::WriteSideAzimuthTableHeader() {
    m_out.Write(
        PageHead(7, "                        边长方位角和相对精度成果表 \n",
                 "                        --------------------------\n",
                 {"┏━━━━┯━━━━┯━━━━━━┯━━━┯━━━━━━┯━━━━┯━━━━━━┓\n",
                  "┃        │        │   方位角   │中误差│   边  长   │中误差  │ 相对中误差 ┃\n",
                  "┃ 起  点 │ 终  点 ├──────┼───┼──────┼────┼──────┨\n",
                  "┃        │        │ A(度.分秒) │Ma(秒)│    S(米)   │Ms(厘米)│   S/Ms     ┃\n",
                  "┣━━━━┿━━━━┿━━━━━━┿━━━┿━━━━━━┿━━━━┿━━━━━━┫\n"}));
}

template <typename FormatRow>
bool CPlaneResultReport::WriteTable(const char* stop, const char* separator, const char* bottom,
                                    void (CPlaneResultReport::*head)(), FormatRow formatRow) {
    CTablePager table(m_out, 5, separator, bottom, [this, head] { (this->*head)(); });
    std::string line;
    while (m_in.ReadLine(line) && !Contains(line, stop)) {
        const std::vector<std::string> fields = BlankFields(line);
        CFieldNumbers numbers(fields);
        const std::string row = formatRow(fields, numbers);
        if (!numbers.Ok()) {
            m_badLine = m_in.LineNumber();
            return false;
        }
        table.Row(row);
    }
    table.End();
    return true;
}

bool CPlaneResultReport::WriteDirectionTable() {
    return WriteTable("----------", kObsSeparator, kObsBottom,
                      &CPlaneResultReport::WriteDirectionTableHeader, [](const auto& f, auto& n) {
                          return FormatText(
                              "┃%7s │%7s │  %9.5lf   │ %5.2f  │  %9.5lf   │ %5.2f  ┃\n",
                              FieldOr(f, 0).c_str(), FieldOr(f, 1).c_str(), n(3), n(5), n(6), n(4));
                      });
}

bool CPlaneResultReport::WriteDistanceTable() {
    return WriteTable("------", kObsSeparator, kObsBottom,
                      &CPlaneResultReport::WriteDistanceTableHeader, [](const auto& f, auto& n) {
                          return FormatText("┃%8s│%8s│  %10.4lf  │%8.2f│  %10.4lf  │ %5.2f  ┃\n",
                                            FieldOr(f, 0).c_str(), FieldOr(f, 1).c_str(), n(3),
                                            n(5), n(6), n(4));
                      });
}

bool CPlaneResultReport::WriteCoordinateTable() {
    return WriteTable(
        "------", kCoordSeparator, kCoordBottom, &CPlaneResultReport::WriteCoordinateTableHeader,
        [this](const auto& f, auto& n) {
            const std::string label = FieldOr(f, 0);
            return FormatText("┃ %12s │%7s │%11.4lf │%11.4lf │%5.2f │%5.2f │%5.2f ┃\n",
                              NameOf(label).c_str(), label.c_str(), n(1), n(2), n(3), n(4), n(5));
        });
}

bool CPlaneResultReport::WriteSideAzimuthTable() {
    return WriteTable("------", kSideSeparator, kSideBottom,
                      &CPlaneResultReport::WriteSideAzimuthTableHeader, [](const auto& f, auto& n) {
                          return FormatText(
                              "┃%7s │%7s │ %9.5lf  │%5.2f │ %10.4lf │ %5.2f  │  %7ld   ┃\n",
                              FieldOr(f, 0).c_str(), FieldOr(f, 1).c_str(), n(2), n(3), n(4), n(5),
                              static_cast<long>(n(6, kMaxRelativePrecision)));
                      });
}

std::string CPlaneResultReport::NameOf(const std::string& label) const {
    // The first field must be the label itself: A1 never takes A12's name.
    for (const std::string& line : m_names) {
        std::vector<std::string> fields = BlankFields(line);
        if (fields.size() < 2 || fields[0] != label) continue;
        return fields[1].substr(0, fields[1].find(','));
    }
    return label;
}

}  // namespace vemo::comm
