// The residual rows of the gross-error search and their cofactor matrix.
//
// With equal weights and the orientation unknown z_s of each direction set
// eliminated, the cofactor of two residuals is
//   Qvv(r, c) = δ(r, c) − [r, c directions of one set s]·w_s − ã_r'·Qxx·ã_c,
// w_s = 1/n_s and ã = a − w_s·c_s the design row less the set's mean row
// (a itself for a distance). This is I − A·Q_ext·A' of the extended
// unknowns (orientations and coordinates) written out block by block; the
// design rows are sparse, so each element costs a few products once Qxx·ã_r
// is known, and that takes one solution with the factors of the normal
// equations: no dense Qxx is formed. A set whose orientation the formation
// keeps as an unknown has its rows over the extended unknowns, a − z, and no
// w_s term.
#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace {

using SparseRow = std::vector<std::pair<int, double>>;

// The core's current equation as a sparse row.
SparseRow CurrentRow(const CPlaneAdjust& core) {
    const CEquationRow equation = core.CurrentEquation();
    SparseRow row;
    for (int k = 0; k < 4; ++k)
        if (equation.index[k] >= 0) row.emplace_back(equation.index[k], equation.coef[k]);
    return row;
}

// A distance that takes part: observed (not fixed) and not merged into its
// reciprocal.
bool IsResidualDistance(const CPlaneAdjust& core, int j) {
    const CPlaneRecord& record = core.Record();
    return record.m_cObsType[j] == 'S' && record.m_dObs[j] > 0 && !core.IsFixedObservation(j);
}

}  // namespace

// Design rows of one station's directions at the last linearisation point,
// with the set's mean row taken out; or, when the formation kept the set's
// orientation z as an unknown, the rows a − z themselves. Then the term w_s
// of Qvv is 0: N⁻¹ holds the orientation's own cofactors, and a row of the
// extended unknowns stays as sparse as its direction.
void CGrossErrorAdjust::CollectDirectionRows(int station, int set,
                                             std::vector<CGrossErrorRow>& rows) {
    CPlaneAdjust& core = *m_core;
    const int z = core.OrientationUnknown(set);
    std::vector<SparseRow> design;
    std::map<int, double> sum;  // coefficient sums of the set
    for (int j = m_record.m_nFirstObs[station]; j <= m_record.m_nLastObs[station]; ++j) {
        if (m_record.m_cObsType[j] != 'L') continue;
        double S, A;
        core.ComputeCoefficientsAt(core.LinearX(), core.LinearY(), CLineKind::Direction, station,
                                   m_record.m_nTarget[j], S, A);
        design.push_back(CurrentRow(core));
        if (z >= 0) {
            design.back().emplace_back(z, -1.0);
            continue;
        }
        for (const auto& [k, a] : design.back()) sum[k] += a;
    }
    const double w = z >= 0 ? 0.0 : 1.0 / static_cast<double>(design.size());
    m_dSetWeight.push_back(w);
    for (size_t d = 0; d < design.size(); ++d) {
        std::map<int, double> reduced;
        for (const auto& [k, s] : sum) reduced[k] = -w * s;
        for (const auto& [k, a] : design[d]) reduced[k] += a;
        CGrossErrorRow row;
        row.station = station;
        row.set = set;
        row.reduced.assign(reduced.begin(), reduced.end());
        rows.push_back(std::move(row));
    }
}

void CGrossErrorAdjust::CollectResidualRows() {
    CPlaneAdjust& core = *m_core;
    // Residuals as the listings computed them: directions from the last
    // linearisation point and solution, distances at the adjusted coordinates.
    std::map<int, double> residual;
    for (const CDirectionRow& row : core.DirectionRows()) residual[row.obs] = row.v;
    for (const CDistanceRow& row : core.DistanceRows()) residual[row.obs] = row.v;
    m_rows.clear();
    m_dSetWeight.clear();
    int set = 0;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        std::vector<CGrossErrorRow> directions;
        bool hasDirections = false;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j)
            hasDirections = hasDirections || m_record.m_cObsType[j] == 'L';
        if (hasDirections) CollectDirectionRows(i, set++, directions);
        // Rows in the station's file order: its directions and distances interleaved.
        size_t d = 0;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            CGrossErrorRow row;
            if (m_record.m_cObsType[j] == 'L') {
                row = std::move(directions[d++]);
            } else if (IsResidualDistance(core, j)) {
                row.station = i;
                double S, A;
                core.ComputeCoefficientsAt(core.LinearX(), core.LinearY(), CLineKind::Distance, i,
                                           m_record.m_nTarget[j], S, A);
                row.reduced = CurrentRow(core);
            } else {
                continue;
            }
            row.obs = j;
            row.v = residual[j];
            row.sigma = m_record.m_dSigma[j];
            m_rows.push_back(std::move(row));
        }
    }
}

void CGrossErrorAdjust::CofactorRow(int r, double* out, std::vector<double>& y) const {
    // y = N⁻¹·ã_r by one solution with the last factors; its coordinate part
    // is Qxx·ã_r, as ã_r has no condition entries.
    std::fill(y.begin(), y.end(), 0.0);
    for (const auto& [k, a] : m_rows[r].reduced) y[k] = a;
    m_core->BackSubstitute(y);
    const int set = m_rows[r].set;
    for (size_t c = 0; c < m_rows.size(); ++c) {
        const CGrossErrorRow& rc = m_rows[c];
        double q = static_cast<int>(c) == r ? 1.0 : 0.0;
        if (rc.set >= 0 && rc.set == set) q -= m_dSetWeight[set];
        for (const auto& [k, a] : rc.reduced) q -= a * y[k];
        out[c] = q;
    }
}

std::vector<double> CGrossErrorAdjust::CofactorRows(const std::vector<int>& rows) const {
    const size_t N = m_rows.size();
    std::vector<double> q(rows.size() * N), y(m_core->MatrixOrder());
    for (size_t o = 0; o < rows.size(); ++o) CofactorRow(rows[o], &q[o * N], y);
    return q;
}

// The search reads Qvv only in the rows of its candidates (every trial set is
// made of them), so only those rows are held: memory and time grow with
// candidates × N instead of N².
int CGrossErrorAdjust::ComputeResidualCofactors() {
    CollectResidualRows();
    const double factor = m_settings.m_dVScale;
    m_candidates.clear();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (std::fabs(m_rows[i].v) > factor * m_rows[i].sigma)
            m_candidates.push_back(static_cast<int>(i));
    m_nCofactorSlot.assign(m_rows.size(), -1);
    for (size_t o = 0; o < m_candidates.size(); ++o)
        m_nCofactorSlot[m_candidates[o]] = static_cast<int>(o);
    try {
        m_dQvv = CofactorRows(m_candidates);
    } catch (const std::bad_alloc&) {
        m_dQvv.clear();
        m_candidates.clear();
        OutOfMemory();
        return 0;
    }
    return 1;
}
