// The variance-component estimation on the plane benchmark's grid with two
// precision groups (the directions of every other station and every other
// distance in group 2, whose a-priori sigmas are 1.5 times too large).
// Reported: total time, the first adjustment with its estimate, the mean time
// of one later cycle (rescale, adjust, cofactors, estimate), the number of
// estimates, the process's peak resident memory, and for comparison one plane
// adjustment of the same grid with its cofactors and files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace {

// Notes when the cycle phase opens and closes.
class CycleProgress final : public vemo::Progress {
public:
    using Clock = std::chrono::steady_clock;
    void Open(const std::string& title, int, int) override {
        if (title == "方差分量估计 VEMO-PLORIN") opened = Clock::now();
    }
    void Close() override {}
    void SetText(const std::string&) override {}
    void Show(int) override {}
    void Pump() override {}
    bool TakeCancel() override { return false; }
    Clock::time_point opened{};
};

struct Folder {
    Folder() {
        dir =
            std::filesystem::temp_directory_path() / ("bench_varcomp_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        strDataPath = dir.string() + "/";
        strNetName = "grid";
        vemo::AppSettings().m_fIterationLimit = 0.1f;
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Runs measure once per iteration on a fresh grid of the state's size; the
// grid is built outside the timing.
template <class Measure>
void OnGrid(benchmark::State& state, Measure measure) {
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        MakeTwoGroupGrid(nx, ny);
        vemo::FakePlatform platform;
        state.ResumeTiming();
        measure();
    }
}

void BM_VarianceComponents(benchmark::State& state) {
    OnGrid(state, [&] {
        CycleProgress progress;
        const auto start = CycleProgress::Clock::now();
        CVarianceComponentAdjust engine(readPlane, CurrentNetwork(), vemo::AppSettings(), progress);
        const int result = engine.EstimateVarianceComponents();
        const double total = Since(start);
        state.PauseTiming();
        if (result != 1) state.SkipWithError("estimation failed");
        const double cycles = static_cast<double>(engine.m_estimates.size()) - 1;
        const bool cycled = progress.opened != CycleProgress::Clock::time_point{};
        const double beforeCycles =
            cycled ? std::chrono::duration<double>(progress.opened - start).count() : total;
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["unknowns"] = engine.m_core.Counts().unknowns;
        state.counters["estimates"] = cycles + 1;
        state.counters["converged"] = engine.m_bConverged ? 1 : 0;
        state.counters["first_adjustment_and_estimate_s"] = beforeCycles;
        state.counters["per_cycle_s"] = cycles > 0 ? (total - beforeCycles) / cycles : 0.0;
        state.counters["total_s"] = total;
        state.counters["peak_MB"] = PeakMegabytes();
        state.ResumeTiming();
    });
}

void BM_PlaneAdjustmentForComparison(benchmark::State& state) {
    OnGrid(state, [&] {
        const auto start = std::chrono::steady_clock::now();
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(),
                            vemo::SilentProgress());
        if (adjust.Adjust() != 1) state.SkipWithError("adjustment failed");
        state.counters["total_s"] = Since(start);
    });
}

BENCHMARK(BM_VarianceComponents)
    ->Args({20, 25})  // 500 points
    ->Args({40, 50})  // 2,000 points
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_PlaneAdjustmentForComparison)
    ->Args({20, 25})
    ->Args({40, 50})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
