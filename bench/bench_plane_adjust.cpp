// The plane engine on generated grid networks of 500, 2,000, 2,025, 5,000 and
// 20,000 points: every station observes directions to its four neighbours and
// distances to the neighbours east and north; two far corners are known.
// Reported: total wall and CPU time, the time of each phase (formation,
// factorisation with the solution, cofactors, output), the normal-matrix
// storage against a full triangle, the cofactor elements held, and the
// process's peak resident memory (run one size at a time with
// --benchmark_filter for a peak that belongs to that size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "PhaseProgress.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace {

void BM_PlaneAdjustGrid(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
    const std::filesystem::path dir = GridDataFolder("bench_plane_");
    for (auto _ : state) {
        state.PauseTiming();
        MakeGrid(nx, ny);
        vemo::FakePlatform platform;
        PhaseProgress progress;
        state.ResumeTiming();
        const auto start = PhaseProgress::Clock::now();
        const std::clock_t cpuStart = std::clock();
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(), progress);
        const int result = adjust.Adjust();
        const std::clock_t cpuEnd = std::clock();
        const auto end = PhaseProgress::Clock::now();
        state.PauseTiming();
        std::map<std::string, double>& phase = progress.seconds;
        const double total = std::chrono::duration<double>(end - start).count();
        if (result != 1) state.SkipWithError("adjustment failed");
        const double n = adjust.Counts().unknowns;
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["unknowns"] = n;
        state.counters["profile_elements"] = adjust.DiagonalAddresses().back();
        state.counters["profile_share_of_triangle"] =
            adjust.DiagonalAddresses().back() / (n * (n + 1) / 2);
        state.counters["formation_s"] = phase["组成法方程 VEMO-PLORIN"];
        state.counters["factor_solve_s"] = phase["正在解算法方程 VEMO-PLORIN"];
        state.counters["cofactors_s"] = phase["计算协因数阵 VEMO-PLORIN"];
        state.counters["output_s"] = phase["输出计算成果 VEMO-PLORIN"];
        state.counters["total_s"] = total;
        state.counters["cpu_s"] = static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC;
        state.counters["cofactor_elements"] =
            static_cast<double>(adjust.Cofactors().StoredElements());
        state.counters["peak_MB"] = PeakMegabytes();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_PlaneAdjustGrid)
    ->Args({20, 25})    // 500 points
    ->Args({40, 50})    // 2,000 points
    ->Args({45, 45})    // 2,025 points
    ->Args({50, 100})   // 5,000 points
    ->Args({100, 200})  // 20,000 points
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
