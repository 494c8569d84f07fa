// The figures the plane engine's result files print, computed once after the
// cofactors and before any file is written: the writers only format them.
#include <cmath>

#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

// Computes the observation rows, point precision and side listings, and leaves them in members for
// the writers. The three row routines walk the stations in the same way and add their weighted
// squared residuals to m_dReportPVV, which is why it is cleared first. Two values of sigma zero
// are in play: one set before the rows and one set after them. m_fSigma0 holds each in turn, and
// the sides are computed once under each. The steps depend on this order.
void CPlaneAdjust::ComputeResults() {
    SetListingSigma0();
    m_fListingSigma0 = m_fSigma0;
    m_dReportPVV = 0.0;
    ComputeDirectionRows();
    // Has to stand before the distance and azimuth rows, which take their adjusted values from the
    // coordinates, and after the direction residuals, which are taken before this update.
    UpdateCoordinates();
    ComputeDistanceRows();
    ComputeAzimuthRows();
    // Only here does m_dReportPVV hold the sum over directions, distances and azimuths.
    SetReportSigma0();
    m_fReportSigma0 = m_fSigma0;
    ComputePointPrecision(m_fSigma0);
    m_reportSides = ComputeSides(m_fSigma0);
    // The listing value is put back for the map's sides and stays in m_fSigma0 on return.
    m_fSigma0 = m_fListingSigma0;
    m_mapSides = ComputeSides(m_fSigma0);
}

void CPlaneAdjust::ComputeDirectionRows() {
    m_directionRows.clear();
    m_dirStats = {};
    std::vector<float> v;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        DirectionResiduals(i, v);
        size_t k = 0;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (m_record.m_cObsType[j] != 'L') continue;
            CDirectionRow row;
            row.station = i, row.obs = j;
            // k counts only the directions of this station, so it skips distances and azimuths
            // lying between them; a direction beyond the end of v gets a zero residual.
            row.v = k < v.size() ? v[k] : 0.0f;
            ++k;
            // The residual is in arc seconds and the observation in radians; kRho converts between
            // them.
            row.result = m_record.m_dObs[j] + row.v / kRho;
            // Summed in arc seconds under either unit, so σ0 and every
            // precision stay in arc seconds; only printed values are converted.
            m_dReportPVV += ObservationWeight(j) * double(row.v) * row.v;
            if (m_bRedundancy) {
                // The running number of this direction over the whole network, taken before the
                // row is added: after a first station with three directions, the next station's
                // first direction reads entry 3.
                const int running = static_cast<int>(m_directionRows.size());
                row.redundancy =
                    running < int(m_fDirRedundancy.size()) ? m_fDirRedundancy[running] : 0.0;
                m_dirStats.Add(row.redundancy, j, i);
            }
            m_directionRows.push_back(row);
        }
    }
}

// At the adjusted coordinates.
void CPlaneAdjust::ComputeDistanceRows() {
    m_distanceRows.clear();
    m_distStats = {};
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            // A distance that is zero, negative or NaN gets no row and adds nothing to the sum.
            if (m_record.m_cObsType[j] != 'S' || !(m_record.m_dObs[j] > 0)) continue;
            CDistanceRow row;
            row.station = i, row.obs = j;
            double a;
            ComputeCoefficients(CLineKind::Distance, i, m_record.m_nTarget[j], row.adjusted, a);
            // Metres to centimetres: 250.013 adjusted against 250.010 observed gives 0.3. Without
            // a positive sigma the residual is 0, so the distance adds nothing to the sum.
            row.v = m_record.m_dSigma[j] > 0 ? (row.adjusted - m_record.m_dObs[j]) * 100 : 0.0;
            const double p = ObservationWeight(j);
            m_dReportPVV += p * row.v * row.v;
            if (m_bRedundancy) {
                // QuadraticForm takes no argument and works on what the object holds, so keep it
                // in the same pass as the ComputeCoefficients call above. With p = 0.25 and a form
                // of 1.2 the redundancy is 0.7; an unweighted distance shows 0 and stays out of
                // the statistics.
                row.redundancy = p > 0 ? 1 - p * QuadraticForm() : 0.0;
                if (p > 0) m_distStats.Add(row.redundancy, j, i);
            }
            m_distanceRows.push_back(row);
        }
    }
}

