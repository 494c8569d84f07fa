// The run of the free plane engine: the datum check, the datum term, the
// inversion of N + datum term, and the cofactors Q·N·Q.
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"

#include <cmath>
#include <new>
#include <numeric>
#include <utility>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/adjust/solver/WorkTables.h"

namespace {

// Row i follows the i(i+1)/2 elements of the rows above it, so element (2, 1) lies at 3 + 1 = 4. A
// caller holding j > i has to swap first, as GetCofactor does; (1, 2) would give 3, the place of
// (2, 0).
inline size_t At(size_t i, size_t j) {  // j <= i
    return i * (i + 1) / 2 + j;
}

// Each step also hangs p on its grandparent, so the chains shorten while they are searched. That
// is why parent is taken by non-const reference even for a plain lookup.
int FindRoot(std::vector<int>& parent, int p) {
    while (parent[p] != p) p = parent[p] = parent[parent[p]];
    return p;
}

bool HasAzimuth(const CPlaneRecord& record) {
    for (int j = 0; j < record.m_nObs; ++j)
        if (record.m_cObsType[j] == 'A') return true;
    return false;
}

// A distance whose reciprocal was merged into it still counts through its partner.
bool HasDistance(const CPlaneRecord& record) {
    for (int j = 0; j < record.m_nObs; ++j)
        if (record.m_cObsType[j] == 'S' && record.m_dObs[j] > 0) return true;
    return false;
}

// Positions of the dense factorisation's and inversion's phases: the share of
// the work done, in thousandths.
constexpr int kDenseSteps = 1000;

int DenseStep(size_t done, size_t total) {
    // Multiplying before dividing keeps the thousandths in whole numbers: 1 of 3 rows gives 333.
    // An empty total counts as finished instead of dividing by zero.
    return total > 0 ? static_cast<int>(done * kDenseSteps / total) : kDenseSteps;
}

}  // namespace

CPlaneFreeAdjust::CPlaneFreeAdjust(CReadFree& record, const CNetworkFiles& files,
                                   const vemo::CVemowinSettings& settings, vemo::Progress& progress,
                                   int nMode)
    : CPlaneAdjust(record, files, settings, progress, nMode), m_free(record) {
    m_dPrintOffsetX = m_free.m_dMeanX;
    m_dPrintOffsetY = m_free.m_dMeanY;
    m_bListGroupPrecision = false;
}

CPlaneFreeAdjust::~CPlaneFreeAdjust() = default;

int CPlaneFreeAdjust::DatumRows() const {
    // Directions and distances without an azimuth give 2 + 1 + 0 = 3 rows, directions alone give
    // 4. NormalEquation fills its rows by the same two tests, so both places must change together.
    return 2 + (HasAzimuth(m_record) ? 0 : 1) + (HasDistance(m_record) ? 0 : 1);
}

int CPlaneFreeAdjust::Redundancy() const {
    return CPlaneAdjust::Redundancy() + DatumRows();
}

