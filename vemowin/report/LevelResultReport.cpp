/*
 * Reads a levelling adjustment's result text and lays it out as a cover, a table of height
 * differences and a table of adjusted heights. The readers share one line cursor, but each rewinds
 * it, finds its section title and skips a fixed number of lines, so none depends on where the one
 * before stopped. The summary has to be read first: its values fill the cover, its point count
 * bounds the height table, and its section count scales the progress of the difference table.
 */
#include "vemowin/report/LevelResultReport.h"

#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Reads the number directly behind key, as an int or a double by the type of value. A line without
// the key leaves value untouched, which lets the summary's defaults stand.
template <typename T>
void ReadKey(const std::string& line, std::string_view key, T& value) {
    size_t at = line.find(key);
    if (at == std::string::npos) return;
    CLineScanner scan(std::string_view(line).substr(at + key.size()));
    if constexpr (std::is_same_v<T, int>)
        scan.Int(value);
    else
        scan.Double(value);
}

}  // namespace

LevelResultSummary CWordLevelResultReport::ReadSummary(CResultLines& ou1) {
    LevelResultSummary s;
    std::string line;
    ou1.Rewind();
    ou1.Find("单位权中误差和PVV");
    ou1.Skip(2);
    ou1.Read(line);
    ReadKey(line, "自由度=", s.degreesOfFreedom);
    ou1.Read(line);
    ReadKey(line, "单位权=", s.unitWeightError);
    ou1.Skip(1);
    ou1.Read(line);
    ReadKey(line, "总点数=", s.pointCount);
    ou1.Read(line);
    ReadKey(line, "测段数=", s.sectionCount);
    return s;
}

std::string CWordLevelResultReport::ObservedDifference(const std::string& adjusted,
                                                       const std::string& correction,
                                                       int decimals) {
    double dh = 0, v = 0;  // metres, millimetres
    // The correction was added to the observation, so it is taken off again after conversion to
    // metres: 1.2345 m with 1.5 mm gives 1.2330 at four decimals. If either text is not a number
    // the result is empty, and so is the table cell.
    if (!CLineScanner(adjusted).Double(dh) || !CLineScanner(correction).Double(v)) return {};
    return FormatText("%.*f", decimals, dh - v * 0.001);
}

std::optional<std::string> CWordLevelResultReport::CreateReport(const std::string& ou1Path) {
    ShowProgress(0, "正在打开文件,初始化......");
    // The free network adjustment writes its results in English; this
    // report reads the layout of the constrained adjustment only.
    std::optional<CResultLines> file = OpenResultFile(
        ou1Path, "平差后高程值",
        FormatText("文件%s不是高程网约束平差结果文件(没有\"平差后高程值\"一节)，不能生成报表!",
                   ou1Path.c_str()));
    if (!file) return std::nullopt;
    CResultLines& ou1 = *file;
    ShowProgress(1);
    LevelResultSummary s = ReadSummary(ou1);
    for (int p = 2; p <= 4; ++p) ShowProgress(p);
    ShowProgress(5, "正在生成报表封面......");

    std::optional<std::string> saved;
    bool built = Guarded([&] {
        StartDocument();
        m_range.Collapse(kWordCollapseEnd);
        ShowProgress(6);
        WriteCover(s);
        WriteDifferenceTable(ou1, s);
        WriteHeightTable(ou1, s);
        ShowProgress(90, "正在保存文件");
        saved = Save(ou1Path, "_rt1.doc");
    });
    // Two separate failures end here: the building was broken off, or it ran through but Save
    // returned no path.
    if (!built || !saved) {
        ShowProgress(-1);
        return std::nullopt;
    }
    ShowProgress(99, "已保存,Word将退出!");
    ShowProgress(100, "完成!");
    ShowProgress(-1);
    HandOver(*saved);
    return saved;
}

