// The formation core's solution: the profile factors and their solution,
// the passes of formation and solution, [pvv] and the linearisation point,
// and the cofactors inside the profile.
#include "vemowin/adjust/plane/PlaneFormation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/ConfirmStop.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

// The rule is copied, but its caption stays a pointer to the caller's text, which must live as
// long as this object.
CPlaneFormation::CPlaneFormation(CPlaneRecord& record, vemo::Progress& progress,
                                 const CFormationRule& rule)
    : m_record(record), m_progress(progress), m_rule(rule) {}

CPlaneFormation::~CPlaneFormation() = default;

int CPlaneFormation::UnknownPoints() const {
    return m_record.m_nPoint - m_record.m_nKnown;
}

int CPlaneFormation::CoordinateUnknowns() const {
    return 2 * UnknownPoints();
}

namespace {

// Coordinates that contradict the observations make a network singular that
// is not short of data: then the approximate coordinates are named as the
// cause, with the worst observations, instead of the known data.
std::string SingularCause(CPlaneRecord& record) {
    const std::vector<std::string> contradicted = ContradictedObservations(record);
    if (contradicted.empty()) return "控制网缺少起算数据或观测值不足。";
    std::string text = "近似坐标可能有误, 以下观测值与近似坐标严重不符:";
    for (size_t i = 0; i < std::min<size_t>(contradicted.size(), 5); ++i)
        text += "\n" + contradicted[i];
    return text;
}

}  // namespace

// On success m_dNormal holds the factors instead of the matrix, so each call needs a fresh
// NormalEquation, and BackSubstitute and the cofactors are usable only afterwards.
int CPlaneFormation::SolveNormalEquation() {
    vemo::ProfileFactorOptions options;
    options.progressTitle = "正在解算法方程 VEMO-PLORIN";
    // firstConditionRow counts from 1, with 0 for no conditions: g = 10, 12 unknowns and 3 kept
    // orientations make 15 rows, the last 2 of them conditions, so it is 15 - 2 + 1 = 14.
    const int g = CoordinateUnknowns();
    // The conditions' rows come last, after the points' and the orientations'.
    options.firstConditionRow = m_nUnknown > g ? MatrixOrder() - (m_nUnknown - g) + 1 : 0;
    const vemo::ProfileFactorResult result =
        vemo::FactoriseProfile(m_nDiagAddress, m_dNormal, m_progress, options);
    if (result.ok) return 1;
    // A profile row must be turned back into its unknown before it is compared with g and
    // m_nUnknown. With 3 known points, unknown 5 is Y of point 3 + 2 = 5.
    const int row = m_order.UnknownAt(result.failedRow);
    std::string what;
    if (row < g)
        what = vemo::FormatText("点%s的%s坐标无法确定",
                                m_record.m_strNames[m_record.m_nKnown + row / 2].c_str(),
                                row % 2 == 0 ? "X" : "Y");
    else if (row >= m_nUnknown)
        what = vemo::FormatText("测站%s的定向角与其观测点的坐标无法确定",
                                m_record.m_strNames[OrientationStation(row)].c_str());
    else
        what = "固定方位角或固定边的条件与已知数据重复或不含未知点";
    vemo::ShowMessage("法方程奇异, 平差无法进行!\n" + what + ":\n" + SingularCause(m_record),
                      m_rule.caption, vemo::MsgIcon::Error);
    StateShortReport();
    return 0;
}

void CPlaneFormation::BackSubstitute(std::vector<double>& b) {
    m_order.SolveByUnknowns(m_nDiagAddress, m_dNormal, b);
}

void CPlaneFormation::SolveCorrections() {
    // The negated w goes in and the solve overwrites it with x; m_dRightSide stays untouched
    // because SolutionPVV still needs w.
    for (int i = 0; i < MatrixOrder(); ++i) m_dSolution[i] = -m_dRightSide[i];
    BackSubstitute(m_dSolution);
}

CFormationCounts CPlaneFormation::Counts() const {
    CFormationCounts c;
    c.stations = m_nStation, c.directions = m_nDirection, c.distances = m_nDistance;
    c.azimuths = m_nAzimuth, c.fixedAzimuths = m_nFixedAzimuth, c.fixedSides = m_nFixedSide;
    c.equations = m_nEquation, c.unknowns = m_nUnknown, c.directionSets = m_nDirectionSet;
    c.orientations = m_nOrientation;
    return c;
}

CEquationRow CPlaneFormation::CurrentEquation() const {
    CEquationRow row;
    for (int k = 0; k < 4; ++k) row.index[k] = m_nIndex[k], row.coef[k] = m_dCoef[k];
    return row;
}

