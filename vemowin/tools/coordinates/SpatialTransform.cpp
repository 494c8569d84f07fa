// The seven-parameter (Bursa–Wolf) fit through common points, on coordinates
// reduced by the common points' means: X′ = x0 + q·X + ez·Y − ey·Z,
// Y′ = y0 − ez·X + q·Y + ex·Z, Z′ = z0 + ey·X − ex·Y + q·Z.
#include "platform/TextFormat.h"
#include "vemowin/tools/coordinates/CoordTransform.h"
#include "vemowin/tools/coordinates/TransformReport.h"

namespace {

constexpr double kSecondsPerRadian = 206264.80624709636;

}  // namespace

int CCoordTransform::SimilarityTransformXYZ() {
    // Three common points give nine equations for the seven unknowns, so the smallest accepted fit
    // still has a redundancy of two. ReadCommonPoints leaves the common points reduced to their
    // means, and the rows below rely on that.
    if (!ReadCommonPoints(3) || !CheckCommonPoints(3, 3)) return 0;
    ClearNormalEquation(7);
    for (int i = 0; i < m_nCommon; ++i) {
        const double X = m_dOldX[i], Y = m_dOldY[i], Z = m_dOldZ[i];
        // The unknowns stand in the order x0, y0, z0, q, ex, ey, ez. Each row is the negated
        // model, so row times unknowns plus the new coordinate is the residual new − converted.
        const double rows[3][7] = {
            {-1, 0, 0, -X, 0, Z, -Y}, {0, -1, 0, -Y, -Z, 0, X}, {0, 0, -1, -Z, Y, -X, 0}};
        const double constants[3] = {m_dNewX[i], m_dNewY[i], m_dNewZ[i]};
        for (int r = 0; r < 3; ++r) {
            m_dCoefficients.assign(rows[r], rows[r] + 7);
            m_dObsConstant = constants[r];
            AddToNormalEquation();
        }
    }
    if (!SolveFit()) return 0;
    const double x0 = m_dSolution[0], y0 = m_dSolution[1], z0 = m_dSolution[2];
    const double q = m_dSolution[3], ex = m_dSolution[4], ey = m_dSolution[5], ez = m_dSolution[6];
    // This must come before the divisions by q in the parameter text.
    if (!CheckScale(q)) return 0;
    // Puts the means back into the translations: expanding q·(X − mean) and the rotation terms
    // moves their constant parts here, so X0, Y0 and Z0 apply to full coordinates.
    const double X0 = x0 + m_dMeanNewX - q * m_dMeanOldX - ez * m_dMeanOldY + ey * m_dMeanOldZ;
    const double Y0 = y0 + m_dMeanNewY + ez * m_dMeanOldX - q * m_dMeanOldY - ex * m_dMeanOldZ;
    const double Z0 = z0 + m_dMeanNewZ - ey * m_dMeanOldX + ex * m_dMeanOldY - q * m_dMeanOldZ;

    // The points to convert were never reduced, so the common points must be full again before one
    // loop can convert both with the same translations.
    ShiftCommonPoints(+1.0);
    TransformResult result;
    result.convX.assign(m_nPoints, 0.0);
    result.convY.assign(m_nPoints, 0.0);
    result.convZ.assign(m_nPoints, 0.0);
    for (int i = 0; i < m_nPoints; ++i) {
        const double X = m_dOldX[i], Y = m_dOldY[i], Z = m_dOldZ[i];
        result.convX[i] = X0 + q * X + ez * Y - ey * Z;
        result.convY[i] = Y0 - ez * X + q * Y + ex * Z;
        result.convZ[i] = Z0 + ey * X - ex * Y + q * Z;
    }
    SpreadResiduals(*this, 3, result);
    // Needs the residuals that SpreadResiduals has just stored.
    result.m0 = UnitWeightError(result, m_nCommon, 3 * m_nCommon - 7);
    // ex, ey and ez carry the scale as a factor, so dividing by q leaves the small rotation in
    // radians. A q of 1.000002 prints as 2 ppm.
    result.parameterText =
        vemo::FormatText("平移X0=%15.4lf(m)\n平移Y0=%15.4lf(m)\n平移Z0=%15.4lf(m)\n", X0, Y0, Z0) +
        vemo::FormatText("旋转 X=%15.10lf(s)\n旋转 Y=%15.10lf(s)\n旋转 Z=%15.10lf(s)\n",
                         ex / q * kSecondsPerRadian, ey / q * kSecondsPerRadian,
                         ez / q * kSecondsPerRadian) +
        vemo::FormatText("尺度 K=%15.10lf(ppm)\n", (q - 1) * 1e6);
    return WriteTransformReport(*this, 3, result) ? 1 : 0;
}