// At the adjusted coordinates; an azimuth near north compares across 0.
void CPlaneAdjust::ComputeAzimuthRows() {
    m_azimuthRows.clear();
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (m_record.m_cObsType[j] != 'A') continue;
            CAzimuthRow row;
            row.station = i, row.obs = j;
            double s;
            CalculateDistanceAzimuth(i, m_record.m_nTarget[j], s, row.adjusted);
            // The difference is wrapped before scaling: 359°59'58" observed and 0°00'01" adjusted
            // give 3 seconds, not nearly a full turn.
            row.v = m_record.m_dSigma[j] > 0 ? WrapAngle(row.adjusted - m_record.m_dObs[j]) * kRho
                                             : 0.0;
            m_dReportPVV += ObservationWeight(j) * row.v * row.v;
            m_azimuthRows.push_back(row);
        }
    }
}

// The means run over the unknown points.
void CPlaneAdjust::ComputePointPrecision(double s0) {
    // Known points keep their default entries, so the array can be indexed by point number.
    m_pointPrecision.assign(m_record.m_nPoint, CPointPrecision{});
    m_nWeakestPoint = -1;
    double sx = 0, sy = 0, sp = 0;
    for (int p = m_record.m_nKnown; p < m_record.m_nPoint; ++p) {
        CPointPrecision& pp = m_pointPrecision[p];
        // Each unknown point owns two neighbouring unknowns, x then y: with 3 known points, point
        // 5 uses 4 and 5.
        const int i = 2 * (p - m_record.m_nKnown);
        const double qxx = GetCofactor(i, i), qxy = GetCofactor(i, i + 1),
                     qyy = GetCofactor(i + 1, i + 1);
        pp.mx = std::sqrt(std::fabs(qxx)) * s0;
        pp.my = std::sqrt(std::fabs(qyy)) * s0;
        pp.mp = std::sqrt(pp.mx * pp.mx + pp.my * pp.my);
        ::ComputeErrorEllipse(qxx, qxy, qyy, s0, pp.e, pp.f, pp.t);
        sx += pp.mx, sy += pp.my, sp += pp.mp;
        // The strict comparison keeps the lowest-numbered point on a tie.
        if (m_nWeakestPoint < 0 || pp.mp > m_pointPrecision[m_nWeakestPoint].mp)
            m_nWeakestPoint = p;
    }
    const int u = UnknownPoints();
    m_dMeanMX = u > 0 ? sx / u : 0.0;
    m_dMeanMY = u > 0 ? sy / u : 0.0;
    m_dMeanMP = u > 0 ? sp / u : 0.0;
}

namespace {

// A side is listed under its station once (at its last observation, which
// lastTo holds per target for the station) and only when one end is unknown.
bool ListedSide(const CPlaneRecord& record, int station, int j, const std::vector<int>& lastTo) {
    const int to = record.m_nTarget[j];
    if (station < record.m_nKnown && to < record.m_nKnown) return false;
    if (to == station) return false;
    // If observations 10 and 14 of a station share a target, only 14 passes.
    return lastTo[static_cast<size_t>(to)] == j;
}

}  // namespace

// Lists the sides station by station under the given s0. A side observed from both ends appears
// twice, once under each station.
CSideListing CPlaneAdjust::ComputeSides(double s0) {
    CSideListing sides;
    // Not cleared between stations: each station overwrites the entries of its own targets in a
    // first full pass, and the second pass reads only those entries.
    std::vector<int> lastTo(static_cast<size_t>(m_record.m_nPoint), -1);
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j)
            lastTo[static_cast<size_t>(m_record.m_nTarget[j])] = j;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (!ListedSide(m_record, i, j, lastTo)) continue;
            CSideRow row;
            row.from = i, row.to = m_record.m_nTarget[j];
            ComputeSidePrecisionUnder(s0, i, row.to, row.a, row.ma, row.s, row.ms, row.e, row.f,
                                      row.t);
            row.n = planereport::RelativePrecision(row.s, row.ms, 0.001);
            // Kept as an index, since rows may move in memory while it grows. The smallest N is
            // the weakest side, and the first one wins a tie.
            if (sides.weakest < 0 || row.n < sides.rows[sides.weakest].n)
                sides.weakest = static_cast<int>(sides.rows.size());
            sides.rows.push_back(row);
        }
    }
    return sides;
}
