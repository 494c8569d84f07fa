/*
 * Turns a plane adjustment result file into a document made of a cover and four tables.
 * CreateReport reads the summary figures first, because the cover prints them and the tables use
 * them as row counts. The steps share one reader and each moves its position, so every section
 * lookup starts with Rewind and does not depend on where the last one stopped. Rows are split into
 * words, put into cell order where needed, and handed to AppendTable behind two heading rows.
 */
#include "vemowin/report/PlaneResultReport.h"

#include <limits>

#include "platform/LineScanner.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// The text right behind label in line, or nothing when the label is absent.
std::optional<CLineScanner> After(const std::string& line, std::string_view label) {
    size_t at = line.find(label);
    if (at == std::string::npos) return std::nullopt;
    return CLineScanner(std::string_view(line).substr(at + label.size()));
}

// A missing label leaves value as it was, which is how summary fields keep their initial 0. The
// search starts at the front of the line, so several values can be read from one line in either
// order.
template <typename T>
void ReadValue(const std::string& line, std::string_view label, T& value) {
    auto scan = After(line, label);
    if (!scan) return;
    if constexpr (std::is_same_v<T, int>)
        scan->Int(value);
    else if constexpr (std::is_same_v<T, float>)
        scan->Float(value);
    else
        scan->Double(value);
}

// An index may repeat or be left out: the words a b c with order 0, 0, 2 give a a c. Every index
// must be below words.size(), since the access is unchecked.
std::vector<std::string> Pick(const std::vector<std::string>& words,
                              std::initializer_list<int> order) {
    std::vector<std::string> cells;
    for (int i : order) cells.push_back(words[i]);
    return cells;
}

}  // namespace

// CreateReport fills this by position, so the field order must match its two brace lists. Progress
// takes a band of twenty steps from firstProgress: 50 to 69 for directions, 70 to 89 for
// distances.
struct CWordPlaneResultReport::ObservationTable {
    int firstProgress;  // 50 for directions, 70 for distances
    const char* stepText;
    const char* title;
    const char* head1;
    const char* head2;
    const char* section;
};

PlaneResultSummary CWordPlaneResultReport::ReadSummary(CResultLines& ou2) {
    PlaneResultSummary s;
    std::string line;
    ou2.Rewind();
    if (ou2.Find("网点间边长、方位角及其相对精度")) {
        ou2.Skip(3);
        // Reads the whole table just to count its rows; WriteSideTable later passes the count to
        // TableRows and divides by it for progress.
        s.sideCount = static_cast<int>(ou2.TableRows(std::numeric_limits<size_t>::max()).size());
    }
    ou2.Rewind();
    if (ou2.Find("单位权中误差和改正数带权平方和")) {
        ou2.Skip(1);
        ou2.Read(line);
        ReadValue(line, "先验单位权中误差:", s.priorUnitWeight);
        ou2.Read(line);
        ReadValue(line, "后验单位权中误差:", s.posteriorUnitWeight);
        ou2.Read(line);
        ReadValue(line, "多余观测值总数:", s.redundancy);
    }
    ou2.Rewind();
    if (ou2.Find("控制网总体信息")) {
        ou2.Skip(1);
        ou2.Read(line);
        int unknown = 0;
        ReadValue(line, "已知点数:", s.knownPoints);
        ReadValue(line, "未知点数:", unknown);
        s.totalPoints = unknown + s.knownPoints;
        ou2.Read(line);
        ReadValue(line, "方向角数:", s.azimuthConditions);
        ReadValue(line, "固定边数:", s.sideConditions);
        ou2.Read(line);
        ReadValue(line, "方向观测值数:", s.directionCount);
        ReadValue(line, "边长观测值数:", s.distanceCount);
        ou2.Read(line);
        ReadValue(line, "方向观测先验精度:", s.directionPrecision);
        // Two numbers share this label: from 2.00,3.00 A becomes 2 and B becomes 3. Without the
        // comma B stays 0.
        if (auto scan = After(line, "边长观测先验精度(A,B):")) {
            char comma = 0;
            if (scan->Float(s.distanceA) && scan->Char(comma) && comma == ',')
                scan->Float(s.distanceB);
        }
    }
    return s;
}

