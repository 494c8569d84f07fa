// Precision figures of the plane engine: cofactors, error ellipses, side
// precision, the orientation cofactor products, redundancy numbers of
// directions and the unit-weight standard deviation.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace {

// sqrt(pvv/r) under the a-posteriori unit weight when r > 0, else the first
// group's direction sigma of record (arc seconds).
float UnitWeightSigma(const CPlaneRecord& record, const vemo::CVemowinSettings& settings,
                      double pvv, int r) {
    const bool posterior = settings.m_nUnitWeightType != 0;
    if (r > 0 && posterior) return static_cast<float>(std::sqrt(std::fabs(pvv) / r));
    return record.m_fDirSigma.empty() ? 0.0f : record.m_fDirSigma[0];
}

}  // namespace

double CPlaneFormation::GetCofactor(int i, int j) {
    const int g = CoordinateUnknowns();
    if (i < 0 || j < 0 || i >= g || j >= g) return 0.0;
    return static_cast<float>(m_fCofactor(i, j));
}

double CPlaneFormation::QuadraticForm() {
    double q = 0.0;
    for (int k = 0; k < 4; ++k) {
        if (m_nIndex[k] < 0) continue;
        for (int k2 = 0; k2 < 4; ++k2)
            if (m_nIndex[k2] >= 0)
                q += GetCofactor(m_nIndex[k], m_nIndex[k2]) * m_dCoef[k] * m_dCoef[k2];
    }
    return q;
}

void CPlaneAdjust::GetRelativeCofactors(int a, int b, double& Qxx, double& Qxy, double& Qyy) {
    const int K = m_record.m_nKnown;
    const int i = 2 * (a - K), j = 2 * (b - K);
    // A known point's indices (i and i + 1 alike) are negative and read as 0.
    auto Q = [&](int r, int c) {
        return r < 0 || c < 0 ? 0.0f : static_cast<float>(GetCofactor(r, c));
    };
    Qxx = Q(j, j) + Q(i, i) - 2.0f * Q(j, i);
    Qxy = Q(i, i + 1) + Q(j, j + 1) - Q(j, i + 1) - Q(i, j + 1);
    Qyy = Q(j + 1, j + 1) + Q(i + 1, i + 1) - 2.0f * Q(j + 1, i + 1);
}

void CPlaneAdjust::ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double& E, double& F,
                                       double& T) {
    ::ComputeErrorEllipse(Qxx, Qxy, Qyy, m_fSigma0, E, F, T);
}

void CPlaneAdjust::ComputeSidePrecision(int a, int b, double& A, double& MA, double& S, double& MS,
                                        double& E, double& F, double& T) {
    ComputeSidePrecisionUnder(m_fSigma0, a, b, A, MA, S, MS, E, F, T);
}

void CPlaneAdjust::ComputeSidePrecisionUnder(double s0, int a, int b, double& A, double& MA,
                                             double& S, double& MS, double& E, double& F,
                                             double& T) {
    ComputeCoefficients(CLineKind::Direction, a, b, S, A);
    MA = std::sqrt(std::fabs(QuadraticForm())) * s0;
    ComputeCoefficients(CLineKind::Distance, a, b, S, A);
    MS = std::sqrt(std::fabs(QuadraticForm())) * s0;
    double Qxx, Qxy, Qyy;
    GetRelativeCofactors(a, b, Qxx, Qxy, Qyy);
    ::ComputeErrorEllipse(Qxx, Qxy, Qyy, s0, E, F, T);
}

int CPlaneFormation::Redundancy() const {
    return m_nEquation + m_nFixedAzimuth + m_nFixedSide - m_nUnknown - m_nStation;
}

void CPlaneAdjust::SetListingSigma0() {
    m_fSigma0 = UnitWeightSigma(m_record, m_settings, m_dPVV, Redundancy());
}

void CPlaneAdjust::SetReportSigma0() {
    m_fSigma0 = UnitWeightSigma(m_record, m_settings, m_dReportPVV, Redundancy());
}

double CPlaneAdjust::GetMeanRedundancy() {
    const int count = GetObservationCount();
    return count > 0 ? (m_distStats.sum + m_dirStats.sum) / count : 0.0;
}

