/*
 * Reads a .MAP file into the public arrays the graph is drawn from, and derives the bounds and
 * plot scales. The order is fixed: ReadPoints fills the names, coordinates and bounds, ReadLines
 * then resolves each line's two names to point indices, and ComputeScales uses the bounds and
 * ellipse axes last. A read that fails has already shown its message and leaves the members partly
 * filled, so the document should be drawn only after OnOpenDocument returned true.
 */
#include "vemowin/shell/GraphDoc.h"

#include <cmath>
#include <new>
#include <unordered_map>

#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace vemo {
namespace {

bool Finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

// Metres per plot millimetre for an extent drawn over a length of paper,
// rounded up to whole centimetres; never below the smallest scale.
double AxisScale(double extent, double paperLength) {
    // For 1000 m over 262 mm: 100 * 1000 / 262 = 381.7, rounded up to 382, gives 3.82 m per mm.
    // Rounding up keeps the extent inside the paper length.
    double scale = std::ceil(100.0 * extent / paperLength) / 100.0;
    return scale >= CVemowinDoc::kMinScale ? scale : CVemowinDoc::kMinScale;
}

}  // namespace

void CVemowinDoc::SetDefaultPlotParameters() {
    m_dPaperWidth = 210.0;
    m_dPaperHeight = 297.0;
    m_dMarginLeft = m_dMarginRight = m_dMarginBottom = m_dMarginTop = 10.0;
    m_dTitleHeight = 10.0;
}

// Returns false in every case, so a reader can report and fail in one return statement; EndedEarly
// works the same way.
bool CVemowinDoc::LineError(int line) const {
    ShowMessage(FormatText("文件%s第%d行数据错误!", m_strPathName.c_str(), line), kAppTitle,
                MsgIcon::Warning);
    return false;
}

bool CVemowinDoc::EndedEarly(int lastLine) const {
    ShowMessage(
        FormatText("文件%s在第%d行之后意外结束，缺少点的数据!", m_strPathName.c_str(), lastLine),
        kAppTitle, MsgIcon::Warning);
    return false;
}

bool CVemowinDoc::OnOpenDocument(const std::string& path, int angleUnitType) {
    SetDefaultPlotParameters();
    m_strPathName = path;
    m_strNetName = TitleOf(path);
    CTextReader file;
    if (!file.Open(path)) {
        // A nonzero BadLine means that opening failed because of a line in the file, which is
        // reported with its number rather than as a file that cannot be opened.
        if (file.BadLine()) return LineError(file.BadLine());
        OpenFileError(path);
        return false;
    }
    // The arrays are sized by counts from the file, so running out of memory is handled here as a
    // failed read.
    try {
        if (!ReadPoints(file, angleUnitType) || !ReadLines(file)) return false;
    } catch (const std::bad_alloc&) {
        ShowMessage("内存不足！", kAppTitle);
        return false;
    }
    ComputeScales();
    return true;
}

bool CVemowinDoc::ReadPoints(CTextReader& file, int angleUnitType) {
    std::string line;
    if (!file.ReadDataLine(line)) return EndedEarly(file.LineNumber());
    CLineScanner header(line);
    // Known points are counted within the total: 3 and 10 mean three known points followed by
    // seven others.
    if (!header.Int(m_nKnown) || !header.Int(m_nPoint) || m_nKnown < 0 || m_nPoint < 0 ||
        m_nKnown > m_nPoint)
        return LineError(file.LineNumber());
    // Every point takes a line: a count the file cannot hold is a truncated
    // (or damaged) file, told before anything is sized by it.
    if (static_cast<size_t>(m_nPoint) > file.LineCount() - file.Tell())
        return EndedEarly(static_cast<int>(file.LineCount()));
    m_strNames.assign(m_nPoint, std::string());
    m_dX.assign(m_nPoint, 0.0);
    m_dY.assign(m_nPoint, 0.0);
    m_fE.assign(m_nPoint, 0.0f);
    m_fF.assign(m_nPoint, 0.0f);
    m_fT.assign(m_nPoint, 0.0f);
    for (int i = 0; i < m_nPoint; ++i) {
        if (!file.ReadDataLine(line)) return EndedEarly(file.LineNumber());
        CLineScanner in(line);
        std::string name;
        double x = 0, y = 0;
        if (!in.Word(name) || !in.Double(x) || !in.Double(y) || !Finite(x, y))
            return LineError(file.LineNumber());
        // Points after the known ones carry three values that are read past, then the two
        // semi-axes and the orientation. Known points keep the zeros assigned above.
        if (i >= m_nKnown) {
            float unused = 0, e = 0, f = 0, t = 0;
            if (!in.Float(unused) || !in.Float(unused) || !in.Float(unused) || !in.Float(e) ||
                !in.Float(f) || !in.Float(t) || !Finite(e, f) || !std::isfinite(t))
                return LineError(file.LineNumber());
            m_fE[i] = e;
            m_fF[i] = f;
            m_fT[i] = t;
        }
        m_fT[i] =
            static_cast<float>(angleUnitType == 2 ? gDmsToRadian(m_fT[i]) : DmsToRadian(m_fT[i]));
        // ReadLines raises its names the same way, so "a1" in a line finds the point "A1".
        m_strNames[i] = ToUpperAscii(name);
        m_dX[i] = x;
        m_dY[i] = y;
        // The first point sets all four bounds. From then on minimum <= maximum holds, so one
        // value can never pass both limits and the else-if tests suffice.
        if (i == 0) {
            m_dMinX = m_dMaxX = x;
            m_dMinY = m_dMaxY = y;
            continue;
        }
        if (x < m_dMinX)
            m_dMinX = x;
        else if (x > m_dMaxX)
            m_dMaxX = x;
        if (y < m_dMinY)
            m_dMinY = y;
        else if (y > m_dMaxY)
            m_dMaxY = y;
    }
    return true;
}