std::optional<std::string> CWordPlaneResultReport::CreateReport(const std::string& ou2Path) {
    ShowProgress(0, "正在打开文件,初始化......");
    std::optional<CResultLines> file = OpenResultFile(
        ou2Path, "平差坐标及其精度",
        FormatText("文件%s不是平面网平差结果文件(没有\"平差坐标及其精度\"一节)!", ou2Path.c_str()));
    if (!file) return std::nullopt;
    CResultLines& ou2 = *file;
    ShowProgress(1);
    PlaneResultSummary s = ReadSummary(ou2);
    for (int p = 2; p <= 5; ++p) ShowProgress(p);

    // The lambda holds references to s and ou2, so it has to run before this method returns.
    return BuildAndHandOver(ou2Path, "_rt2.doc", [&] {
        WriteCover(s);
        WriteCoordinateTable(ou2, s);
        WriteSideTable(ou2, s);
        WriteObservationTable(
            ou2,
            {50, "正在生成方向观测值平差成果表......", "\f方向观测值及其平差成果表\n",
             "测站点号|照准点号|方向观测值|改正数|方向平差值|中误差",
             "Nc|Nz|(度.分秒)|(秒)|(度.分秒)|ml(秒)", "方向平差结果"},
            s.directionCount);
        WriteObservationTable(
            ou2,
            {70, "正在生成边长观测值平差成果表......", "\f边长观测值及其平差成果表\n",
             "测站点号|照准点号|边长观测值|改正数|边长平差值|中误差",
             "Nc|Nz|(米)|(厘米)|(米)|(厘米)", "距离平差结果"},
            s.distanceCount);
    });
}

// The observation and condition totals are summed here, not read: 120 directions and 45 distances
// print as 165 observations. The zero coordinate offsets and the adjustment type are fixed text,
// whatever the file holds.
void CWordPlaneResultReport::WriteCover(const PlaneResultSummary& s) {
    ShowProgress(6, "正在生成封面......");
    Append("平面控制网平差成果表\n总体信息\n");
    FormatTitle(20.0f);
    ShowProgress(7);
    for (const char* label :
         {"网名", "等级", "测量单位", "测量时间", "测量人员", "仪器", "平差参考系"})
        Append(FormatText("\t\t%s:\n", label));
    ShowProgress(8);
    Append("\t\t中央子午线:\t\t\t\t\t投影高程面:\n");
    Append("\t\tX坐标加常数:  0.000公里\t\tY坐标加常数:  0.000公里\n");
    Append("\t\t平差类型:约束平差\n");
    Append("\t\t网型:\n");
    ShowProgress(9);
    Append(FormatText("\t\t总点数:%d\t\t\t\t\t已知点数:%d\n", s.totalPoints, s.knownPoints));
    Append(FormatText("\t\t观测值总数:%d\t\t\t\t方向观测值数:%d\t\t\t\t边长观测值数:%d\n",
                      s.directionCount + s.distanceCount, s.directionCount, s.distanceCount));
    Append(FormatText("\t\t条件总数:%d\t\t\t\t\t方位角条件数:%d\t\t\t\t边长条件数:%d\n",
                      s.azimuthConditions + s.sideConditions, s.azimuthConditions,
                      s.sideConditions));
    Append(FormatText("\t\t多余观测值总数:%d\n", s.redundancy));
    Append(FormatText("\t\t先验单位权中误差:%.2f\t\t\t后验单位权中误差:%.2f\n", s.priorUnitWeight,
                      s.posteriorUnitWeight));
    Append(FormatText("\t\t方向观测先验精度:%.2f\t\t\t边长观测先验精度(A,B):%.2f,%.2f\n",
                      s.directionPrecision, s.distanceA, s.distanceB));
    // Ends the cover page, which is why the coordinate title has no form feed of its own while the
    // later section titles start with one.
    Append("\f");
}

void CWordPlaneResultReport::WriteSectionTitle(const char* title) {
    MoveToEnd();
    Append(title);
    FormatTitle(15.0f);
    Append("\n");
}