bool CPlaneFreeAdjust::CheckDatum() const {
    const CPlaneRecord& r = m_record;
    std::vector<int> weighted;
    for (int p = 0; p < r.m_nPoint; ++p)
        if (p < static_cast<int>(m_free.m_fDatumWeight.size()) && m_free.m_fDatumWeight[p] > 0)
            weighted.push_back(p);
    bool spread = false;
    // Comparing with the first weighted point is enough: if no other lies more than a millimetre
    // from it, they all stand for one position.
    for (size_t k = 1; k < weighted.size() && !spread; ++k)
        spread = std::hypot(r.m_dX[weighted[k]] - r.m_dX[weighted[0]],
                            r.m_dY[weighted[k]] - r.m_dY[weighted[0]]) > 1e-3;
    // Two rows mean translations only, and one weighted point fixes those. Rotation and scale need
    // a second position, because with a single one their rows are mere combinations of the
    // translation rows and the normal matrix would stay singular.
    if (weighted.empty() || (DatumRows() > 2 && !spread)) {
        vemo::ShowMessage(weighted.empty()
                              ? "近似坐标文件中没有基准权大于0的点, 自由网没有基准, 无法平差!"
                              : "近似坐标文件中基准权大于0的点少于两个不同的点位, "
                                "不足以确定自由网的方位和尺度, 无法平差!",
                          kCaption, vemo::MsgIcon::Error);
        return false;
    }
    // Stations and targets are joined into sets whatever the type of the observation. The datum
    // term can only fix one network as a whole; a detached part could still shift by itself.
    std::vector<int> parent(static_cast<size_t>(r.m_nPoint));
    std::iota(parent.begin(), parent.end(), 0);
    for (int i = 0; i < r.m_nPoint; ++i) {
        if (!r.IsStation(i)) continue;
        for (int j = r.m_nFirstObs[i]; j <= r.m_nLastObs[i]; ++j)
            parent[FindRoot(parent, i)] = FindRoot(parent, r.m_nTarget[j]);
    }
    std::string apart;
    // Everything must end in the set of point 0, which exists because Prepare has turned away an
    // empty record. Points outside that set are listed by name.
    const int root = FindRoot(parent, 0);
    for (int p = 1; p < r.m_nPoint; ++p)
        if (FindRoot(parent, p) != root) apart += r.m_strNames[p] + "\n";
    if (apart.empty()) return true;
    vemo::Platform().ShowListDialog(
        kCaption,
        vemo::FormatText("自由网不连通, 下列点没有观测值与点%s相连, 平面网平差中止:",
                         r.m_strNames[0].c_str()),
        apart);
    return false;
}

int CPlaneFreeAdjust::NormalEquation() {
    if (!CPlaneAdjust::NormalEquation()) return 0;
    const int g = CoordinateUnknowns(), t = DatumRows();
    // The datum rows weighted by the datum weights, P·G', one row per datum
    // parameter over the coordinate unknowns (metres, reduced coordinates).
    std::unique_ptr<CNumberTable> rows = AllocMatrix(t, g);
    try {
        // The factorisation works in place, so each pass starts from a fresh copy and N itself
        // stays in m_dNormal.
        if (rows) m_dDatumNormal = m_dNormal;
    } catch (const std::bad_alloc&) {
        // A failed copy is handled like a table that was not allocated, so both end in the one
        // message below.
        rows.reset();
    }
    if (!rows) {
        vemo::ShowMessage("内存不足!", vemo::kAppTitle, vemo::MsgIcon::Warning);
        return 0;
    }
    CNumberTable& G = *rows;
    const bool rotation = !HasAzimuth(m_record), scale = !HasDistance(m_record);
    for (int k = 0; k < m_record.m_nPoint; ++k) {
        const float w = m_free.m_fDatumWeight[k];
        const float x = static_cast<float>(m_record.m_dX[k]);
        const float y = static_cast<float>(m_record.m_dY[k]);
        G[0][2 * k] = w;
        G[1][2 * k + 1] = w;
        // The scale takes row 2 when there is no rotation row, otherwise row 3. A point at x =
        // 100, y = 50 with weight 1 enters the rotation row as (−50, 100) and the scale row as
        // (100, 50).
        int row = 2;
        if (rotation) G[row][2 * k] = -y * w, G[row][2 * k + 1] = x * w, ++row;
        if (scale) G[row][2 * k] = x * w, G[row][2 * k + 1] = y * w;
    }
    // The rows are stored before the term is added because AddDatumTerm reads the member, and
    // ComputeCofactors needs the same rows again after the last pass.
    m_datumRows = std::move(rows);
    AddDatumTerm();
    return 1;
}

// Only the first g unknowns, the coordinates, receive the term; rows of fixed azimuths and sides
// behind them stay as formed. The products are summed in double although the table is read element
// by element.
void CPlaneFreeAdjust::AddDatumTerm() {
    const CNumberTable& G = *m_datumRows;
    const int g = CoordinateUnknowns(), t = G.Rows();
    for (int i = 0; i < g; ++i)
        for (int k = 0; k <= i; ++k) {
            double sum = 0.0;
            for (int r = 0; r < t; ++r) sum += double(G[r][i]) * G[r][k];
            m_dDatumNormal[At(i, k)] += sum;
        }
}

