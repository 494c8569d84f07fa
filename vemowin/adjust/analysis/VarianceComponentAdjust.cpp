// The run of the variance-component estimation: set-up, the adjustment
// passes on the plane formation, the cycles of rescaling and estimating, and
// the order of the result files.
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "platform/ResultSet.h"
#include "platform/RunOutcome.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/ConfirmStop.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

namespace {

CFormationRule VarianceRule() {
    CFormationRule rule;
    rule.weight = CFormationRule::Weight::InverseVariance;
    // The same constant is the convergence tolerance in EstimateComponents, so changing it also
    // moves the sigma below which an observation is held fixed.
    rule.fixedSigma = CVarianceComponentAdjust::kConverged;  // 0.001
    rule.maxRedundancySets = INT_MAX;                        // every set takes part in the estimate
    rule.caption = CVarianceComponentAdjust::kCaption;
    return rule;
}

// Returns null once OpenFileError has been called for the path; the constructor then gives up with
// m_bReady still 0.
std::unique_ptr<vemo::CTextWriter> OpenWriter(const std::string& path) {
    auto writer = std::make_unique<vemo::CTextWriter>();
    if (writer->Open(path)) return writer;
    OpenFileError(*writer);
    return nullptr;
}

}  // namespace

// Each early return leaves m_bReady at 0, and Estimate then returns 0 before touching the network.
// The flag is set last, after the component array exists.
CVarianceComponentAdjust::CVarianceComponentAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                                                   const vemo::CVemowinSettings& settings,
                                                   vemo::Progress& progress)
    : m_record(record),
      m_files(files),
      m_settings(settings),
      m_progress(progress),
      m_core(record, settings, progress, VarianceRule()) {
    m_strReportPath = files.Path(".ouf");
    m_strTracePath = files.InFolder("XYZ.dat");
    // Said before computing, not after, naming every file that stops the
    // run; nothing goes in place.
    if (!ResultsMayReplace({m_strReportPath, m_strTracePath, m_files.Path("f.in2")})) return;
    m_pReport = OpenWriter(m_strReportPath);
    if (!m_pReport) return;
    m_pTrace = OpenWriter(m_strTracePath);
    if (!m_pTrace) return;
    // Copied before the first pass, because the passes add their solutions straight into the
    // record's coordinates and IterateComponents needs the starting values again.
    m_dKeptX = m_record.m_dX;
    m_dKeptY = m_record.m_dY;
    WriteApproximateCoordinates();
    if (m_core.UnknownPoints() <= 0) {
        vemo::ShowMessage("控制网中没有未知点, 无需平差!", kCaption, vemo::MsgIcon::Warning);
        m_core.StateShortReport();
        return;
    }
    if (!m_core.CheckObservations()) return;
    m_core.CheckReciprocalDistances();
    if (!m_core.CountObservations() || !m_core.AllocateArrays()) return;
    try {
        // Two entries per group, indexed by ComponentOf: with 3 groups the directions use 0, 2 and
        // 4, the distances 1, 3 and 5.
        m_components.assign(2 * m_record.m_nGroup, CComponent{});
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return;
    }
    m_bReady = 1;
}

CVarianceComponentAdjust::~CVarianceComponentAdjust() = default;

int CVarianceComponentAdjust::EstimateVarianceComponents() {
    const int done = Estimate();
    SettleResultFiles();
    return done;
}

void CVarianceComponentAdjust::SettleResultFiles() {
    // Both writers are null after a successful Estimate, which has already put the files in place;
    // a writer is also null when the constructor gave up before opening it.
    if (!m_pReport || !m_pTrace) return;
    vemo::SettleRun(vemo::RunEndOf(m_core.StoppedByUser(), m_core.EndsWithShortReport()),
                    {m_pReport.get(), m_pTrace.get()}, {m_files.Path("f.in2")});
}

bool CVarianceComponentAdjust::GonUnit() const {
    return planereport::GonUnit(m_settings);
}

CIterationEnd CVarianceComponentAdjust::AdjustPasses(int maxPasses, bool prompt) {
    CIterationPlan plan;
    plan.maxPasses = maxPasses;
    plan.limit = m_settings.EffectiveIterationLimit();
    plan.prompt = prompt;
    plan.applyEachPass = true;
    plan.caption = kCaption;
    return m_core.IteratePasses(plan);
}

// Run after the passes and before EstimateComponents, which reads the direction redundancy numbers
// and the quadratic form from m_core. A failed cofactor step returns 0 before any redundancy is
// computed.
int CVarianceComponentAdjust::ComputeResidualMatrices() {
    m_core.CompletePVV();
    if (!m_core.ComputeCofactorMatrix()) return 0;
    return m_core.ComputeRedundancy();
}

