// The free plane engine on generated grid networks of 250, 500, 1,000 and
// 2,000 points (the grid of bench_plane_adjust, every point unknown, every
// datum weight 1). Reported per phase: formation of N with the datum term,
// the packed inverse (all passes, with its rate in GFlop/s), the cofactors Q·N·Q and
// the output; the packed matrices' size and the process's peak resident
// memory (run one size at a time with --benchmark_filter for a peak that
// belongs to that size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "PhaseProgress.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/NetworkFiles.h"

namespace {

void BM_PlaneFreeAdjustGrid(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
    const std::filesystem::path dir = GridDataFolder("bench_free_");
    for (auto _ : state) {
        state.PauseTiming();
        MakeFreeGrid(nx, ny);
        vemo::FakePlatform platform;
        PhaseProgress progress;
        state.ResumeTiming();
        const auto start = PhaseProgress::Clock::now();
        auto adjust = std::make_unique<CPlaneFreeAdjust>(readPlaneFree, CurrentNetwork(),
                                                         vemo::AppSettings(), progress);
        const int result = adjust->Adjust();
        const auto end = PhaseProgress::Clock::now();
        state.PauseTiming();
        if (result != 1) state.SkipWithError("adjustment failed");
        std::map<std::string, double>& phase = progress.seconds;
        const double n = adjust->Counts().unknowns;
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["unknowns"] = n;
        state.counters["packed_MB"] = n * (n + 1) / 2 * (8 + 8 + 4) / 1048576.0;
        state.counters["formation_s"] = phase["组成法方程 VEMO-PLORIN"];
        const double inverse = phase["正在解算法方程 VEMO-PLORIN"];
        const int passes = progress.opened["正在解算法方程 VEMO-PLORIN"];
        state.counters["passes"] = passes;
        state.counters["inverse_s"] = inverse;
        // The inverse costs n³ flops: n³/3 each for L·D·L', L⁻¹ and L⁻ᵀ·D⁻¹·L⁻¹.
        state.counters["inverse_GFlops"] = passes * n * n * n / inverse / 1e9;
        state.counters["cofactors_s"] = phase["计算协因数阵 VEMO-PLORIN"];
        state.counters["output_s"] = phase["输出计算成果 VEMO-PLORIN"];
        state.counters["total_s"] = std::chrono::duration<double>(end - start).count();
        state.counters["peak_MB"] = PeakMegabytes();
        adjust.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_PlaneFreeAdjustGrid)
    ->Args({10, 25})  // 250 points
    ->Args({20, 25})  // 500 points
    ->Args({25, 40})  // 1,000 points
    ->Args({40, 50})  // 2,000 points
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
