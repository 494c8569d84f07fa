// The run of the gross-error search: preparation on the plane engine's
// formation with equal weights, the iteration, and the order of the
// computing steps before the report and the cleaned file are written.
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"

#include <climits>
#include <cmath>
#include <new>

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

namespace {

CFormationRule GrossErrorRule() {
    CFormationRule rule;
    rule.weight = CFormationRule::Weight::Unit;
    rule.plainMeanMerge = true;
    rule.maxRedundancySets = INT_MAX;
    rule.caption = CGrossErrorAdjust::kCaption;
    return rule;
}

}  // namespace

CGrossErrorAdjust::CGrossErrorAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                                     const vemo::CVemowinSettings& settings,
                                     vemo::Progress& progress)
    : m_record(record), m_files(files), m_settings(settings), m_progress(progress) {
    m_strReportPath = files.Path(".ouc");
    m_strCleanPath = files.Path("c.in2");
    m_dApproxX = m_record.m_dX;
    m_dApproxY = m_record.m_dY;
    m_dReadValues = m_record.m_dObs;
    m_dOriginalSigma = m_record.m_dSigma;
    // Said before computing, not after, naming every file that stops the run.
    if (!ResultsMayReplace({m_strReportPath, m_strCleanPath})) return;
    if (!m_report.Open(m_strReportPath)) {
        OpenFileError(m_report);
        return;
    }
    // The trials run many passes; their phases show no window of their own.
    m_core =
        std::make_unique<CPlaneAdjust>(record, settings, vemo::SilentProgress(), GrossErrorRule());
    if (m_core->UnknownPoints() <= 0) {
        vemo::ShowMessage("控制网中没有未知点, 无需平差!", kCaption, vemo::MsgIcon::Warning);
        return;
    }
    if (!m_core->CheckObservations()) return;
    m_core->CheckReciprocalDistances();
    if (!m_core->CountObservations() || !m_core->AllocateArrays()) return;
    m_bReady = true;
}

// A run that stopped leaves no report behind: its writer, never closed, drops it.
CGrossErrorAdjust::~CGrossErrorAdjust() = default;

bool CGrossErrorAdjust::GonUnit() const {
    return planereport::GonUnit(m_settings);
}

int CGrossErrorAdjust::Redundancy() const {
    return m_core->Redundancy();
}

// A network with nothing to test gets the reason and nothing else: no
// report, no "done".
int CGrossErrorAdjust::Refuse(const char* reason) {
    vemo::ShowMessage(reason, kCaption, vemo::MsgIcon::Warning);
    return 0;
}

int CGrossErrorAdjust::LocateGrossErrors() {
    if (!m_bReady) return 0;
    if (!Iterate()) return 0;
    {
        vemo::WaitCursor wait;
        if (!ComputeResults() || !ComputeResidualCofactors() || !DetectGrossErrors()) return 0;
        if (m_result.redundancy <= 0) return Refuse("控制网没有多余观测, 无法进行粗差探测!");
        if (m_rows.empty())
            return Refuse("控制网中没有可检验的方向和边长观测值, 无法进行粗差探测!");
        WriteApproximateCoordinates();
        WriteResults();
        WriteDetectionProcess();
        // The cleaned file is complete before the report names what it
        // removed; both go in place together.
        vemo::CResultSet results;
        if (m_result.accepted > 0 && !WriteCleanFile(results)) return 0;
        WriteDetectionResult();
        if (!AddResultFile(results, m_report) || !PutResultsInPlace(results, m_progress)) return 0;
    }
    TellResult();
    vemo::ShowMessage("粗差剔除完毕!", kCaption, vemo::MsgIcon::Information);
    return 1;
}

bool CGrossErrorAdjust::ComputeResults() {
    if (!m_core->ComputeCofactorMatrix(false)) return false;
    // The listings, the unit-weight error and the precision figures of the
    // report; the last solution is applied here.
    m_core->ComputeResults();
    // The search forms the equations again; the report keeps these.
    m_dReportPVV = m_core->ReportPVV();
    m_dNormalPVV = m_core->PVV();
    m_dFinalX = m_record.m_dX;
    m_dFinalY = m_record.m_dY;
    return true;
}

void CGrossErrorAdjust::TellResult() {
    const char* text = m_result.accepted > 0 ? "观测值中存在粗差!" : "观测值中不存在粗差!";
    vemo::ShowMessage(text, kCaption, vemo::MsgIcon::Information);
}

// The plane engine's iteration with equal weights; its last solution is
// applied with the results.
int CGrossErrorAdjust::Iterate() {
    CPlaneAdjust& core = *m_core;
    if (!core.Iterate()) return 0;
    core.FinishSolution();
    return 1;
}

double CGrossErrorAdjust::AdjustIteration() {
    CPlaneAdjust& core = *m_core;
    m_record.m_dX = m_dFinalX;
    m_record.m_dY = m_dFinalY;
    if (!core.NormalEquation() || !core.SolveNormalEquation()) return NAN;
    core.SolveCorrections();
    return core.SolutionPVV();
}