CCycleOutcome CVarianceComponentAdjust::IterateComponents() {
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const int k = ComponentOf(j);
            // Observations outside the components, and those whose component had nothing to
            // estimate from, keep their sigma.
            if (k >= 0 && m_components[k].estimable)
                m_record.m_dSigma[j] *= std::sqrt(m_components[k].c);
        }
    }
    // Puts back the approximate coordinates, so each cycle starts from the same point whatever the
    // previous passes added.
    m_record.m_dX = m_dKeptX;
    m_record.m_dY = m_dKeptY;
    // Failed also covers a stop by the user during the passes; Estimate tells the two apart
    // through StoppedByUser.
    if (AdjustPasses(kCyclePasses, false) != CIterationEnd::Done || !ComputeResidualMatrices())
        return CCycleOutcome::Failed;
    return EstimateComponents() == 1 ? CCycleOutcome::Converged : CCycleOutcome::NotConverged;
}

bool CVarianceComponentAdjust::AnyEstimated() const {
    // The flag has to be tested, not c, since a component that could not be estimated also carries
    // c = 1.
    return std::any_of(m_components.begin(), m_components.end(),
                       [](const CComponent& c) { return c.estimable; });
}

bool CVarianceComponentAdjust::TellWhenNothingEstimated() const {
    if (AnyEstimated()) return false;
    vemo::ShowMessage(Redundancy() <= 0
                          ? "控制网没有多余观测, 无法估计方差分量, 观测值精度保持不变!"
                          : "各组观测值都没有多余观测, 无法估计方差分量, 观测值精度保持不变!",
                      kCaption, vemo::MsgIcon::Warning);
    return true;
}

int CVarianceComponentAdjust::Estimate() {
    if (!m_bReady) return 0;
    // Used for a stop by the user: both writers are discarded here. The plain return of 0 for
    // other failures leaves them to SettleResultFiles, which decides from the state of m_core.
    const auto stop = [this] {
        m_pReport->Discard();  // the previous results stay
        m_pTrace->Discard();
        return 0;
    };
    vemo::ProgressRun run(m_progress, 2);
    if (AdjustPasses(kMaxPasses, true) != CIterationEnd::Done || !ComputeResidualMatrices())
        return m_core.StoppedByUser() ? stop() : 0;
    // Also true when no component is estimable, since such components do not hold back
    // convergence; the cycles are then skipped and no sigma changes.
    m_bConverged = EstimateComponents() == 1;
    // Kept apart because m_bConverged is overwritten in the cycles; true means that no sigma was
    // rescaled.
    const bool first = m_bConverged;
    if (!m_bConverged) {
        run.Phase(1);
        vemo::ProgressScope scope(m_progress, "方差分量估计 VEMO-PLORIN", 0, 9);
        // With the first estimate this makes at most 16. Running out of cycles is not a failure:
        // the results are still written, with m_bConverged left false.
        for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
            if (StepOrStopAdjustment(scope, cycle, kCaption)) return stop();
            const CCycleOutcome result = IterateComponents();
            if (result == CCycleOutcome::Failed) return m_core.StoppedByUser() ? stop() : 0;
            m_bConverged = result == CCycleOutcome::Converged;
            if (m_bConverged) break;
        }
    }
    if (FinishOrStopAdjustment(run, kCaption)) return stop();
    vemo::WaitCursor wait;
    // Must precede WriteResults, which prints the rows, sums and precision figures gathered here.
    ComputeResults();
    WriteResults();
    // The report, the trace and the re-weighted observations go in place
    // together. A run that rescaled nothing has no re-weighted file: the
    // previous run's goes with the previous report, never beside this one.
    const bool reweighted = !first && AnyEstimated();
    vemo::CResultSet results;
    if (!reweighted) results.AddAbsent(m_files.Path("f.in2"));
    // Evaluated left to right, so the re-weighted file is written only after both text files were
    // added, and nothing is put in place unless all the earlier steps succeeded.
    if (!AddResultFile(results, *m_pReport) || !AddResultFile(results, *m_pTrace) ||
        (reweighted && !WriteReweightedObservations(results)) ||
        !PutResultsInPlace(results, m_progress)) {
        m_pReport->Discard();  // never in place beside the previous files
        m_pTrace->Discard();
        return 0;
    }
    // Releasing both writers makes the later SettleResultFiles call return at once, leaving the
    // new files alone.
    m_pReport.reset();
    m_pTrace.reset();
    // The warning test comes first so that it is shown even though reweighted is false in that
    // case. A network that converged at the first estimate ends without a message.
    if (TellWhenNothingEstimated() || !reweighted) return 1;
    vemo::ShowMessage("方差分量估计完毕!", kCaption, vemo::MsgIcon::Information);
    return 1;
}
