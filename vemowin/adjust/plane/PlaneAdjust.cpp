// The run of the plane engine: the iteration with its prompt, the profile
// solution, the cofactor matrix and the order of the result files.
#include "vemowin/adjust/plane/PlaneAdjust.h"

#include <algorithm>
#include <cmath>
#include <new>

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

int CPlaneAdjust::UnknownPoints() const {
    return m_record.m_nPoint - m_record.m_nKnown;
}

int CPlaneAdjust::CoordinateUnknowns() const {
    return 2 * UnknownPoints();
}

CPlaneAdjust::CPlaneAdjust(CPlaneRecord& record, const CNetworkFiles& files,
                           const vemo::CVemowinSettings& settings, vemo::Progress& progress,
                           int nMode)
    : m_record(record), m_files(files), m_settings(settings), m_progress(progress), m_nMode(nMode) {
    m_nDecimal = settings.m_nDecimalXY;
    const std::string path = files.Path(".ou2");
    m_pReport = std::make_unique<vemo::CTextWriter>();
    if (!m_pReport->Open(path)) {
        ::OpenFileError(path);
        m_pReport.reset();  // Adjust stops; nothing is written to a file that is not open
    }
}

CPlaneAdjust::CPlaneAdjust(CPlaneRecord& record, const vemo::CVemowinSettings& settings,
                           vemo::Progress& progress, const CFormationRule& rule)
    : m_record(record), m_settings(settings), m_progress(progress), m_rule(rule) {}

CPlaneAdjust::~CPlaneAdjust() = default;

bool CPlaneAdjust::GonUnit() const {
    return planereport::GonUnit(m_settings);
}

int CPlaneAdjust::Adjust() {
    if (!m_pReport) return 0;
    WriteApproximateCoordinates();
    if (UnknownPoints() <= 0) {
        vemo::ShowMessage("控制网中没有未知点, 无需平差!", kCaption, vemo::MsgIcon::Warning);
        return 0;
    }
    if (!CheckObservations()) return 0;
    CheckReciprocalDistances();
    if (!CountObservations() || !AllocateArrays()) return 0;
    if (!Iterate()) return 0;
    m_dLinearX = m_record.m_dX;
    m_dLinearY = m_record.m_dY;
    for (int i = 0; i < m_nUnknown; ++i) m_dPVV += m_dRightSide[i] * m_dSolution[i];
    if (!ComputeCofactorMatrix()) return 0;
    m_bRedundancy = m_nDirectionSet <= m_rule.maxRedundancySets ? 1 : 0;
    if (m_bRedundancy) {
        try {
            m_fDirRedundancy.assign(m_nEquation - m_nFixedAzimuth, 0.0f);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
            return 0;
        }
        if (!ComputeVarianceComponents() || !ComputeRedundancyNumbers()) return 0;
    }
    ComputeResults();
    return WriteResultFiles();
}

// Passes until the largest coordinate correction is below the limit
// or the user stops; the solution of the last pass stays unapplied (the
// results step applies it). 0 when cancelled or the equations are singular.
int CPlaneAdjust::Iterate() {
    const double limit = m_settings.EffectiveIterationLimit();  // centimetres
    const int g = CoordinateUnknowns();
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        if (!NormalEquation() || !SolveNormalEquation()) return 0;
        SolveCorrections();
        int largest = 0;
        for (int i = 1; i < g; ++i)
            if (std::fabs(m_dSolution[i]) > std::fabs(m_dSolution[largest])) largest = i;
        const double value = m_dSolution[largest];
        if (std::fabs(value) < limit) break;
        const std::string prompt =
            vemo::FormatText("点名:%s %s(厘米):%.1f\n继续迭代否?",
                             m_record.m_strNames[m_record.m_nKnown + largest / 2].c_str(),
                             largest % 2 == 0 ? "DX" : "DY", value);
        const vemo::MsgAnswer answer = vemo::ShowMessage(prompt, kCaption, vemo::MsgIcon::Question,
                                                         vemo::MsgButtons::YesNoCancel);
        if (answer == vemo::MsgAnswer::Cancel) return 0;
        if (answer != vemo::MsgAnswer::Yes || pass == kMaxPasses) break;
        UpdateCoordinates();
    }
    return 1;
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