void CPlaneFreeAdjust::ReportSingular() {
    vemo::ShowMessage(
        "自由网法方程奇异或病态, 平差无法进行!\n"
        "基准权不足以确定自由网的基准, 或观测值不足以确定各点的位置。",
        kCaption, vemo::MsgIcon::Error);
    StateShortReport();
}

int CPlaneFreeAdjust::DensePhase(const char* title,
                                 const std::function<int(const DenseCheck&)>& work) {
    // The inner block ends the progress phase before ReportSingular can put up its message.
    int done;
    {
        vemo::ProgressScope scope(m_progress, title, 0, kDenseSteps);
        done = work([&](size_t rows, size_t total) {
            return StopWhenAsked(scope, DenseStep(rows, total));
        });
    }
    if (done) return 1;
    // A zero from the work means either a stop or an unusable pivot. After a stop by the user the
    // message about a singular system would be wrong.
    if (!StoppedByUser()) ReportSingular();
    return 0;
}

// The passes only need the solution: N + datum term is factorised, and the
// last pass's factors are turned into the inverse once the iteration has
// ended (ComputeCofactors).
int CPlaneFreeAdjust::SolveNormalEquation() {
    return DensePhase("正在解算法方程 VEMO-PLORIN", [&](const DenseCheck& stop) {
        return FactoriseMatrix(m_dDatumNormal, m_nUnknown, kPivotTolerance, m_dPivots, stop);
    });
}

// Works only between SolveNormalEquation and InvertDatumNormal: the inversion replaces the factors
// by Q in the same array.
void CPlaneFreeAdjust::BackSubstitute(std::vector<double>& b) {
    SolveFactorisedMatrix(m_dDatumNormal, m_nUnknown, m_dPivots, b);
}

int CPlaneFreeAdjust::InvertDatumNormal() {
    return DensePhase("计算协因数阵 VEMO-PLORIN", [&](const DenseCheck& stop) {
        return InvertFactorisedMatrix(m_dDatumNormal, m_nUnknown, m_dPivots, stop);
    });
}

// With D = P·G'·G·P the datum term, Q·(N + D)·Q = Q, so Q·N·Q = Q − H·H'
// with H = Q·P·G' (n × t): the cofactors cost n²·t, not two n³ products.
int CPlaneFreeAdjust::ComputeCofactors() {
    if (!InvertDatumNormal()) return 0;
    const size_t n = m_nUnknown, g = CoordinateUnknowns();
    const int t = m_datumRows ? m_datumRows->Rows() : 0;
    std::vector<std::vector<double>> H;
    try {
        H.assign(t, std::vector<double>(n, 0.0));
        m_fPackedCofactor.assign(n * (n + 1) / 2, 0.0f);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    vemo::ProgressScope scope(m_progress, "计算协因数阵 VEMO-PLORIN", 0, static_cast<int>(n));
    const CNumberTable& G = *m_datumRows;
    // Only the lower triangle is stored, so each element off the diagonal serves twice: (2, 1)
    // adds q·G[r][1] to H[r][2] and q·G[r][2] to H[r][1]. The test j < i keeps the diagonal from
    // counting double, and the tests against g stay within the columns of G.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j <= i; ++j) {
            const double q = m_dDatumNormal[At(i, j)];
            for (int r = 0; r < t; ++r) {
                if (j < g) H[r][i] += q * G[r][j];
                if (j < i && i < g) H[r][j] += q * G[r][i];
            }
        }
    }
    // H has to be complete before this loop, since every element subtracts products of two of its
    // entries. The difference is formed in double and rounded to single precision only when
    // stored.
    for (size_t i = 0; i < n; ++i) {
        if (StopWhenAsked(scope, static_cast<int>(i))) return 0;
        for (size_t j = 0; j <= i; ++j) {
            double c = m_dDatumNormal[At(i, j)];
            for (int r = 0; r < t; ++r) c -= H[r][i] * H[r][j];
            m_fPackedCofactor[At(i, j)] = static_cast<float>(c);
        }
    }
    return 1;
}

