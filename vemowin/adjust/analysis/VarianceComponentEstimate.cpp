// One estimate of the variance components: residuals and redundancy numbers
// of every observation, [pvv] and [r] of each component and their ratio; and
// the figures of the report computed from the last estimate.
#include <cmath>

#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/data/Read.h"

namespace {

// A component whose redundancy numbers sum to less than this has no
// redundancy to estimate from (single-precision cofactors leave ~1e-6 per
// observation where the true sum is 0).
constexpr double kMinRedundancy = 1e-3;

}  // namespace

// Group 2 gives component 2 for its directions and 3 for its distances. Azimuths, fixed distances
// and distances that are not positive give −1, so they are neither summed nor rescaled.
int CVarianceComponentAdjust::ComponentOf(int j) const {
    const int g = m_record.m_nObsGroup[j];
    if (g < 1 || g > m_record.m_nGroup) return -1;  // its own sigma: no group to estimate
    const char type = m_record.m_cObsType[j];
    if (type == 'L') return 2 * g - 2;
    if (type == 'S' && m_record.m_dObs[j] > 0 && !m_core.IsFixedObservation(j)) return 2 * g - 1;
    return -1;
}

// Needs the passes and ComputeResidualMatrices to have run for the current sigmas. Sums and row
// lists are rebuilt from empty on each call; only m_estimates grows.
int CVarianceComponentAdjust::EstimateComponents() {
    for (CComponent& c : m_components) c = CComponent{};
    m_directionRows.clear();
    m_distanceRows.clear();
    std::vector<float> v;
    size_t running = 0;  // index into the direction redundancy numbers
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        m_core.DirectionResiduals(i, v);
        // Restarts at each station because v holds one station's residuals, while running goes on
        // through the whole network. Both must advance once per direction, including those in no
        // component, or later directions would take another one's figures.
        size_t d = 0;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const char type = m_record.m_cObsType[j];
            CVarianceRow row;
            row.station = i, row.obs = j, row.component = ComponentOf(j);
            const double p = m_core.ObservationWeight(j);
            if (type == 'L') {
                row.v = d < v.size() ? v[d] : 0.0f;
                ++d;
                row.adjusted = m_record.m_dObs[j] + row.v / CPlaneAdjust::kRho;
                row.redundancy = running < m_core.DirectionRedundancy().size()
                                     ? m_core.DirectionRedundancy()[running]
                                     : 0.0;
                ++running;
                m_directionRows.push_back(row);
            } else if (type == 'S' && m_record.m_dObs[j] > 0) {
                double S, A;
                const int t = m_record.m_nTarget[j];
                // The adjusted distance comes from the current coordinates, so the residual is
                // adjusted minus observed, in centimetres: 500.012 m against 500.000 m gives 1.2.
                DistanceAzimuthAt(m_record.m_dX, m_record.m_dY, i, t, row.adjusted, A);
                row.v =
                    m_record.m_dSigma[j] > 0 ? (row.adjusted - m_record.m_dObs[j]) * 100.0 : 0.0;
                if (p > 0) {
                    // Sets the coefficients that QuadraticForm then uses, so the two calls belong
                    // together. They are taken at the linearisation coordinates, not at the
                    // current ones used for the residual.
                    m_core.ComputeCoefficientsAt(m_core.LinearX(), m_core.LinearY(),
                                                 CLineKind::Distance, i, t, S, A);
                    // One minus weight times the cofactor of the adjusted distance: a sigma of 2
                    // cm gives p = 0.25, and a quadratic form of 3 leaves 0.25.
                    row.redundancy = 1.0 - p * m_core.QuadraticForm();
                }
                m_distanceRows.push_back(row);
            } else {
                continue;
            }
            // The row is already listed for the report; only the component sums leave it out.
            if (row.component < 0) continue;
            CComponent& c = m_components[row.component];
            c.pvv += p * row.v * row.v;
            c.redundancy += row.redundancy;
            c.count += 1;
        }
    }
    bool converged = true;
    for (CComponent& c : m_components) {
        // For example, [pvv] = 4.5 over [r] = 2 gives c = 2.25, so the sigmas grow by 1.5. Too
        // little redundancy gives 0, which the next line turns into not estimable.
        c.c = c.redundancy >= kMinRedundancy ? c.pvv / c.redundancy : 0.0;
        // A ratio of 0 is refused too, since rescaling by its root would turn the sigmas into 0.
        c.estimable = std::isfinite(c.c) && c.c > 0;
        if (!c.estimable) c.c = 1.0;
        if (c.estimable && std::fabs(c.c - 1.0) > kConverged) converged = false;
    }
    std::vector<double> estimate;
    for (const CComponent& c : m_components) estimate.push_back(c.c);
    // Appended before WriteTrace, so that the history already holds this estimate when the trace
    // is written.
    m_estimates.push_back(std::move(estimate));
    WriteTrace();
    return converged ? 1 : 0;
}