int CPlaneAdjust::SolveNormalEquation() {
    vemo::ProfileFactorOptions options;
    options.progressTitle = "正在解算法方程 VEMO-PLORIN";
    const int g = CoordinateUnknowns();
    options.firstConditionRow = m_nUnknown > g ? g + 1 : 0;
    const vemo::ProfileFactorResult result =
        vemo::FactoriseProfile(m_nDiagAddress, m_dNormal, m_progress, options);
    if (result.ok) return 1;
    const int row = result.failedRow - 1;  // unknown index
    std::string what;
    if (row < g)
        what = vemo::FormatText("点%s的%s坐标无法确定",
                                m_record.m_strNames[m_record.m_nKnown + row / 2].c_str(),
                                row % 2 == 0 ? "X" : "Y");
    else
        what = "固定方位角或固定边的条件与已知数据重复或不含未知点";
    vemo::ShowMessage("法方程奇异, 平差无法进行!\n" + what + ":\n" + SingularCause(m_record),
                      m_rule.caption, vemo::MsgIcon::Error);
    return 0;
}

void CPlaneAdjust::BackSubstitute(std::vector<double>& b, int first) {
    vemo::BackSubstituteProfile(m_nDiagAddress, m_dNormal, b, first);
}

void CPlaneAdjust::SolveCorrections() {
    for (int i = 0; i < m_nUnknown; ++i) m_dSolution[i] = -m_dRightSide[i];
    BackSubstitute(m_dSolution, 1);
}

CFormationCounts CPlaneAdjust::Counts() const {
    CFormationCounts c;
    c.stations = m_nStation, c.directions = m_nDirection, c.distances = m_nDistance;
    c.azimuths = m_nAzimuth, c.fixedAzimuths = m_nFixedAzimuth, c.fixedSides = m_nFixedSide;
    c.equations = m_nEquation, c.unknowns = m_nUnknown, c.directionSets = m_nDirectionSet;
    return c;
}

CEquationRow CPlaneAdjust::CurrentEquation() const {
    CEquationRow row;
    for (int k = 0; k < 4; ++k) row.index[k] = m_nIndex[k], row.coef[k] = m_dCoef[k];
    return row;
}

void CPlaneAdjust::UpdateCoordinates() {
    const int K = m_record.m_nKnown;
    for (int p = K; p < m_record.m_nPoint; ++p) {
        m_record.m_dX[p] += 0.01 * m_dSolution[2 * (p - K)];
        m_record.m_dY[p] += 0.01 * m_dSolution[2 * (p - K) + 1];
    }
}

// The elements of N⁻¹ inside the profile, row by row from the last; the
// user may stop between rows when mayStop.
int CPlaneAdjust::ComputeCofactorMatrix(bool mayStop) {
    vemo::ProgressScope scope(m_progress, "计算协因数阵 VEMO-PLORIN", 0, m_nUnknown - 1);
    try {
        const bool done = m_fCofactor.Compute(m_nDiagAddress, m_dNormal, [&](int row) {
            if (mayStop) return StepOrStopAdjustment(scope, row, m_rule.caption);
            scope.Step(row);
            return false;
        });
        return done ? 1 : 0;
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
}

// The report, the coordinate and graph files and the
// optional answer, stake and break-through files.
int CPlaneAdjust::WriteResultFiles() {
    vemo::WaitCursor wait;
    {
        vemo::ProgressScope scope(m_progress, "输出计算成果 VEMO-PLORIN", 0, 0);
        WriteResults();
        if (!WriteCoordinateFile()) return 0;
        if (!WriteMapFile()) return 0;
        WriteInformationFile(Sigma0());
        if (m_nMode == 1) WriteStakeHandoverSheet();
        MakeBreakthroughFile(*this, m_files, Sigma0());
    }
    vemo::ShowMessage("平差完毕!", kCaption, vemo::MsgIcon::Information);
    return 1;
}
