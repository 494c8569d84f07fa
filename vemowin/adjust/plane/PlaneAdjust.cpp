// The run of the plane engine: the iteration with its prompt, the
// redundancy numbers and the order of the result files.
#include "vemowin/adjust/plane/PlaneAdjust.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/ResultSet.h"
#include "platform/RunOutcome.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/ConfirmStop.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/data/Read.h"

namespace {

constexpr int kMaxPasses = 20;

}  // namespace

CPlaneAdjust::CPlaneAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                           const vemo::CVemowinSettings& settings, vemo::Progress& progress,
                           int nMode)
    : CPlaneFormation(record, progress, CFormationRule{}),
      m_files(files),
      m_settings(settings),
      m_nMode(nMode) {
    m_nDecimal = settings.m_nDecimalXY;
    const std::string path = files.Path(".ou2");
    // Said before computing, not after, naming every file that stops the run;
    // without a report Adjust stops.
    if (!::ResultsMayReplace({path, files.Path(".cor"), files.Path(".map")})) return;
    // From here a non-null m_pReport means the report is open; RunAdjustment returns 0 at once
    // without it.
    m_pReport = std::make_unique<vemo::CTextWriter>();
    if (!m_pReport->Open(path)) {
        ::OpenFileError(*m_pReport);
        m_pReport.reset();  // nothing is written to a file that is not open
    }
}

// m_pReport stays empty here, which is why Adjust has nothing to do on this engine.
CPlaneAdjust::CPlaneAdjust(CPlaneRecord& record, const vemo::CVemowinSettings& settings,
                           vemo::Progress& progress, const CFormationRule& rule)
    : CPlaneFormation(record, progress, rule), m_settings(settings) {}

CPlaneAdjust::~CPlaneAdjust() = default;

int CPlaneAdjust::Adjust() {
    const int done = RunAdjustment();
    SettleResultFiles();
    return done;
}

void CPlaneAdjust::SettleResultFiles() {
    // Comes before the report test, so a started .map is dropped even when no report is held.
    DiscardStartedMap();
    if (!m_pReport) return;
    // The graph would show another run's ellipses beside a short report.
    vemo::SettleRun(vemo::RunEndOf(StoppedByUser(), EndsWithShortReport()), {m_pReport.get()},
                    {m_files.Path(".cor"), m_files.Path(".map")});
}

int CPlaneAdjust::ComputeRedundancy() {
    try {
        // Zeroes the numbers, so values from an earlier call cannot linger.
        m_fDirRedundancy.assign(m_nEquation - m_nFixedAzimuth, 0.0f);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    return ComputeVarianceComponents() && ComputeRedundancyNumbers() ? 1 : 0;
}

bool CPlaneAdjust::GonUnit() const {
    return planereport::GonUnit(m_settings);
}

int CPlaneAdjust::RunAdjustment() {
    if (!m_pReport) return 0;
    // Written before the checks, so a run that stops early already has the approximate coordinates
    // in its report.
    WriteApproximateCoordinates();
    if (UnknownPoints() <= 0) {
        vemo::ShowMessage("控制网中没有未知点, 无需平差!", kCaption, vemo::MsgIcon::Warning);
        StateShortReport();
        return 0;
    }
    if (!CheckObservations()) return 0;
    CheckReciprocalDistances();
    if (!CountObservations() || !AllocateArrays()) return 0;
    // Three phases: the iteration, the cofactor matrix, and the redundancy numbers.
    vemo::ProgressRun run(m_progress, 3);
    if (!Iterate()) return 0;
    FinishSolution();
    run.Phase(1);
    if (!ComputeCofactorMatrix()) return 0;
    run.Phase(2);
    // Above the rule's limit the run goes on without redundancy numbers: with a limit of 300, 300
    // sets still get them and 301 do not.
    m_bRedundancy = m_nDirectionSet <= m_rule.maxRedundancySets ? 1 : 0;
    if (m_bRedundancy && !ComputeRedundancy()) return 0;
    // The last point where the run can stop before ComputeResults writes the solution into the
    // coordinates.
    if (FinishOrStop(run)) return 0;
    ComputeResults();
    return WriteResultFiles();
}

// Every end other than Done, be it cancellation or a singular system, becomes 0 and stops the run.
int CPlaneAdjust::Iterate() {
    CIterationPlan plan;
    plan.maxPasses = kMaxPasses;
    plan.limit = m_settings.EffectiveIterationLimit();
    plan.caption = kCaption;
    return IteratePasses(plan) == CIterationEnd::Done ? 1 : 0;
}

// The report, the coordinate and graph files and the
// optional answer, stake and break-through files.
int CPlaneAdjust::WriteResultFiles() {
    vemo::WaitCursor wait;
    {
        vemo::ProgressScope scope(m_progress, "输出计算成果 VEMO-PLORIN", 0, 0,
                                  vemo::Cancel::Withhold);
        // Has to come before WriteResults, which adds each listing to the started .map while
        // formatting the report.
        StartMapFile();
        WriteResults();
        if (!WriteCoordinateFile()) return 0;
        if (!WriteMapFile()) return 0;
        // The results are in place by now, so the outcome of the answer and break-through files
        // does not change the return value.
        WriteInformationFile(Sigma0());
        if (m_nMode == 1) WriteStakeHandoverSheet();
        MakeBreakthroughFile(*this, m_files, Sigma0());
    }
    // Shown after the scope has closed, so the progress display has ended before the box appears.
    vemo::ShowMessage("平差完毕!", kCaption, vemo::MsgIcon::Information);
    return 1;
}
