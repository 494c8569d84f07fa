// The stepwise search for gross errors. Step k tries every candidate not yet
// selected together with the rows the earlier steps selected: the gross
// errors of the trial set S are estimated as g = (S'·Qvv·Qvv·S)⁻¹·S'·Qvv·v,
// the observations are corrected by them and the network adjusted once more;
// the trial with the smallest unit-weight error wins the step. A step is
// accepted while the unit-weight error falls by the variance ratio of the
// settings.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/ConfirmStop.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace {

// A pivot below this share of the matrix's largest element leaves the step
// matrix singular: the trial set holds an observation whose error cannot be
// told apart from the others' (a residual cofactor of nearly 0).
constexpr double kNegligiblePivot = 1e-9;

}  // namespace

bool CGrossErrorAdjust::InvertMatrix(std::vector<double>& a, int n) {
    std::vector<int> pivotRow(n), pivotColumn(n);
    double scale = 0.0;
    for (int i = 0; i < n * n; ++i) scale = std::max(scale, std::fabs(a[i]));
    auto at = [&](int r, int c) -> double& { return a[static_cast<size_t>(r) * n + c]; };
    for (int i = 0; i < n; ++i) {
        int pr = i, pc = i;
        for (int r = i; r < n; ++r)
            for (int c = i; c < n; ++c)
                if (std::fabs(at(r, c)) > std::fabs(at(pr, pc))) pr = r, pc = c;
        if (!(std::fabs(at(pr, pc)) > kNegligiblePivot * scale)) return false;
        pivotRow[i] = pr, pivotColumn[i] = pc;
        for (int c = 0; c < n; ++c) std::swap(at(i, c), at(pr, c));
        for (int r = 0; r < n; ++r) std::swap(at(r, i), at(r, pc));
        at(i, i) = 1.0 / at(i, i);
        const double p = at(i, i);
        for (int c = 0; c < n; ++c)
            if (c != i) at(i, c) *= p;
        for (int r = 0; r < n; ++r) {
            if (r == i) continue;
            for (int c = 0; c < n; ++c)
                if (c != i) at(r, c) -= at(i, c) * at(r, i);
        }
        for (int r = 0; r < n; ++r)
            if (r != i) at(r, i) *= -p;
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int r = 0; r < n; ++r) std::swap(at(r, i), at(r, pivotRow[i]));
        for (int c = 0; c < n; ++c) std::swap(at(i, c), at(pivotColumn[i], c));
    }
    return true;
}

// Observation values of the record back to where the search started, plus the
// corrections (arc seconds or centimetres) of the given rows.
void CGrossErrorAdjust::ApplyCorrections(const std::vector<int>& rows,
                                         const std::vector<double>& corrections) {
    for (const CGrossErrorRow& row : m_rows) m_record.m_dObs[row.obs] = m_dOriginal[row.obs];
    for (size_t o = 0; o < rows.size(); ++o) {
        const int j = m_rows[rows[o]].obs;
        m_record.m_dObs[j] += m_record.m_cObsType[j] == 'L' ? corrections[o] * kRadiansPerSecond
                                                            : corrections[o] * 0.01;
    }
}

// Estimates of the gross errors of the selected rows; false when their step
// matrix is singular.
bool CGrossErrorAdjust::EstimateGrossErrors(const std::vector<int>& sel,
                                            std::vector<double>& g) const {
    const size_t N = m_rows.size();
    const int s = static_cast<int>(sel.size());
    std::vector<double> G(static_cast<size_t>(s) * s, 0.0), u(s, 0.0);
    for (int i = 0; i < s; ++i) {
        const double* qi = &m_dQvv[static_cast<size_t>(m_nCofactorSlot[sel[i]]) * N];
        for (size_t l = 0; l < N; ++l) u[i] += qi[l] * m_rows[l].v;
        for (int j = 0; j <= i; ++j) {
            const double* qj = &m_dQvv[static_cast<size_t>(m_nCofactorSlot[sel[j]]) * N];
            double sum = 0.0;
            for (size_t l = 0; l < N; ++l) sum += qi[l] * qj[l];
            G[i * s + j] = G[j * s + i] = sum;
        }
    }
    if (!InvertMatrix(G, s)) return false;
    g.assign(s, 0.0);
    for (int o = 0; o < s; ++o)
        for (int i = 0; i < s; ++i) g[o] += G[o * s + i] * u[i];
    return true;
}

