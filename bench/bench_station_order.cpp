// The engines on the same networks with their stations in a good order and
// shuffled, as users type and merge files: plane grids of 2,000, 5,000 and
// 20,000 points (stations shuffled in the .IN2) and levelling grids of 5,000
// and 20,000 points (sections shuffled in the .IN1), read from the file as
// the commands read them. Reported per case: the engine's wall time, the
// peak resident memory of the case (reset before it), the normal-matrix
// profile and the output's share of the run. Shuffled should stay within
// 1.2× of ordered in time and memory.
//
// BM_ProfileKernels times the profile factorisation and the selected inverse
// on the 20,000-point grid's normal-matrix profile (filled with a
// diagonally dominant matrix) and reports their GFlop/s on the thread's
// processor time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GridNetwork.h"
#include "LevelGridNetwork.h"
#include "PeakMemory.h"
#include "PhaseProgress.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/solver/ProfileInverse.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

fs::path BenchFolder() {
    static fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("bench_station_order_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The nx × ny grid's .IN2, its stations in point order or shuffled.
std::string PlaneGridFile(int nx, int ny, bool shuffled) {
    const std::string path =
        (BenchFolder() / vemo::FormatText("plane%dx%d%s.IN2", nx, ny, shuffled ? "s" : ""))
            .string();
    MakeGrid(nx, ny);
    std::vector<int> stations(static_cast<size_t>(readPlane.m_nPoint));
    std::iota(stations.begin(), stations.end(), 0);
    if (shuffled) std::shuffle(stations.begin(), stations.end(), std::mt19937(20261216));
    WriteGridFile(path, stations);
    return path;
}

// Reads path into readPlane and finds the approximate coordinates (not
// timed), as the adjustment command does.
bool ReadPlaneFile(const std::string& path) {
    if (!readPlane.SelectDataFile(path.c_str()) || !readPlane.ReadData()) return false;
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    return CalculateApproximateXY(false) != 0;
}

void SetUp() {
    strDataPath = BenchFolder().string() + "/";
    strNetName = "grid";
    vemo::AppSettings().m_fIterationLimit = 0.1f;
}

// Plane grid nx × ny (range 0 and 1), stations in order (range 2 = 0) or
// shuffled (1).
void BM_PlaneGrid(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp();
    const std::string path = PlaneGridFile(static_cast<int>(state.range(0)),
                                           static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        if (!ReadPlaneFile(path)) return state.SkipWithError("read failed");
        PhaseProgress progress;
        ResetPeakMemory();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(), progress);
        if (adjust.Adjust() != 1) state.SkipWithError("adjustment failed");
        const double total = Since(start);
        state.PauseTiming();
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["total_s"] = total;
        state.counters["peak_MB"] = PeakMegabytesSinceReset();
        state.counters["profile_elements"] = adjust.DiagonalAddresses().back();
        state.counters["output_%"] = 100.0 * progress.seconds["输出计算成果 VEMO-PLORIN"] / total;
        state.ResumeTiming();
    }
}

// Levelling grid of range(0) points, sections in order (range 1 = 0) or
// shuffled (1).
void BM_LevelGrid(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp();
    const int points = static_cast<int>(state.range(0));
    const std::string path =
        (BenchFolder() / vemo::FormatText("level%d%s.IN1", points, state.range(1) ? "s" : ""))
            .string();
    std::string h0;
    std::ofstream(path) << LevelGridNetwork(points, false, h0, state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        CReadLevel record;
        record.SelectDataFile(path.c_str());
        if (!record.ReadData()) return state.SkipWithError("read failed");
        ResetPeakMemory();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        CLevelAdjust adjust(record, CNetworkFiles{BenchFolder().string() + "/", "level"},
                            vemo::CVemowinSettings{}, vemo::SilentProgress());
        if (!adjust.Adjust()) state.SkipWithError("adjustment failed");
        const double total = Since(start);
        state.PauseTiming();
        state.counters["total_s"] = total;
        state.counters["peak_MB"] = PeakMegabytesSinceReset();
        state.counters["profile_elements"] = static_cast<double>(adjust.m_dNormal.size());
        state.ResumeTiming();
    }
}

// Floating-point operations of the factorisation and of the selected
// inverse, counted from the profile as the kernels' loops do them.
struct KernelFlops {
    double factor = 0, inverse = 0;
};

KernelFlops CountFlops(const std::vector<int>& diag) {
    const int n = static_cast<int>(diag.size()) - 1;
    KernelFlops flops;
    std::vector<long long> columnRows(static_cast<size_t>(n) + 1, 0);
    for (int r = 1; r <= n; ++r) {
        const int fr = vemo::ProfileFirstColumn(diag, r);
        for (int c = fr; c < r; ++c) {
            const int fc = vemo::ProfileFirstColumn(diag, c);
            flops.factor += 2.0 * (c - std::max(fr, fc)) + 2;
            ++columnRows[static_cast<size_t>(c)];
        }
        flops.factor += 2.0 * (r - fr);
    }
    // Column i of the inverse: the symmetric product of its m × m block with
    // the column of L (2 multiply-adds per off-diagonal pair), and the
    // diagonal.
    for (int i = 1; i <= n; ++i) {
        const double m = static_cast<double>(columnRows[static_cast<size_t>(i)]);
        flops.inverse += 4.0 * m * (m - 1) / 2 + 4.0 * m + 1;
    }
    return flops;
}

// The profile of the ordered 20,000-point grid's normal matrix, from one run
// of the plane engine.
const std::vector<int>& GridProfile() {
    static const std::vector<int> diag = [] {
        SetUp();
        if (!ReadPlaneFile(PlaneGridFile(100, 200, false))) return std::vector<int>{};
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(),
                            vemo::SilentProgress());
        if (adjust.Adjust() != 1) return std::vector<int>{};
        return adjust.DiagonalAddresses();
    }();
    return diag;
}