// Either order of the indices gives the same element. An index out of range, or a call before
// ComputeCofactors has filled the table, yields 0.
double CPlaneFreeAdjust::GetCofactor(int i, int j) {
    if (i < 0 || j < 0 || i >= m_nUnknown || j >= m_nUnknown) return 0.0;
    if (i < j) std::swap(i, j);
    const size_t at = At(i, j);
    return at < m_fPackedCofactor.size() ? m_fPackedCofactor[at] : 0.0;
}

void CPlaneFreeAdjust::ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double& E, double& F,
                                           double& T) {
    CPlaneAdjust::ComputeErrorEllipse(Qxx, Qxy, Qyy, E, F, T);
    // K is half the difference of the two eigenvalues of the block, so mean minus K is the smaller
    // one. Qxx = 5, Qyy = 2, Qxy = 2 give K = 2.5 and 3.5 − 2.5 = 1, hence F = 1 · m_fSigma0. E
    // and T stay as the base computed them.
    const double K = std::sqrt(4.0 * Qxy * Qxy + (Qxx - Qyy) * (Qxx - Qyy)) / 2.0;
    F = std::sqrt(std::fabs((Qxx + Qyy) / 2.0 - K)) * m_fSigma0;
}

int CPlaneFreeAdjust::RunAdjustment() {
    if (!m_pReport || !Prepare()) return 0;
    vemo::ProgressRun run(m_progress, 2);
    if (!Iterate()) return 0;
    FinishSolution();
    run.Phase(1);
    // Comes after the iteration because the inversion uses up the factors of the last pass.
    if (!ComputeCofactors() || FinishOrStop(run)) return 0;
    m_bRedundancy = 0;
    ComputeResults();
    return FinishFiles();
}

int CPlaneFreeAdjust::Prepare() {
    if (m_record.m_nPoint <= 0 || m_record.m_nObs <= 0) return 0;
    if (!CheckObservations()) return 0;
    // Sets m_nUnknown, which sizes the profile below, and has to follow CheckObservations, which
    // rejects zero distances and sightings of a station to itself.
    CheckReciprocalDistances();
    if (!CheckDatum()) {
        StateShortReport();
        return 0;
    }
    try {
        // A profile that starts every row at column 1: packed whole storage.
        // The observations are not counted for a row order, so every direction
        // set has its orientation eliminated: a kept one would only make the
        // whole matrix larger.
        std::vector<int> firstColumn(static_cast<size_t>(m_nUnknown), 1);
        // The full profile together with the identity order makes the formation's NormalAt and At
        // in this file address the same elements. Any other order or a shorter row would put the
        // datum term in the wrong places.
        if (!vemo::BuildProfile(firstColumn, m_nDiagAddress)) throw std::bad_alloc();
        m_order = vemo::UnknownOrder::Identity(m_nUnknown);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    return AllocateArrays();
}

int CPlaneFreeAdjust::FinishFiles() {
    vemo::WaitCursor wait;
    {
        vemo::ProgressScope scope(m_progress, "输出计算成果 VEMO-PLORIN", 0, 0,
                                  vemo::Cancel::Withhold);
        StartMapFile();
        WriteResults();
        // The first writer that fails ends the run, so the closing message appears only when these
        // files were written. A missing request file counts as success.
        if (!WriteCoordinateFile() || !WriteMapFile()) return 0;
        if (!WriteInformationFile(Sigma0())) return 0;
        if (!WriteRelativeEllipseFile() || !WriteCofactorFile()) return 0;
        if (m_nMode == 1) WriteStakeHandoverSheet();
    }
    vemo::ShowMessage("平差完毕!", kCaption, vemo::MsgIcon::Information);
    return 1;
}
