// The plane fits through common points: three-parameter (two shifts and a
// rotation), Helmert (and a scale) and affine (a rotation and a scale per
// axis), on coordinates reduced by the common points' means.
#include <cmath>

#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/coordinates/CoordTransform.h"
#include "vemowin/tools/coordinates/TransformReport.h"

namespace {

// Converts every point with X′ = X0 + p[0]·X + p[1]·Y, Y′ = Y0 + p[2]·X + p[3]·Y
// from its old coordinates (the means already added back).
void ConvertPlane(const CCoordTransform& t, double X0, double Y0, const double p[4],
                  TransformResult& result) {
    // Sized for all points, not just the common ones. Z has no part in a plane fit and stays zero.
    result.convX.assign(t.m_nPoints, 0.0);
    result.convY.assign(t.m_nPoints, 0.0);
    result.convZ.assign(t.m_nPoints, 0.0);
    for (int i = 0; i < t.m_nPoints; ++i) {
        const double X = t.m_dOldX[i], Y = t.m_dOldY[i];
        result.convX[i] = X0 + p[0] * X + p[1] * Y;
        result.convY[i] = Y0 + p[2] * X + p[3] * Y;
    }
}

// Shifts for unreduced coordinates from the shifts x0, y0 of the reduced ones.
void UnreducedShifts(const CCoordTransform& t, double x0, double y0, const double p[4], double& X0,
                     double& Y0) {
    // Comes from putting X − mean old and X′ − mean new into the reduced equation. With no
    // rotation, scale 1, x0 = 0 and means of 100 old and 150 new, X0 is 50.
    X0 = x0 + t.m_dMeanNewX - p[0] * t.m_dMeanOldX - p[1] * t.m_dMeanOldY;
    Y0 = y0 + t.m_dMeanNewY - p[2] * t.m_dMeanOldX - p[3] * t.m_dMeanOldY;
}

}  // namespace

// Fits X′ = x0 + cX + sY and Y′ = y0 − sX + cY, the unknowns standing in the order x0, y0, c, s.
// Each common point gives two equations, so two points match the four unknowns.
int CCoordTransform::SimilarityTransformXY() {
    if (!ReadCommonPoints(2) || !CheckCommonPoints(2, 2)) return 0;
    ClearNormalEquation(4);
    for (int i = 0; i < m_nCommon; ++i) {
        const double X = m_dOldX[i], Y = m_dOldY[i];
        // Together with the constant, a row expresses the new coordinate minus the fitted one,
        // which is why the coefficients are negative.
        m_dCoefficients = {-1, 0, -X, -Y};
        m_dObsConstant = m_dNewX[i];
        AddToNormalEquation();
        m_dCoefficients = {0, -1, -Y, X};
        m_dObsConstant = m_dNewY[i];
        AddToNormalEquation();
    }
    if (!SolveFit()) return 0;
    double c = m_dSolution[2], s = m_dSolution[3];
    double k = std::sqrt(c * c + s * s);
    // k must pass before it is used as a divisor below.
    if (!CheckScale(k)) return 0;
    const double theta = std::atan2(s, c);
    // The three-parameter fit keeps the direction of (c, s) but fixes the scale at 1: (1.2, 1.6)
    // has k = 2 and becomes (0.6, 0.8). This has to precede the shifts, which depend on p.
    if (m_nMethod == 3) {
        c /= k;
        s /= k;
        k = 1.0;
    }
    const double p[4] = {c, s, -s, c};
    double X0 = 0.0, Y0 = 0.0;
    UnreducedShifts(*this, m_dSolution[0], m_dSolution[1], p, X0, Y0);
    // The means go back on before ConvertPlane, because X0 and Y0 now belong to unreduced
    // coordinates.
    ShiftCommonPoints(+1.0);
    TransformResult result;
    ConvertPlane(*this, X0, Y0, p, result);
    SpreadResiduals(*this, 2, result);
    // m_nMethod serves as the number of unknowns: four points with method 3 leave 8 − 3 = 5
    // surplus equations.
    result.m0 = UnitWeightError(result, m_nCommon, 2 * m_nCommon - m_nMethod);
    result.parameterText = vemo::FormatText(
        "平移X0=%15.4lf(m)\n平移Y0=%15.4lf(m)\n尺度 K=%15.10lf(ppm)\n旋转 A=%15.10lf(dms)\n", X0,
        Y0, (k - 1) * 1e6, RadianToDms(theta));
    return WriteTransformReport(*this, 2, result) ? 1 : 0;
}

int CCoordTransform::AffineTransformXY() {
    if (!ReadCommonPoints(2) || !CheckCommonPoints(2, 3)) return 0;
    ClearNormalEquation(6);
    for (int i = 0; i < m_nCommon; ++i) {
        const double X = m_dOldX[i], Y = m_dOldY[i];
        m_dCoefficients = {-1, 0, -X, -Y, 0, 0};
        m_dObsConstant = m_dNewX[i];
        AddToNormalEquation();
        // The X′ and Y′ equations share no unknown here, unlike the similarity fit; six unknowns
        // need three points.
        m_dCoefficients = {0, -1, 0, 0, -X, -Y};
        m_dObsConstant = m_dNewY[i];
        AddToNormalEquation();
    }
    if (!SolveFit()) return 0;
    const double* x = m_dSolution.data();
    const double p[4] = {x[2], x[3], x[4], x[5]};
    // Each scale is the length of a column of p, the image of one old axis: p = {2, 0, 0, 3} gives
    // 2 and 3.
    const double kx = std::sqrt(p[0] * p[0] + p[2] * p[2]);
    const double ky = std::sqrt(p[1] * p[1] + p[3] * p[3]);
    if (!CheckScale(kx) || !CheckScale(ky)) return 0;
    // The signs match the similarity fit: for p = {c, s, −s, c} both angles equal atan2(s, c).
    const double thetaX = std::atan2(-p[2], p[0]), thetaY = std::atan2(p[1], p[3]);
    double X0 = 0.0, Y0 = 0.0;
    UnreducedShifts(*this, x[0], x[1], p, X0, Y0);
    ShiftCommonPoints(+1.0);
    TransformResult result;
    ConvertPlane(*this, X0, Y0, p, result);
    SpreadResiduals(*this, 2, result);
    result.m0 = UnitWeightError(result, m_nCommon, 2 * m_nCommon - 6);
    result.parameterText = vemo::FormatText("平移X0=%15.4lf(m)\n平移Y0=%15.4lf(m)\n", X0, Y0) +
                           vemo::FormatText("旋转 X=%15.10lf(dms)\n旋转 Y=%15.10lf(dms)\n",
                                            RadianToDms(thetaX), RadianToDms(thetaY)) +
                           vemo::FormatText("尺度 X=%15.10lf(ppm)\n尺度 Y=%15.10lf(ppm)\n",
                                            (kx - 1) * 1e6, (ky - 1) * 1e6);
    return WriteTransformReport(*this, 2, result) ? 1 : 0;
}
