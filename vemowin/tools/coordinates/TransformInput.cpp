// Reading the common points of a transformation file and checking that they
// can fix the fit.
#include <cmath>

#include "platform/FiniteNumber.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/tools/coordinates/CoordTransform.h"

namespace {

struct PointList {
    std::vector<std::string> names;
    std::vector<double> coords;  // dimension per point, old system then new
};

void Append(PointList& list, const PointLine& point) {
    list.names.push_back(point.name);
    list.coords.insert(list.coords.end(), point.values.begin(), point.values.end());
}

// Coordinates in metres beyond kMaxCoordinateMetres are no coordinates.
bool WithinCoordinateRange(const PointLine& point) {
    for (double v : point.values)
        if (!vemo::FiniteWithin(v, -kMaxCoordinateMetres, kMaxCoordinateMetres)) return false;
    return true;
}

double Mean(const std::vector<double>& v, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += v[i];
    return sum / count;
}

void Shift(std::vector<double>& v, int count, double by) {
    for (int i = 0; i < count; ++i) v[i] += by;
}

}  // namespace

int CCoordTransform::ReadCommonPoints(int dimension) {
    if (!SelectInputFile()) return 0;
    m_strOutputPath = NetworkOf(m_strInputPath).Path(dimension == 2 ? ".XYXY_O" : ".XYZXYZ_O");
    vemo::CTextReader reader;
    if (!reader.Open(m_strInputPath)) {
        ReadFileError(m_strInputPath, reader.BadLine());
        return 0;
    }
    // Common points and points to convert are kept apart, so a common point
    // listed after a point to convert takes nothing from it.
    PointList common, convert;
    PointLine point;
    std::string line;
    m_nSkippedLines.clear();
    while (reader.ReadLine(line)) {
        if (vemo::IsBlankLine(line)) continue;
        const bool parsed = ParsePointLine(line, point) && WithinCoordinateRange(point);
        if (parsed && point.values.size() == 2u * dimension)
            Append(common, point);
        else if (parsed && point.values.size() == static_cast<size_t>(dimension))
            Append(convert, point);
        else
            m_nSkippedLines.push_back(reader.LineNumber());
    }
    m_nCommon = static_cast<int>(common.names.size());
    m_nPoints = m_nCommon + static_cast<int>(convert.names.size());
    m_strPointNames = common.names;
    m_strPointNames.insert(m_strPointNames.end(), convert.names.begin(), convert.names.end());
    std::vector<double>* oldAxes[] = {&m_dOldX, &m_dOldY, &m_dOldZ};
    std::vector<double>* newAxes[] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    for (int k = 0; k < 3; ++k) {
        oldAxes[k]->assign(m_nPoints, 0.0);
        newAxes[k]->assign(m_nCommon, 0.0);
    }
    for (int i = 0; i < m_nCommon; ++i)
        for (int k = 0; k < dimension; ++k) {
            (*oldAxes[k])[i] = common.coords[2 * dimension * i + k];
            (*newAxes[k])[i] = common.coords[2 * dimension * i + dimension + k];
        }
    for (int j = m_nCommon; j < m_nPoints; ++j)
        for (int k = 0; k < dimension; ++k)
            (*oldAxes[k])[j] = convert.coords[dimension * (j - m_nCommon) + k];
    ReduceToMeans(dimension);
    return 1;
}

void CCoordTransform::ReduceToMeans(int dimension) {
    double* oldMeans[] = {&m_dMeanOldX, &m_dMeanOldY, &m_dMeanOldZ};
    double* newMeans[] = {&m_dMeanNewX, &m_dMeanNewY, &m_dMeanNewZ};
    for (int k = 0; k < 3; ++k) *oldMeans[k] = *newMeans[k] = 0.0;
    if (m_nCommon == 0) return;
    const std::vector<double>* oldAxes[] = {&m_dOldX, &m_dOldY, &m_dOldZ};
    const std::vector<double>* newAxes[] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    for (int k = 0; k < dimension; ++k) {
        *oldMeans[k] = Mean(*oldAxes[k], m_nCommon);
        *newMeans[k] = Mean(*newAxes[k], m_nCommon);
    }
    ShiftCommonPoints(-1.0);
}