void CWordPlaneResultReport::WriteCoordinateTable(CResultLines& ou2, const PlaneResultSummary& s) {
    ShowProgress(10, "正在生成坐标和点位精度成果表......");
    WriteSectionTitle("坐标平差值及其精度成果表\n");
    ShowProgress(11);
    std::vector<std::string> rows = {"点  名|点  号|||||\n", "||X|Y|Mx|My|Mp\n"};
    ShowProgress(12);
    ou2.Rewind();
    ou2.Find("平差坐标及其精度");
    ou2.Skip(3);
    ShowProgress(13);
    std::vector<std::string> lines = ou2.TableRows(std::max(s.totalPoints, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first word fills both the name and the number column, so six words make seven cells.
        rows.push_back(JoinCells(Pick(Words(lines[i], 6), {0, 0, 1, 2, 3, 4, 5})));
        // Multiplying before the integer division keeps the steps: with 20 points, row index 19
        // gives 190 / 20 + 14 = 23.
        ShowProgress(static_cast<int>(i) * 10 / s.totalPoints + 14);
    }
    CWordTable table = AppendTable(rows, 7);
    ShowProgress(28);
    float w = table.Cell(1, 1).GetWidth();
    table.Cell(1, 1).GetColumn().SetWidth(1.4f * w);
    table.Cell(1, 2).GetColumn().SetWidth(0.93333334f * w);
    ShowProgress(29);
    // Merging goes from right to left, so the column numbers of the later calls hold even if a
    // merge renumbers the cells to its right.
    MergeHeading(table, 1, 5, 1, 6, "点位误差(厘米)");
    MergeHeading(table, 1, 3, 1, 4, "坐 标 (米)");
    MergeHeading(table, 1, 2, 2, 2, "点  号");
    MergeHeading(table, 1, 1, 2, 1, "点  名");
}

void CWordPlaneResultReport::WriteSideTable(CResultLines& ou2, const PlaneResultSummary& s) {
    ShowProgress(30, "正在生成边长方位角和相对精度成果表......");
    WriteSectionTitle("\f方位角边长平差值及其精度成果表\n");
    ShowProgress(31);
    std::vector<std::string> rows = {"点  名|点  号|方位角|中误差|边  长|中误差|相对中误差\n",
                                     "||A(度.分秒)|Ma(秒)|S(米)|Ms(厘米)|S/Ms\n"};
    ShowProgress(32);
    ou2.Rewind();
    ou2.Find("网点间边长、方位角及其相对精度");
    ou2.Skip(3);
    ShowProgress(33);
    std::vector<std::string> lines = ou2.TableRows(s.sideCount);
    for (size_t i = 0; i < lines.size(); ++i) {
        rows.push_back(JoinCells(Words(lines[i], 7)));
        ShowProgress(static_cast<int>(i) * 10 / s.sideCount + 33);
    }
    CWordTable table = AppendTable(rows, 7);
    ShowProgress(48);
    MergeHeading(table, 1, 2, 2, 2, "终  点");
    MergeHeading(table, 1, 1, 2, 1, "起  点");
    ShowProgress(49);
    // Read once before any width changes, so that all factors apply to the same width. The six
    // factors add up to 6 and column 6 is left alone, so columns that start equal keep their total
    // width.
    float w = table.Cell(1, 1).GetWidth();
    for (auto [column, factor] :
         {std::pair{1, 0.8f}, {2, 0.8f}, {7, 1.2f}, {3, 1.2f}, {4, 0.8f}, {5, 1.2f}})
        table.Cell(1, column).GetColumn().SetWidth(factor * w);
}

void CWordPlaneResultReport::WriteObservationTable(CResultLines& ou2, const ObservationTable& t,
                                                   int count) {
    ShowProgress(t.firstProgress, t.stepText);
    WriteSectionTitle(t.title);
    ShowProgress(t.firstProgress + 1);
    std::vector<std::string> rows = {std::string(t.head1) + "\n", std::string(t.head2) + "\n"};
    ShowProgress(t.firstProgress + 2);
    ou2.Rewind();
    ou2.Find(t.section);
    ou2.Skip(3);
    ShowProgress(t.firstProgress + 3);
    std::vector<std::string> lines = ou2.TableRows(std::max(count, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Word 2 is dropped and word 4 moves to the end, under the 中误差 heading: a b c d e f g
        // becomes a b d f g e.
        rows.push_back(JoinCells(Pick(Words(lines[i], 7), {0, 1, 3, 5, 6, 4})));
        ShowProgress(static_cast<int>(i) * 10 / count + t.firstProgress + 3);
    }
    AppendTable(rows, 6);
    ShowProgress(t.firstProgress + 19);
}

}  // namespace vemo
