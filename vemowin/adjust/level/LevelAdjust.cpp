#include "vemowin/adjust/level/LevelAdjust.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "platform/RunOutcome.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/ConfirmStop.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace {

// Height of a point that no section joins to a known point (metres).
constexpr double kUnsetHeight = -100000.0;

}  // namespace

CLevelAdjust::CLevelAdjust(CReadLevel& record, const CNetworkFiles& files,
                           const vemo::CVemowinSettings& settings, vemo::Progress& progress)
    : m_progress(progress), m_record(record), m_files(files) {
    m_nDecimal = settings.m_nDecimalH;
    m_strReportPath = m_files.Path(".ou1");
    // Said before computing, not after, naming every file that stops the run.
    m_bRefused = !ResultsMayReplace({m_strReportPath, m_files.Path(".lev")});
    if (!m_bRefused) m_report.Open(m_strReportPath);
}

CLevelAdjust::~CLevelAdjust() = default;

int CLevelAdjust::Adjust() {
    const int done = RunAdjustment();
    SettleResultFiles();
    return done;
}

void CLevelAdjust::SettleResultFiles() {
    vemo::SettleRun(vemo::RunEndOf(m_bStoppedByUser, m_bShortReport), {&m_report},
                    {m_files.Path(".lev")});
}

int PropagateHeights(CReadLevel& record, std::vector<char>* reachedOut) {
    vemo::WaitCursor wait;
    if (record.m_dHeight.size() < static_cast<size_t>(record.m_nPoint))
        record.m_dHeight.resize(static_cast<size_t>(record.m_nPoint));
    // Which points have a height: flags rather than the -100000 mark, so a
    // known height is never taken for a missing one.
    std::vector<char> reached(static_cast<size_t>(record.m_nPoint), 0);
    for (int p = 0; p < record.m_nPoint; ++p) {
        reached[p] = p < record.m_nKnown;
        if (!reached[p]) record.m_dHeight[p] = kUnsetHeight;
    }
    int missing = record.m_nPoint - record.m_nKnown;
    // Passes over the sections in file order; a height found in a pass serves
    // the later sections of the same pass. A pass that finds nothing new ends
    // the search: no later pass could find more.
    for (bool found = true; missing > 0 && found;) {
        found = false;
        for (int i = 0; i < record.m_nObs; ++i) {
            if (record.m_dWeightBase[i] < 0.0) continue;
            int from = record.m_nFrom[i], to = record.m_nTo[i];
            if (reached[from] == reached[to]) continue;
            if (reached[from])
                record.m_dHeight[to] = record.m_dHeight[from] + record.m_dDiff[i];
            else
                record.m_dHeight[from] = record.m_dHeight[to] - record.m_dDiff[i];
            reached[from] = reached[to] = 1;
            found = true;
            --missing;
        }
    }
    if (reachedOut) *reachedOut = std::move(reached);
    return missing == 0;
}

int CLevelAdjust::CalculateApproximateHeights(CReadLevel& record) {
    return PropagateHeights(record);
}

bool CLevelAdjust::CheckReachedPoints(const std::vector<char>& reached) const {
    std::string names;
    for (int p = m_record.m_nKnown; p < m_record.m_nPoint; ++p)
        if (!reached[p]) names += m_record.m_strNames[p] + "\n";
    if (names.empty()) return true;
    vemo::Platform().ShowListDialog(
        kCaption, "下列点没有测段与已知高程点相连，无法平差，高程网平差中止:", names);
    return false;
}

void CLevelAdjust::ReportSingular(int unknown) {
    std::string name = unknown >= 0 && unknown < m_nUnknown
                           ? m_record.m_strNames[m_record.m_nKnown + unknown]
                           : std::string();
    vemo::ShowMessage(
        vemo::FormatText("法方程奇异(点:%s)，无法求解，高程网平差中止!", name.c_str()), kCaption,
        vemo::MsgIcon::Warning);
    m_bShortReport = true;
}

bool CLevelAdjust::ReportIsOpen() const {
    if (m_report.IsOpen()) return true;
    if (!m_bRefused) OpenFileError(m_report);
    return false;
}

int CLevelAdjust::RunAdjustment() {
    if (!ReportIsOpen()) return 0;
    // The approximate heights of CalculateApproximateHeights, keeping which
    // points were reached.
    std::vector<char> reached;
    int allReached = PropagateHeights(m_record, &reached);
    WriteApproximateHeights();
    int n = m_record.m_nPoint - m_record.m_nKnown;
    SetUnknownCount(n);
    // Nothing to adjust, or points no section joins to a known height: the
    // report of the approximate heights says how far the run came.
    m_bShortReport = n == 0 || (!allReached && !CheckReachedPoints(reached));
    if (m_bShortReport) return 0;

    AllocateArrays();
    vemo::ProgressRun run(m_progress, 2);
    NormalEquation();
    if (!SolveNormalEquation()) return 0;
    for (int k = 0; k < n; ++k) m_dSolution[k] = -m_dRightSide[k];
    BackSubstitute(m_dSolution);
    run.Phase(1);
    if (!ApplySolution(0) || !ComputeCofactors() || FinishOrStop(run)) return 0;
    ComputeResults();
    return FinishAdjustment(89);
}