void CCoordTransform::ShiftCommonPoints(double sign) {
    const double oldMeans[] = {m_dMeanOldX, m_dMeanOldY, m_dMeanOldZ};
    const double newMeans[] = {m_dMeanNewX, m_dMeanNewY, m_dMeanNewZ};
    std::vector<double>* oldAxes[] = {&m_dOldX, &m_dOldY, &m_dOldZ};
    std::vector<double>* newAxes[] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    for (int k = 0; k < 3; ++k) {
        Shift(*oldAxes[k], m_nCommon, sign * oldMeans[k]);
        Shift(*newAxes[k], m_nCommon, sign * newMeans[k]);
    }
}

namespace {

// The spread of the common points' reduced coordinates in one system:
// coincident points leave it empty, points on one line leave it
// one-dimensional.
struct Spread {
    bool coincident = false;
    bool onLine = false;
};

Spread SpreadOf(const std::vector<double>* const axes[3], int dimension, int count) {
    double s[3][3] = {};
    for (int i = 0; i < count; ++i)
        for (int p = 0; p < dimension; ++p)
            for (int q = 0; q < dimension; ++q) s[p][q] += (*axes[p])[i] * (*axes[q])[i];
    const double trace = s[0][0] + s[1][1] + s[2][2];
    // Sum of the principal 2 × 2 minors: zero when the points lie on a line.
    const double minors = s[0][0] * s[1][1] - s[0][1] * s[0][1] + s[0][0] * s[2][2] -
                          s[0][2] * s[0][2] + s[1][1] * s[2][2] - s[1][2] * s[1][2];
    Spread spread;
    spread.coincident = trace <= 1e-12 * count;  // within a micrometre
    spread.onLine = minors <= 1e-12 * trace * trace;
    return spread;
}

}  // namespace

bool CCoordTransform::CheckCommonPoints(int dimension, int minimum) {
    const std::string file = "文件'" + m_strInputPath + "'中";
    if (m_nCommon < minimum) {
        vemo::ShowMessage(file + vemo::FormatText("公共点数目少于%d个,无法计算转换参数!", minimum),
                          vemo::kAppTitle, vemo::MsgIcon::Warning);
        return false;
    }
    // Either degeneracy of the old points leaves the normal matrix singular
    // (rotation or a second scale undetermined); of the new points it leaves
    // the scale zero, a transformation that sends every point to one place
    // (or, affine, onto one line).
    const std::vector<double>* oldAxes[] = {&m_dOldX, &m_dOldY, &m_dOldZ};
    const std::vector<double>* newAxes[] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    const bool needsPlane = minimum > 2;
    const Spread spreads[] = {SpreadOf(oldAxes, dimension, m_nCommon),
                              SpreadOf(newAxes, dimension, m_nCommon)};
    const char* systems[] = {"公共点重合或位于一条直线上", "公共点的新坐标重合或位于一条直线上"};
    for (int k = 0; k < 2; ++k)
        if (spreads[k].coincident || (needsPlane && spreads[k].onLine)) {
            vemo::ShowMessage(file + systems[k] + ",无法计算转换参数!", vemo::kAppTitle,
                              vemo::MsgIcon::Warning);
            return false;
        }
    return true;
}

bool CCoordTransform::CheckScale(double scale) const {
    if (std::isfinite(scale) && scale > 0.0) return true;
    vemo::ShowMessage(
        "文件'" + m_strInputPath + "'中公共点给出的转换尺度为零或负数,无法计算转换参数!",
        vemo::kAppTitle, vemo::MsgIcon::Warning);
    return false;
}

bool CCoordTransform::SolveFit() {
    if (!MatrixInverse(m_dNormal, m_nUnknowns)) {
        vemo::ShowMessage("文件'" + m_strInputPath + "'中公共点的法方程奇异,无法计算转换参数!",
                          vemo::kAppTitle, vemo::MsgIcon::Warning);
        return false;
    }
    SolveNormalEquation();
    return true;
}