// A symmetric matrix in the profile, off-diagonal elements in (−1, 1) and
// each diagonal above the sum of its row's magnitudes.
std::vector<double> DominantMatrix(const std::vector<int>& diag) {
    const int n = static_cast<int>(diag.size()) - 1;
    std::vector<double> a(static_cast<size_t>(diag[n])), rowSum(static_cast<size_t>(n) + 1, 0.0);
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int r = 1; r <= n; ++r)
        for (int c = vemo::ProfileFirstColumn(diag, r); c < r; ++c) {
            const double v = value(rng);
            a[vemo::ProfileIndex(diag, r, c)] = v;
            rowSum[static_cast<size_t>(r)] += std::fabs(v);
            rowSum[static_cast<size_t>(c)] += std::fabs(v);
        }
    for (int r = 1; r <= n; ++r) a[vemo::ProfileIndex(diag, r, r)] = rowSum[r] + 1.0;
    return a;
}

// This thread's processor time: on a machine shared with other work the
// kernels' rate is taken from it rather than from the wall clock.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ProfileKernels(benchmark::State& state) {
    vemo::FakePlatform platform;
    const std::vector<int>& diag = GridProfile();
    if (diag.empty()) return state.SkipWithError("grid adjustment failed");
    const KernelFlops flops = CountFlops(diag);
    const std::vector<double> matrix = DominantMatrix(diag);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> a = matrix;
        state.ResumeTiming();
        double start = ThreadSeconds();
        if (!vemo::FactoriseProfile(diag, a, vemo::SilentProgress()).ok)
            return state.SkipWithError("factorisation failed");
        const double factor = ThreadSeconds() - start;
        start = ThreadSeconds();
        vemo::ProfileInverse inverse;
        inverse.Compute(diag, a);
        const double selected = ThreadSeconds() - start;
        state.PauseTiming();
        state.counters["unknowns"] = static_cast<double>(diag.size() - 1);
        state.counters["profile_elements"] = diag.back();
        state.counters["factor_s"] = factor;
        state.counters["factor_GFlops"] = flops.factor / factor * 1e-9;
        state.counters["inverse_s"] = selected;
        state.counters["inverse_GFlops"] = flops.inverse / selected * 1e-9;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_PlaneGrid)
    ->ArgNames({"nx", "ny", "shuffled"})
    ->Args({40, 50, 0})
    ->Args({40, 50, 1})
    ->Args({50, 100, 0})
    ->Args({50, 100, 1})
    ->Args({100, 200, 0})
    ->Args({100, 200, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_LevelGrid)
    ->ArgNames({"points", "shuffled"})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_ProfileKernels)->Unit(benchmark::kSecond)->Iterations(3);

BENCHMARK_MAIN();
