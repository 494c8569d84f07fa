/*
 * Adjusts a levelling network that has no fixed heights. RunAdjustment writes the approximate
 * heights, lets CheckDatum turn away networks whose datum cannot be fixed, then forms the normal
 * equations and passes them to SolveOnDatum. That step overwrites the matrix with its factors and
 * leaves the solution and datum terms in members, so the corrections are applied first and the
 * cofactors derived afterwards from the same array. A failure at any stage returns 0 before the
 * results are computed.
 */
#include "vemowin/adjust/level/LevelFreeAdjust.h"

#include <cmath>
#include <numeric>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace {

// Follows parents to the root, halving the path on the way: with the chain 3→2→1→0, a call for 3
// relinks 3 to 1 and returns 0.
int FindRoot(std::vector<int>& parent, int p) {
    while (parent[p] != p) p = parent[p] = parent[parent[p]];
    return p;
}

}  // namespace

CLevelFreeAdjust::CLevelFreeAdjust(CReadLevelFree& record, const CNetworkFiles& files,
                                   const vemo::CVemowinSettings& settings, vemo::Progress& progress)
    : CLevelAdjust(record, files, settings, progress), m_free(record) {}

int CLevelFreeAdjust::SectionsUsed() const {
    int used = 0;
    for (int i = 0; i < m_free.m_nObs; ++i) used += m_free.m_dWeightBase[i] >= 0.0;
    return used;
}

bool CLevelFreeAdjust::CheckDatum() const {
    const CReadLevelFree& r = m_free;
    std::vector<int> parent(static_cast<size_t>(r.m_nPoint));
    std::iota(parent.begin(), parent.end(), 0);
    // Merged runs are joined too, which changes nothing because their reverse run links the same
    // two points.
    for (int i = 0; i < r.m_nObs; ++i)
        parent[FindRoot(parent, r.m_nFrom[i])] = FindRoot(parent, r.m_nTo[i]);
    std::string apart;
    int root = FindRoot(parent, 0);
    for (int p = 1; p < r.m_nPoint; ++p)
        if (FindRoot(parent, p) != root) apart += r.m_strNames[p] + "\n";
    if (!apart.empty()) {
        vemo::Platform().ShowListDialog(
            kCaption,
            vemo::FormatText("自由网不连通，下列点没有测段与点%s相连，无法平差，高程网平差中止:",
                             r.m_strNames[0].c_str()),
            apart);
        return false;
    }
    double sum = 0.0, size = 0.0;
    for (int p = 0; p < r.m_nPoint; ++p) {
        sum += r.m_fDatumWeight[p];
        size += std::fabs(r.m_fDatumWeight[p]);
    }
    // The limit is relative to the size of the weights, so their scale does not matter: weights 1
    // and -1 give sum 0 against size 2 and are refused.
    if (std::fabs(sum) <= 1e-9 * size || size == 0.0) {
        vemo::ShowMessage("近似高程文件中的基准权之和为零，自由网没有基准，高程网平差中止!",
                          kCaption, vemo::MsgIcon::Warning);
        return false;
    }
    return true;
}

int CLevelFreeAdjust::RunAdjustment() {
    if (!ReportIsOpen()) return 0;
    WriteApproximateHeights();
    int n = m_free.m_nPoint - m_free.m_nKnown;
    SetUnknownCount(n);
    // The n == 0 test comes first, so CheckDatum is not run when there is nothing to solve.
    m_bShortReport = n == 0 || !CheckDatum();
    if (m_bShortReport) return 0;

    AllocateArrays();
    vemo::ProgressRun run(m_progress, 2);
    NormalEquation();
    if (!SolveOnDatum()) {
        ReportSingular(-1);
        return 0;
    }
    run.Phase(1);
    if (!ApplySolution(1) || !ComputeCofactors() || FinishOrStop(run)) return 0;
    ComputeResults();
    return FinishAdjustment(70);
}

bool CLevelFreeAdjust::SolveOnDatum() {
    const int n = m_nUnknown, m = n - 1;
    // The first m + 1 addresses describe the leading m rows, whose elements are the front part of
    // m_dNormal, so no copy of the matrix is needed.
    const std::vector<int> lead(m_nDiagAddress.begin(), m_nDiagAddress.begin() + m + 1);
    if (!vemo::FactoriseProfile(lead, m_dNormal, m_progress).ok) return false;
    // With the point of the last row fixed: x_r = −N_r⁻¹·b and h = N_r⁻¹·g
    // (0 at the fixed point); then x = x_r − 1·g'x_r/c. x and h are in row
    // order here.
    const std::vector<double> g(m_free.m_fDatumWeight.begin(), m_free.m_fDatumWeight.begin() + n);
    std::vector<double> x, h;
    m_order.ToRows(m_dRightSide, x);
    for (double& v : x) v = -v;
    m_order.ToRows(g, h);
    vemo::BackSubstituteProfile(lead, m_dNormal, x, 1);
    vemo::BackSubstituteProfile(lead, m_dNormal, h, 1);
    // The substitution covers m rows only; the last slot still holds its input value until it is
    // zeroed here.
    x[m] = h[m] = 0.0;
    double c = 0.0, gx = 0.0, gh = 0.0;
    for (int k = 0; k < n; ++k) {
        const double gk = g[k];
        const int row = m_order.Row(k) - 1;
        c += gk;
        gx += gk * x[row];
        gh += gk * h[row];
    }
    m_order.ToUnknowns(x, m_dSolution);
    m_order.ToUnknowns(h, m_dDatumShift);
    // With g = (1, 1) and x_r = (4, 0), gx / c is 4 / 2 = 2 and the solution becomes (2, -2),
    // whose weighted sum is zero.
    for (int k = 0; k < n; ++k) {
        m_dSolution[k] -= gx / c;
        m_dDatumShift[k] /= c;
    }
    // Moving the fixed-point inverse R onto the datum gives R_ij - s_i - s_j + this constant,
    // where s is m_dDatumShift.
    m_dDatumConstant = gh / (c * c);
    return true;
}

// The inverse with the point of the last row fixed, inside the profile;
// Cofactor moves it onto the datum.
int CLevelFreeAdjust::ComputeCofactors() {
    return ComputeProfileCofactors(m_nUnknown - 1);
}

int CLevelFreeAdjust::FindSection(const std::string& first, const std::string& second) const {
    for (int i = 0; i < m_free.m_nObs; ++i)
        if ((m_free.m_strFrom[i] == first && m_free.m_strTo[i] == second) ||
            (m_free.m_strFrom[i] == second && m_free.m_strTo[i] == first))
            return 1;
    return 0;
}