int CPlaneAdjust::GetObservationCount() {
    return m_distStats.count + m_dirStats.count;
}

float CPlaneFormation::OrientationCofactor(int s, int x) const {
    const int z = OrientationUnknown(s);
    return z >= 0 ? static_cast<float>(m_fCofactor(z, x)) : m_setRows.Qzx(s, x);
}

// The orientation cofactors of every direction set s whose orientation was
// eliminated (b_s its row, w_s = 1/[p]_s): Qzx(s, ·) = −w_s·b_s'·Qxx (Qxz is
// its transpose, read from it) and Qzz(s) = w_s + w_s²·b_s'·Qxx·b_s. Only
// the set's own unknowns are needed, and the formation couples every two of
// them, so each Qxx element read lies inside the profile of the computed
// cofactors: no solution with the factors, a few products per direction. A
// kept orientation's cofactors are elements of N⁻¹ inside the profile.
int CPlaneAdjust::ComputeVarianceComponents() {
    const int S = std::min(m_nDirectionSet, m_setRows.Rows());
    try {
        m_fSetQzz.assign(m_record.m_nPoint, 0.0f);  // one per set at most
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    vemo::ProgressScope scope(m_progress, "计算方差分量 VEMO-PLORIN", 0, 9);
    scope.Advance(3);
    for (int s = 0; s < S; ++s) {
        const int z = OrientationUnknown(s);
        if (z >= 0) {
            m_fSetQzz[s] = static_cast<float>(m_fCofactor(z, z));
            continue;
        }
        const float w = m_fSetWeight[s];
        CDirectionSetRows::Entry* first = m_setRows.begin(s);
        CDirectionSetRows::Entry* last = m_setRows.end(s);
        for (CDirectionSetRows::Entry* x = first; x != last; ++x) {
            double sum = 0.0;
            for (const CDirectionSetRows::Entry* y = first; y != last; ++y)
                sum += m_fCofactor(x->unknown, y->unknown) * static_cast<float>(y->value * w);
            x->qzx = static_cast<float>(sum);
        }
        double qzz = 0.0;
        for (const CDirectionSetRows::Entry* x = first; x != last; ++x) qzz += x->qzx * x->value;
        m_fSetQzz[s] = static_cast<float>(qzz) * w + w;
        for (CDirectionSetRows::Entry* x = first; x != last; ++x) x->qzx = -x->qzx;
    }
    scope.Advance(9);
    return 1;
}

// Redundancy number r = 1 − p·q of every direction, q the cofactor of the
// adjusted direction with its orientation.
int CPlaneAdjust::ComputeRedundancyNumbers() {
    std::fill(m_fDirRedundancy.begin(), m_fDirRedundancy.end(), 0.0f);
    const std::vector<double>& X = m_dLinearX.empty() ? m_record.m_dX : m_dLinearX;
    const std::vector<double>& Y = m_dLinearY.empty() ? m_record.m_dY : m_dLinearY;
    int s = 0, running = 0;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        bool hasDirections = false;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (m_record.m_cObsType[j] != 'L') continue;
            hasDirections = true;
            double S, A;
            ComputeCoefficientsAt(X, Y, CLineKind::Direction, i, m_record.m_nTarget[j], S, A);
            const double p = ObservationWeight(j);
            double q = m_fSetQzz[s];
            for (int e = 0; e < 4; ++e) {
                const int x = m_nIndex[e];
                if (x < 0) continue;
                double Qa = 0.0;
                for (int e2 = 0; e2 < 4; ++e2)
                    if (m_nIndex[e2] >= 0) Qa += GetCofactor(x, m_nIndex[e2]) * m_dCoef[e2];
                const float qzx = OrientationCofactor(s, x);
                q += m_dCoef[e] * (Qa - qzx) - m_dCoef[e] * qzx;
            }
            const float r = static_cast<float>((1.0 / p - q) * p);
            if (running < static_cast<int>(m_fDirRedundancy.size())) m_fDirRedundancy[running] = r;
            ++running;
        }
        if (hasDirections) ++s;
    }
    return 1;
}
