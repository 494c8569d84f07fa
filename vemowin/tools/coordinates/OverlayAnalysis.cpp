/*
 * Joins the coordinate sections of two adjustment reports by point name and writes the differences
 * as a table. The dialog's choice is settled first: OnOK trims the paths and derives the titles,
 * from which COverlayAnalysis forms the output name. RunOverlayAnalysis then calls ReadReports,
 * which fills both point lists through ReadAdjustedCoordinates, and WriteResult, which relies on
 * those lists. Parsing reports failures as OverlayError values; the calling methods turn them into
 * messages and return false, so their own callers need show nothing more.
 */
#include "vemowin/tools/coordinates/OverlayAnalysis.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/DataFile.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/coordinates/CoordinateInput.h"

namespace vemo {
namespace {

const char* ErrorText(OverlayError error) {
    switch (error) {
        case OverlayError::Unreadable:
            return "打开文件错!";
        case OverlayError::NotComparable:
            return "选择的文件不可比!";
        case OverlayError::TooFewPoints:
            return "点数不够!";
        case OverlayError::None:
            break;
    }
    return "";
}

void ShowError(OverlayError error, const std::string& path, int line = 0) {
    // None has no text of its own, so it is dropped before a box with only a path could appear.
    if (error == OverlayError::None) return;
    std::string text = std::string(ErrorText(error)) + "\n" + path;
    if (line > 0) text += "\n第" + std::to_string(line) + "行不是坐标行";
    ShowMessage(text, kAppTitle, MsgIcon::Information);
}

std::optional<std::string> BrowseReport(const std::string& startFolder) {
    const std::string start = startFolder.empty() ? CurrentFolder() : startFolder;
    return Platform().OpenFileDialog(
        "打开", {{"结果文件(*.ou2)", "*.ou2"}, {"所有文件(*.*)", "*.*"}}, start);
}

bool Browse(const std::string& startFolder, std::string& path, std::string& title) {
    auto chosen = BrowseReport(startFolder);
    // path and title are set only after both tests, so a cancelled dialog or a refused file keeps
    // the earlier choice.
    if (!chosen || !CheckDataFile(*chosen)) return false;
    path = *chosen;
    title = TitleOf(path);
    return true;
}

// One coordinate row: name, X, Y (metres) and, for an unknown point, MX,
// MY, MP (centimetres): all of a row's numbers or none of its errors, each
// finite, the errors not negative.
bool ParseRow(const std::string& line, OverlayPoint& p) {
    CLineScanner scanner(line);
    if (!scanner.Word(p.name) || !scanner.Double(p.x) || !scanner.Double(p.y)) return false;
    if (!FiniteWithin(p.x, -kMaxCoordinateMetres, kMaxCoordinateMetres) ||
        !FiniteWithin(p.y, -kMaxCoordinateMetres, kMaxCoordinateMetres))
        return false;
    // A row that ends after Y is a known point's and keeps these zeros. Once anything follows, all
    // three errors must parse, so a row with MX alone is refused.
    p.mx = p.my = p.mp = 0.0;
    if (scanner.AtEnd()) return true;
    double* errors[] = {&p.mx, &p.my, &p.mp};
    // The errors are in centimetres, hence the metre limit times 100.
    for (double* error : errors)
        if (!scanner.Double(*error) || !FiniteWithin(*error, 0.0, kMaxCoordinateMetres * 100))
            return false;
    return true;
}

}  // namespace

bool COverlayFileChoice::OnSelectFile1() {
    return Browse(m_strStartFolder, m_strPath1, m_strTitle1);
}

bool COverlayFileChoice::OnSelectFile2() {
    return Browse(m_strStartFolder, m_strPath2, m_strTitle2);
}

bool COverlayFileChoice::OnOK() {
    // The titles are replaced even when the check below fails, but the paths stay as typed until
    // both are known to be filled.
    m_strTitle1 = Trim(m_strPath1).empty() ? std::string() : TitleOf(Trim(m_strPath1));
    m_strTitle2 = Trim(m_strPath2).empty() ? std::string() : TitleOf(Trim(m_strPath2));
    if (m_strTitle1.empty() || m_strTitle2.empty()) {
        ShowMessage("文件名不能为空!", "选择平差结果文件", MsgIcon::Information);
        return false;
    }
    m_strPath1 = Trim(m_strPath1);
    m_strPath2 = Trim(m_strPath2);
    return true;
}

OverlayError ReadAdjustedCoordinates(const std::string& path, std::vector<OverlayPoint>& points,
                                     int* badLine) {
    // Emptied before the file is opened, so a failed call leaves no points of an earlier report;
    // rows read ahead of a malformed one do stay.
    points.clear();
    CTextReader reader;
    if (!reader.Open(path)) {
        if (!reader.BadLine()) return OverlayError::Unreadable;
        // A line too long, or holding a NUL byte, is no coordinate line.
        if (badLine) *badLine = reader.BadLine();
        return OverlayError::NotComparable;
    }
    std::string line;
    bool found = false;
    while (!found && reader.ReadLine(line))
        found = line.find("平差坐标及其精度") != std::string::npos;
    for (int k = 0; found && k < 3; ++k) found = reader.ReadLine(line);
    if (!found) return OverlayError::NotComparable;
    std::map<std::string, size_t> index;
    // The section ends at the first line containing three dashes, or at the end of the file.
    while (reader.ReadLine(line) && line.find("---") == std::string::npos) {
        if (IsBlankLine(line)) continue;
        OverlayPoint p;
        if (!ParseRow(line, p)) {
            if (badLine) *badLine = reader.LineNumber();
            return OverlayError::NotComparable;
        }
        // The map holds positions, not pointers, because push_back may move the elements. Rows A,
        // B, A give two points, with the third row's values at position 0.
        auto [it, added] = index.emplace(p.name, points.size());
        if (added)
            points.push_back(p);
        else
            points[it->second] = p;
    }
    return points.empty() ? OverlayError::TooFewPoints : OverlayError::None;
}

COverlayAnalysis::COverlayAnalysis(const COverlayFileChoice& choice, const std::string& dataPath)
    : m_strPath1(choice.m_strPath1),
      m_strPath2(choice.m_strPath2),
      m_strName1(choice.m_strTitle1),
      m_strName2(choice.m_strTitle2) {
    // The file name is appended directly, so the folder must already end in a separator.
    const std::string folder = dataPath.empty() ? DirectoryOf(m_strPath1) : dataPath;
    m_strOutPath = folder + m_strName1 + "-" + m_strName2 + ".dxy";
}

bool COverlayAnalysis::ReadReports() {
    // Pointers to the members let one loop body fill both lists; the first report that fails ends
    // it, leaving the second unread.
    for (auto [path, points] : {std::pair{&m_strPath1, &m_points1}, {&m_strPath2, &m_points2}}) {
        int line = 0;
        const OverlayError error = ReadAdjustedCoordinates(*path, *points, &line);
        if (error != OverlayError::None) {
            ShowError(error, *path, line);
            return false;
        }
    }
    // Without a point in both reports the table would have no row.
    std::set<std::string> first;
    // One shared name is enough, as WriteResult skips the points without a partner.
    for (const OverlayPoint& p : m_points1) first.insert(p.name);
    for (const OverlayPoint& p : m_points2)
        if (first.count(p.name)) return true;
    ShowMessage("两个平差结果文件没有相同的点名,无法叠置分析!\n" + m_strPath1 + "\n" + m_strPath2,
                kAppTitle, MsgIcon::Information);
    return false;
}

bool COverlayAnalysis::WriteResult() const {
    CTextWriter out;
    if (!out.Open(m_strOutPath)) {
        ShowError(OverlayError::Unreadable, m_strOutPath);
        return false;
    }
    out.Write("=======================================================================\n");
    out.Write("|                          叠 置 分 析 结 果 文 件                     |\n");
    out.Write("=======================================================================\n\n");
    out.Write("  点号                DX(m)     DY(m)       △X(m)     △Y(m)    △P(m)\n\n");
    std::map<std::string, const OverlayPoint*> second;
    // The pointers lead into m_points2, which must not change while the table is written.
    for (const OverlayPoint& p : m_points2) second[p.name] = &p;
    // Twice the root of the summed squares, turned from centimetres to metres: errors of 3 and 4
    // give 2 · 5 · 0.01 = 0.1.
    auto twice = [](double a, double b) { return 2.0 * std::sqrt(a * a + b * b) * 0.01; };
    // Rows follow the first report's order, and the differences are second minus first.
    for (const OverlayPoint& p : m_points1) {
        auto it = second.find(p.name);
        if (it == second.end()) continue;
        const OverlayPoint& q = *it->second;
        out.Printf("%-15s %10.3lf %10.3lf %10.3lf %10.3lf% 10.3lf\n", p.name.c_str(), q.x - p.x,
                   q.y - p.y, twice(p.mx, q.mx), twice(p.my, q.my), twice(p.mp, q.mp));
    }
    // The results of the single writes are not tested, so a failure shows up only here.
    if (!out.Close()) {
        WriteFileError(out, [this] { ShowError(OverlayError::Unreadable, m_strOutPath); });
        return false;
    }
    return true;
}

std::optional<std::string> RunOverlayAnalysis(Progress&, const COverlayFileChoice& choice) {
    COverlayAnalysis analysis(choice, strDataPath);
    // The short circuit keeps a table from being written when either report failed or no name is
    // shared.
    if (!analysis.ReadReports() || !analysis.WriteResult()) return std::nullopt;
    return analysis.m_strOutPath;
}

}  // namespace vemo
