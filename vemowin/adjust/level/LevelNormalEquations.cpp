// Normal equations of the levelling network in profile storage, their
// factorisation and solution.
#include <algorithm>
#include <new>

#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/data/PointOrdering.h"

// Lays out the profile: orders the unknown points, then couples the two unknowns of each graph
// edge so that their common element gets a place. Edges with a known end couple nothing, as
// UnknownOf is negative there.
void CLevelAdjust::CalculateProfile() {
    vemo::WaitCursor wait;
    const CReadLevel& r = m_record;
    std::vector<CEdge> sides;
    sides.reserve(static_cast<size_t>(r.m_nObs));
    for (int i = 0; i < r.m_nObs; ++i)
        if (r.m_dWeightBase[i] >= 0.0) sides.push_back(CEdge{r.m_nFrom[i], r.m_nTo[i], 0.0});
    const OrderingGraph graph = MakeOrderingGraph(r.m_nPoint, r.m_nKnown, sides);
    m_order = vemo::UnknownOrder::FromPointOrder(
        OrderUnknownPoints(graph, FindLevelStartPoint(graph)), 1, 0);
    vemo::ProfileCoupling coupling(m_order);
    for (const CEdge& side : graph.edges) {
        const int start = UnknownOf(side.nFrom), end = UnknownOf(side.nTo);
        if (start >= 0 && end >= 0) coupling.Couple(start, end);
    }
    // A profile beyond the range of its int addresses cannot be held.
    if (!coupling.Build(m_nDiagAddress)) throw std::bad_alloc();
}

void CLevelAdjust::SetUnknownCount(int n) {
    m_nUnknown = n;
}

// Sizes the vectors by m_nUnknown, so SetUnknownCount must come first. Cofactors and datum shift
// are emptied so that none remain from an earlier run.
int CLevelAdjust::AllocateArrays() {
    m_dCofactor.Clear();
    m_dDatumShift.clear();
    m_dRightSide.assign(static_cast<size_t>(m_nUnknown), 0.0);
    m_dSolution.assign(static_cast<size_t>(m_nUnknown), 0.0);
    return 1;
}

// Accumulates the right side, PVV and section count itself and hands each used section to the
// visitor, which adds the matrix part.
void CLevelAdjust::FormNormalEquations(const SectionVisitor& addToNormal) {
    const CReadLevel& r = m_record;
    std::fill(m_dRightSide.begin(), m_dRightSide.end(), 0.0);
    m_dPVV = 0.0;
    m_nRedundancy = 0;
    vemo::ProgressScope scope(m_progress, "组成法方程 VEMO-PLORIN", 0, r.m_nObs - 1);
    for (int i = 0; i < r.m_nObs; ++i) {
        scope.Advance(i);
        if (r.m_dWeightBase[i] < 0.0) continue;  // merged into its reverse run
        // Counts used sections at this stage; the unknowns are not yet subtracted.
        ++m_nRedundancy;
        int start = UnknownOf(r.m_nFrom[i]), end = UnknownOf(r.m_nTo[i]);
        // Misclosure in millimetres, approximate minus observed: heights 100.000 and 101.005 with
        // a measured 1.000 give l = 5. A weight base of 2 then gives p = 0.5, adding 12.5 to PVV,
        // -2.5 at the start and +2.5 at the end.
        double l = ((r.m_dHeight[r.m_nTo[i]] - r.m_dHeight[r.m_nFrom[i]]) - r.m_dDiff[i]) * 1000.0;
        double p = 1.0 / r.m_dWeightBase[i];
        m_dPVV += p * l * l;
        // Coefficients -1 at the start, +1 at the end.
        if (start >= 0) m_dRightSide[start] -= p * l;
        if (end >= 0) m_dRightSide[end] += p * l;
        addToNormal(start, end, p, l);
    }
}

int CLevelAdjust::NormalEquation() {
    // The profile must exist first, since its last address gives the length of m_dNormal.
    CalculateProfile();
    m_dNormal.assign(static_cast<size_t>(m_nDiagAddress[m_nUnknown]), 0.0);
    FormNormalEquations([this](int start, int end, double p, double) {
        auto add = [this](int a, int b, double value) {
            m_dNormal[m_order.Index(m_nDiagAddress, a, b)] += value;
        };
        if (start >= 0) add(start, start, p);
        if (end >= 0) add(end, end, p);
        // The symmetric element is stored once. A section between two unknowns adds p - p = 0 to
        // each row sum, so without known points the full matrix is singular and SolveOnDatum
        // leaves out the last row.
        if (start >= 0 && end >= 0) add(start, end, -p);
    });
    return 1;
}

int CLevelAdjust::SolveNormalEquation() {
    vemo::ProfileFactorOptions options;
    options.progressTitle = "正在解算法方程 QRUM";
    vemo::ProfileFactorResult result =
        vemo::FactoriseProfile(m_nDiagAddress, m_dNormal, m_progress, options);
    if (result.ok) return 1;
    // The failed row is in profile order and is mapped back to its unknown for the message.
    ReportSingular(m_order.UnknownAt(result.failedRow));
    return 0;
}

// Needs the factors that SolveNormalEquation leaves in m_dNormal; v is given in the order of the
// unknowns, not of the rows.
void CLevelAdjust::BackSubstitute(std::vector<double>& v) {
    m_order.SolveByUnknowns(m_nDiagAddress, m_dNormal, v);
}
