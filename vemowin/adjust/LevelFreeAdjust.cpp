/*
 * Adjusts a free levelling network, whose datum comes from weights g on the points instead of
 * fixed heights. Adjust drives the run: CheckDatum refuses a network that is in pieces or has no
 * usable datum, NormalEquation builds N and N + g·g', and the second matrix is inverted in place.
 * The solution and ComputeCofactors both read that inverse, so these steps must keep their order.
 */
#include "vemowin/adjust/LevelFreeAdjust.h"

#include <cmath>
#include <numeric>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

namespace {

// Halves the path while climbing, so later lookups stay short; a root is its own parent.
int FindRoot(std::vector<int>& parent, int p) {
    while (parent[p] != p) p = parent[p] = parent[parent[p]];
    return p;
}

}  // namespace

CLevelFreeAdjust::CLevelFreeAdjust(vemo::Progress& progress)
    : CLevelAdjust(progress, readLevelFree), m_free(readLevelFree) {}

int CLevelFreeAdjust::SectionsUsed() const {
    int used = 0;
    // A negative base weight keeps a section out of the count; zero still counts.
    for (int i = 0; i < m_free.m_nObs; ++i) used += m_free.m_dWeightBase[i] >= 0.0;
    return used;
}

int CLevelFreeAdjust::NormalEquation() {
    int n = m_nUnknown;
    m_dNormal.assign(static_cast<size_t>(m_nPackedSize), 0.0);
    FormNormalEquations([this](int start, int end, double p, double) {
        m_dNormal[Packed(start, start)] += p;
        m_dNormal[Packed(end, end)] += p;
        m_dNormal[Packed(start, end)] -= p;
    });
    // The datum term g·g', formed directly in double precision.
    m_dDatumNormal = m_dNormal;
    // Each section adds p, p, −p and −p, so the rows of N sum to zero and N alone has no inverse.
    // With one section of p = 1 and g = (1, 0), N = [1 −1; −1 1] becomes [2 −1; −1 1], which has
    // one.
    for (int j = 0; j < n; ++j) {
        double gj = m_free.m_fDatumWeight[j];
        for (int i = 0; i <= j; ++i) m_dDatumNormal[Packed(i, j)] += gj * m_free.m_fDatumWeight[i];
    }
    return 1;
}

bool CLevelFreeAdjust::CheckDatum() const {
    const CReadLevelFree& r = m_free;
    std::vector<int> parent(static_cast<size_t>(r.m_nPoint));
    std::iota(parent.begin(), parent.end(), 0);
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
    // Raising all heights equally changes no section, so only a nonzero weight sum can hold the
    // level: weights 1 and −1 give sum 0 against size 2 and are refused.
    if (std::fabs(sum) <= 1e-9 * size || size == 0.0) {
        vemo::ShowMessage("近似高程文件中的基准权之和为零，自由网没有基准，高程网平差中止!",
                          kCaption, vemo::MsgIcon::Warning);
        return false;
    }
    return true;
}

int CLevelFreeAdjust::Adjust() {
    if (!ReportIsOpen()) return 0;
    WriteApproximateHeights();
    int n = m_free.m_nPoint - m_free.m_nKnown;
    SetUnknownCount(n);
    if (n == 0 || !CheckDatum()) return 0;

    AllocateArrays();
    NormalEquation();
    if (!MatrixInverse(m_dDatumNormal, n)) {
        ReportSingular(-1);
        return 0;
    }
    GetNormalEquation_xx(m_dDatumNormal, m_dRightSide, m_dSolution, n);
    if (!ApplySolution(1) || !ComputeCofactors()) return 0;
    ComputeResults();
    return FinishAdjustment(70);
}

// Q = Qd·N·Qd. Since N = Qd⁻¹ − g·g', this is Qd − h·h' with h = Qd·g: n²
// work instead of a triple product.
int CLevelFreeAdjust::ComputeCofactors() {
    int n = m_nUnknown;
    std::vector<double> h(static_cast<size_t>(n), 0.0);
    for (int a = 0; a < n; ++a)
        for (int k = 0; k < n; ++k) h[a] += m_dDatumNormal[Packed(a, k)] * m_free.m_fDatumWeight[k];
    // For that two-point example the inverse is [1 1; 1 2] and h = (1, 1), leaving Q = [0 0; 0 1]:
    // the point carrying the datum has no variance.
    return ForEachCofactorRow([&](int a) {
        for (int c = 0; c <= a; ++c)
            m_dCofactor[Packed(c, a)] = m_dDatumNormal[Packed(c, a)] - h[a] * h[c];
    });
}

// Matches a section in either direction and tells only whether one exists, not which.
int CLevelFreeAdjust::FindSection(const std::string& first, const std::string& second) const {
    for (int i = 0; i < m_free.m_nObs; ++i)
        if ((m_free.m_strFrom[i] == first && m_free.m_strTo[i] == second) ||
            (m_free.m_strFrom[i] == second && m_free.m_strTo[i] == first))
            return 1;
    return 0;
}