// Needs the names stored by ReadPoints. Lines are read up to "end1" or the end of the file, and a
// name without a point fails the whole document, so every stored index is valid.
bool CVemowinDoc::ReadLines(CTextReader& file) {
    std::unordered_map<std::string, int> index;
    for (int i = m_nPoint - 1; i >= 0; --i) index[m_strNames[i]] = i;  // the first of a name wins
    m_lines.clear();
    m_nLineCount = 0;
    std::string line;
    while (file.ReadDataLine(line)) {
        CLineScanner in(line);
        std::string first, second;
        char type = 0;
        if (!in.Word(first)) continue;
        // Compared before the name is raised to upper case, so only the lower-case word ends the
        // list.
        if (first == "end1") break;
        if (!in.Word(second) || !in.Char(type)) return LineError(file.LineNumber());
        if (type == 'l' || type == 's' || type == 'a') type = static_cast<char>(type - 'a' + 'A');
        first = ToUpperAscii(first);
        second = ToUpperAscii(second);
        auto from = index.find(first);
        auto to = index.find(second);
        if (from == index.end() || to == index.end()) {
            // When both names are missing, the first one is reported.
            const std::string& missing = from == index.end() ? first : second;
            ShowMessage(FormatText("网图数据中点名：%s不存在！", missing.c_str()), kAppTitle);
            return false;
        }
        // The cast through unsigned char keeps a byte above 127 from becoming a negative type.
        m_lines.push_back(CGraphLine{from->second, to->second, static_cast<unsigned char>(type)});
        ++m_nLineCount;
    }
    return true;
}

void CVemowinDoc::ComputeScales() {
    m_dPlotLeft = m_dMarginLeft;
    m_dPlotBottom = m_dMarginBottom;
    m_dPlotRight = m_dPaperWidth - m_dMarginRight;
    // The extra 5 mm keep the plot box clear of the title.
    m_dPlotTop = m_dPaperHeight - m_dMarginTop - m_dTitleHeight - 5.0;
    // X points north and runs up the sheet, so its extent is set against the height of the box and
    // the Y extent against the width.
    m_dScaleX = AxisScale(m_dMaxX - m_dMinX, m_dPlotTop - m_dPlotBottom);
    m_dScaleY = AxisScale(m_dMaxY - m_dMinY, m_dPlotRight - m_dPlotLeft);
    // The larger scale fits both directions when one scale is used for both axes.
    m_dScale = std::max(m_dScaleX, m_dScaleY);
    // The largest semi-major axis is drawn 10 plot millimetres long; without
    // any ellipse there is nothing to magnify.
    double largestE = 0.0;
    for (int i = m_nKnown; i < m_nPoint; ++i)
        largestE = std::max(largestE, std::fabs(double(m_fE[i])));
    // Axes are in centimetres, hence the factor 100. With a scale of 10 m per mm and a largest
    // axis of 5 cm: 10 * 10 / 5 * 100 = 2000, and 0.05 m / 10 * 2000 gives 10 mm.
    m_dEllipseScale = largestE > 0.0 ? m_dScale * 10.0 / largestE * 100.0 : 0.0;
}

std::optional<std::string> ChooseNetworkGraphFile() {
    static const std::vector<FileFilter> filters = {{"网图参数文件(*.MAP)", "*.MAP"},
                                                    {"所有文件(*.*)", "*.*"}};
    auto path = Platform().OpenFileDialog("输入网图参数文件 VEMO-PLORIN", filters, strDataPath);
    if (!path) return std::nullopt;
    std::string dir;
    // A choice from which no folder can be taken leaves the data folder unchanged.
    if (GetPathFromFileName(*path, dir)) strDataPath = dir;
    return path;
}

}  // namespace vemo