// Step k: the best trial over the candidates not yet selected. False when no
// trial could be computed, or when stop said so before a trial.
bool CGrossErrorAdjust::TryStep(const std::vector<int>& selected, CGrossErrorStep& step,
                                const std::function<bool()>& stop) {
    const int r = Redundancy();
    double best = std::numeric_limits<double>::infinity();
    for (int c : m_result.candidates) {
        if (std::find(selected.begin(), selected.end(), c) != selected.end()) continue;
        if (stop()) return false;
        std::vector<int> trial = selected;
        trial.push_back(c);
        std::vector<double> g;
        if (!EstimateGrossErrors(trial, g)) continue;
        ApplyCorrections(trial, g);
        const double m0 = std::sqrt(AdjustIteration() / r);
        if (!(m0 < best)) continue;
        best = m0;
        step.m0 = m0;
        step.rows = trial;
        step.estimates = g;
    }
    return std::isfinite(best);
}

int CGrossErrorAdjust::DetectGrossErrors() {
    const vemo::CVemowinSettings& settings = m_settings;
    m_result = CGrossErrorResult();
    m_dOriginal = m_record.m_dObs;
    const int r = m_result.redundancy = Redundancy();
    if (r <= 0 || m_rows.empty()) return 1;
    double sum = 0.0;
    for (const CGrossErrorRow& row : m_rows) sum += row.v * row.v;
    m_result.m0 = std::sqrt(sum / r);
    m_result.candidates = m_candidates;
    if (m_result.candidates.empty()) return 1;
    const int K = std::min(static_cast<int>(m_result.candidates.size()), r);
    vemo::ProgressScope scope(m_progress, "粗差探测 VEMO-PLORIN", 0, 5);
    // Stopped by the user: the record as the search found it.
    const auto stop = [this] {
        m_result.accepted = 0;
        FinishObservations();
        return 0;
    };
    std::vector<int> selected;
    bool stopped = false;
    const auto check = [&](int pos) {
        return stopped = StepOrStopAdjustment(scope, pos, kCaption);
    };
    for (int k = 0; k < K; ++k) {
        const int pos = std::min(k, 5);
        if (check(pos)) return stop();
        CGrossErrorStep step;
        // A press during a step's trials is asked before the next trial.
        if (!TryStep(selected, step, [&] { return check(pos); })) {
            if (stopped) return stop();
            break;
        }
        const double before = k == 0 ? m_result.m0 : m_result.steps.back().m0;
        step.ratio = step.m0 > 0 ? (before / step.m0) * (before / step.m0)
                                 : std::numeric_limits<double>::infinity();
        m_result.steps.push_back(step);
        if (step.ratio < settings.m_dVarianceScale) {
            m_result.rejectedFirst = k == 0;
            break;
        }
        m_result.accepted = k + 1;
        selected = step.rows;
    }
    if (check(5)) return stop();
    FinishObservations();
    return 1;
}

// The accepted corrections stay in the record (every other value as it was
// before the search); each merged reciprocal distance takes the corrected
// value of the distance it was merged into; the coordinates are the adjusted
// ones again.
void CGrossErrorAdjust::FinishObservations() {
    m_record.m_dX = m_dFinalX;
    m_record.m_dY = m_dFinalY;
    if (m_result.accepted == 0) {
        ApplyCorrections({}, {});
        return;
    }
    const CGrossErrorStep& result = m_result.steps[m_result.accepted - 1];
    ApplyCorrections(result.rows, result.estimates);
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int m = m_record.m_nFirstObs[i]; m <= m_record.m_nLastObs[i]; ++m) {
            if (m_record.m_cObsType[m] != 'S' || m_record.m_dObs[m] >= 0) continue;
            const int t = m_record.m_nTarget[m];
            for (int j = m_record.m_nFirstObs[t]; j <= m_record.m_nLastObs[t] && j >= 0; ++j)
                if (m_record.m_cObsType[j] == 'S' && m_record.m_nTarget[j] == i &&
                    m_record.m_dObs[j] >= 0 && m_record.m_dSigma[j] >= 0.00001)
                    m_record.m_dObs[m] = -m_record.m_dObs[j];
        }
    }
}