// Four values come from the summary; the other labels are printed without one, to be filled in by
// hand.
void CWordLevelResultReport::WriteCover(const LevelResultSummary& s) {
    Append("高程控制网平差成果表\n\n");
    FormatTitle(20.0f);
    ShowProgress(7);
    Append("\t\t网名:\n");
    Append("\t\t等级:\n");
    Append("\t\t测量单位:\n");
    ShowProgress(7);
    Append("\t\t测量时间:\n");
    Append("\t\t测量人员:\n");
    Append("\t\t仪器:\n");
    ShowProgress(8);
    Append("\t\t平差参考系:\n");
    Append("\t\t平差类型:\n");
    Append(FormatText("\t\t总点数:%d\n", s.pointCount));
    Append(FormatText("\t\t高差观测值总数:%d\n", s.sectionCount));
    ShowProgress(9);
    Append(FormatText("\t\t多余观测数(自由度):%d\n", s.degreesOfFreedom));
    Append("\t\t先验每公里高程测量高差中误差:\n");
    Append(FormatText("\t\t后验每公里高程测量高差中误差:%f\n", s.unitWeightError));
    Append("\f");
}

void CWordLevelResultReport::WriteDifferenceTable(CResultLines& ou1, const LevelResultSummary& s) {
    ShowProgress(10, "正在生成高差观测值平差成果表......");
    m_range.Collapse(kWordCollapseEnd);
    Append("高差观测值及其平差成果表\n");
    FormatTitle(15.0f);
    Append("\n");
    ShowProgress(11);
    std::vector<std::string> rows = {"起  点|终  点|观测高差|改正数|平差值|精度|距离\n",
                                     "N1|N2|Dh(米)|Vh(毫米)|DH^(米)|Mh(毫米)|S(公里)\n"};
    ShowProgress(12);
    ou1.Rewind();
    ou1.Find("平差后高差值");
    ou1.Skip(3);
    ShowProgress(13);
    std::string line;
    // The section ends at its dashed line or at the end of the file, not at sectionCount, so a
    // wrong count distorts the progress but loses no rows.
    for (int k = 1; ou1.Read(line) && line.find("---") == std::string::npos; ++k) {
        std::vector<std::string> w = Words(line, 7);
        // The file has the adjusted difference before the correction, while the table shows
        // observed, correction, adjusted, hence w[4] ahead of w[3]. The line's first word is not
        // printed.
        rows.push_back(JoinCells(
            {w[1], w[2], ObservedDifference(w[3], w[4], m_nDecimalH), w[4], w[3], w[5], w[6]}));
        // Without a section count the rows are counted but not shown.
        if (s.sectionCount > 0) ShowProgress(k * 20 / s.sectionCount + 23);
    }
    AppendTable(rows, 7);
    ShowProgress(49);
}

void CWordLevelResultReport::WriteHeightTable(CResultLines& ou1, const LevelResultSummary& s) {
    ShowProgress(50, "正在生成高程平差值和精度成果表......");
    // Leaves the table just written, so that the form feed and the title go behind it.
    MoveToEnd();
    Append("\f高程平差值及其精度成果表\n");
    ShowProgress(51);
    FormatTitle(15.0f);
    Append("\n");
    ShowProgress(52);
    std::vector<std::string> rows = {"点 名|点 号|高  程 (米)|精度(毫米)|备  注\n"};
    ShowProgress(53);
    ou1.Rewind();
    ou1.Find("平差后高程值");
    ou1.Skip(3);
    ShowProgress(55);
    std::string line;
    // Here the point count decides how many lines are taken. With a count of 0 the body is
    // skipped, which also keeps the progress division from dividing by zero, and the table holds
    // just its heading.
    for (int k = 0; k < s.pointCount && ou1.Read(line); ++k) {
        std::vector<std::string> w = Words(line, 4);
        // The remarks cell is empty but has to be there, to give the row the five cells
        // AppendTable is told of.
        rows.push_back(JoinCells({w[1], w[1], w[2], w[3], ""}));
        ShowProgress(k * 20 / s.pointCount + 55);
    }
    AppendTable(rows, 5);
    ShowProgress(88);
}

}  // namespace vemo