int CLevelAdjust::ApplySolution(int datumDefect) {
    int n = m_nUnknown;
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(m_dSolution[k])) {
            ReportSingular(k);
            return 0;
        }
    for (int k = 0; k < n; ++k) m_record.m_dHeight[m_record.m_nKnown + k] += m_dSolution[k] * 0.001;
    for (int k = 0; k < n; ++k) m_dPVV += m_dSolution[k] * m_dRightSide[k];
    m_nRedundancy = m_nRedundancy - n + datumDefect;
    if (m_nRedundancy > 0)
        m_fSigma0 = static_cast<float>(std::sqrt(std::max(m_dPVV, 0.0) / m_nRedundancy));
    return 1;
}

int CLevelAdjust::ComputeProfileCofactors(int order) {
    vemo::ProgressScope scope(m_progress, "计算协因数阵 VEMO-PLORIN", 0, std::max(order - 1, 0));
    const bool done = m_dCofactor.Compute(
        m_nDiagAddress, m_dNormal,
        [&](int row) {
            m_bStoppedByUser = StepOrStopAdjustment(scope, row, vemo::kAppTitle);
            return m_bStoppedByUser;
        },
        order, &m_order);
    return done ? 1 : 0;
}

bool CLevelAdjust::FinishOrStop(vemo::ProgressRun& run) {
    m_bStoppedByUser = FinishOrStopAdjustment(run, vemo::kAppTitle);
    return m_bStoppedByUser;
}

int CLevelAdjust::ComputeCofactors() {
    return ComputeProfileCofactors(m_nUnknown);
}

bool CLevelAdjust::CheckResultsFinite() const {
    const CReadLevel& r = m_record;
    auto refuse = [](const std::string& what) {
        vemo::ShowMessage(
            vemo::FormatText("平差结果超出数值范围(%s)，高程网平差中止!", what.c_str()), kCaption,
            vemo::MsgIcon::Warning);
        return false;
    };
    if (!std::isfinite(m_fSigma0) || !std::isfinite(m_dPVV)) return refuse("单位权中误差");
    for (int p = 0; p < r.m_nPoint; ++p) {
        int k = UnknownOf(p);
        double sigma = k >= 0 ? std::sqrt(std::fabs(Cofactor(k, k))) * m_fSigma0 : 0.0;
        if (!std::isfinite(r.m_dHeight[p]) || !std::isfinite(sigma))
            return refuse("点:" + r.m_strNames[p]);
    }
    double pvv = 0.0;
    for (int i = 0; i < r.m_nObs; ++i) {
        if (r.m_dWeightBase[i] < 0.0) continue;
        // Residual in millimetres against the value as measured, as listed.
        double v =
            (r.m_dHeight[r.m_nTo[i]] - r.m_dHeight[r.m_nFrom[i]] - r.m_dMeasured[i]) * 1000.0;
        pvv += v * v / r.m_dWeightBase[i];
        if (!std::isfinite(v) || !std::isfinite(pvv) || !std::isfinite(DifferenceSigma(i)))
            return refuse("测段:" + r.m_strFrom[i] + "-->" + r.m_strTo[i]);
    }
    return true;
}

int CLevelAdjust::FinishAdjustment(int heightFileRule) {
    if (!CheckResultsFinite()) {
        m_report.Discard();
        return 0;
    }
    WriteReport();
    vemo::CResultSet results;  // the report and the height file go in place together
    if (!AddResultFile(results, m_report) || !WriteHeightFile(heightFileRule, results) ||
        !PutResultsInPlace(results, m_progress))
        return 0;
    ShowCompletion();
    return 1;
}

double CLevelAdjust::DifferenceSigma(int section) const {
    int a = UnknownOf(m_record.m_nFrom[section]);
    int e = UnknownOf(m_record.m_nTo[section]);
    double qa = a >= 0 ? Cofactor(a, a) : 0.0;
    double qe = e >= 0 ? Cofactor(e, e) : 0.0;
    double qae = a >= 0 && e >= 0 ? Cofactor(a, e) : 0.0;
    // Rounding can leave the radicand a hair below zero for points that are
    // almost fixed to each other.
    return std::sqrt(std::max(qa + qe - 2.0 * qae, 0.0)) * m_fSigma0;
}

void CLevelAdjust::ShowCompletion() {
    vemo::ShowMessage("高程网平差完毕!", kCaption, vemo::MsgIcon::Information);
}