// The solution is in centimetres and the record in metres, so 2.5 adds 0.025. Every call adds
// again: one call per solution.
void CPlaneFormation::UpdateCoordinates() {
    const int K = m_record.m_nKnown;
    for (int p = K; p < m_record.m_nPoint; ++p) {
        m_record.m_dX[p] += 0.01 * m_dSolution[2 * (p - K)];
        m_record.m_dY[p] += 0.01 * m_dSolution[2 * (p - K) + 1];
    }
}

bool CPlaneFormation::StopWhenAsked(vemo::ProgressScope& scope, int pos) {
    // The flag takes this check's answer, so the caller must end at the first true; a later check
    // would overwrite it.
    m_bStoppedByUser = StepOrStopAdjustment(scope, pos, m_rule.caption);
    return m_bStoppedByUser;
}

bool CPlaneFormation::FinishOrStop(vemo::ProgressRun& run) {
    m_bStoppedByUser = FinishOrStopAdjustment(run, m_rule.caption);
    return m_bStoppedByUser;
}

// The elements of N⁻¹ inside the profile, row by row from the last; the
// user may stop between rows when mayStop.
int CPlaneFormation::ComputeCofactorMatrix(bool mayStop) {
    vemo::ProgressScope scope(m_progress, "计算协因数阵 VEMO-PLORIN", 0, MatrixOrder() - 1);
    try {
        // A true from step asks Compute to stop, which comes back as 0; StoppedByUser tells that
        // from running out of memory.
        const auto step = [&](int row) {
            if (mayStop) return StopWhenAsked(scope, row);
            scope.Advance(row);
            return false;
        };
        const bool done = m_fCofactor.Compute(m_nDiagAddress, m_dNormal, step, -1, &m_order);
        return done ? 1 : 0;
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
}

double CPlaneFormation::SolutionPVV() const {
    double pvv = m_dPVV;
    for (int i = 0; i < MatrixOrder(); ++i) pvv += m_dRightSide[i] * m_dSolution[i];
    return pvv;
}

// Must run before UpdateCoordinates: x belongs to the coordinates its equations were formed at,
// and the direction residuals are computed from that point.
void CPlaneFormation::KeepLinearPoint() {
    m_dLinearX = m_record.m_dX;
    m_dLinearY = m_record.m_dY;
}

void CPlaneFormation::CompletePVV() {
    // Runs once per formation, as w·x is added to m_dPVV itself: with [pll] = 50 and w·x = −12 it
    // gives 38, a second call 26.
    m_dPVV = SolutionPVV();
}

void CPlaneFormation::FinishSolution() {
    KeepLinearPoint();
    CompletePVV();
}

CIterationEnd CPlaneFormation::IteratePasses(const CIterationPlan& plan) {
    const int g = CoordinateUnknowns();
    for (int pass = 1; pass <= plan.maxPasses; ++pass) {
        // Singular is also returned when the formation was refused or stopped by the user;
        // StoppedByUser tells a stop apart.
        if (!NormalEquation() || !SolveNormalEquation()) return CIterationEnd::Singular;
        SolveCorrections();
        // Only the g coordinate unknowns compete; the condition and orientation unknowns after
        // them are not corrections in centimetres.
        int largest = 0;
        for (int i = 1; i < g; ++i)
            if (std::fabs(m_dSolution[i]) > std::fabs(m_dSolution[largest])) largest = i;
        const double value = m_dSolution[largest];
        if (plan.applyEachPass) {
            KeepLinearPoint();
            UpdateCoordinates();
        }
        if (std::fabs(value) < plan.limit) break;
        if (!plan.prompt) continue;
        const std::string prompt =
            vemo::FormatText("点名:%s %s(厘米):%.1f\n继续迭代否?",
                             m_record.m_strNames[m_record.m_nKnown + largest / 2].c_str(),
                             largest % 2 == 0 ? "DX" : "DY", value);
        const vemo::MsgAnswer answer = vemo::ShowMessage(
            prompt, plan.caption, vemo::MsgIcon::Question, vemo::MsgButtons::YesNoCancel);
        if (answer == vemo::MsgAnswer::Cancel) {
            m_bStoppedByUser = true;  // as a confirmed press of 取消: nothing replaces the results
            return CIterationEnd::Cancelled;
        }
        // On the last pass even Yes ends here, since no formation would follow an update; without
        // applyEachPass the solution stays unapplied and still fits the record's coordinates.
        if (answer != vemo::MsgAnswer::Yes || pass == plan.maxPasses) break;
        // With applyEachPass the correction is already in the record, and adding it again would
        // move the points twice.
        if (!plan.applyEachPass) UpdateCoordinates();
    }
    return CIterationEnd::Done;
}