int CVarianceComponentAdjust::Redundancy() const {
    return m_core.Redundancy();
}

// Works on the rows of the last EstimateComponents. No sigma changes after that call, so the
// weights read here are the ones its residuals belong to.
void CVarianceComponentAdjust::ComputeResults() {
    m_dReportPVV = m_dDirRedundancySum = m_dDistRedundancySum = 0.0;
    const int groups = m_record.m_nGroup;
    m_dEstSigma.assign(2 * groups, 0.0);
    m_dLastDistance.assign(2 * groups, 0.0);
    // A group without directions keeps its a-priori direction sigma.
    for (int g = 0; g < groups; ++g) m_dEstSigma[2 * g] = m_record.m_fDirSigma[g];
    for (const CVarianceRow& row : m_directionRows) {
        const double p = m_core.ObservationWeight(row.obs);
        m_dReportPVV += p * row.v * row.v;
        m_dDirRedundancySum += row.redundancy;
        // Overwritten row by row, so the last listed direction of the component decides.
        if (row.component >= 0) m_dEstSigma[row.component] = m_record.m_dSigma[row.obs];
    }
    for (const CVarianceRow& row : m_distanceRows) {
        const double p = m_core.ObservationWeight(row.obs);
        m_dReportPVV += p * row.v * row.v;
        m_dDistRedundancySum += row.redundancy;
        if (row.component < 0) continue;  // fixed sides and own sigmas estimate nothing
        m_dEstSigma[row.component] = m_record.m_dSigma[row.obs];
        // Filled at distance components only; the entries of direction components stay 0.
        m_dLastDistance[row.component] = m_record.m_dObs[row.obs];
    }
    // Azimuths are gathered here because EstimateComponents passes over them. They add to the
    // report's [pvv], though they belong to no component and their redundancy stays 0.
    m_azimuthRows.clear();
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (m_record.m_cObsType[j] != 'A') continue;
            CVarianceRow row;
            row.station = i, row.obs = j;
            double S;
            DistanceAzimuthAt(m_record.m_dX, m_record.m_dY, i, m_record.m_nTarget[j], S,
                              row.adjusted);
            if (m_record.m_dSigma[j] > 0)
                row.v =
                    CPlaneAdjust::WrapAngle(row.adjusted - m_record.m_dObs[j]) * CPlaneAdjust::kRho;
            m_dReportPVV += m_core.ObservationWeight(j) * row.v * row.v;
            m_azimuthRows.push_back(row);
        }
    }
    // Without redundancy σ0 is taken as 1, which avoids dividing by zero; otherwise a [pvv] of 18
    // with r = 8 gives 1.5. The point and side precision below both take this value.
    const int r = Redundancy();
    // σ0 of the report's precision figures, arc seconds.
    const float s0 = r > 0 ? static_cast<float>(std::sqrt(m_dReportPVV / r)) : 1.0f;
    m_core.ComputePointPrecision(s0);
    m_sides = m_core.ComputeSides(s0);
}
