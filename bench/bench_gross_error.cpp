// The gross-error search on grid networks of 100, 300 and 1,000 points with
// two planted blunders (a direction 40" off, a distance 20 cm long): total
// time, the equal-weight adjustment with its coordinate cofactors, the
// residual-cofactor phase (the residual rows and the candidates' rows of
// Qvv) against one dense N × N matrix product of the same size, the search
// (time per step and per trial), the Qvv rows held against the full N × N
// matrix, and the process's peak resident memory (run one size at a time
// with --benchmark_filter for a peak that belongs to that size). A run that
// does not accept exactly the two planted blunders is reported as an error.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The n-th observation (from 1) of that type at point p. The first direction
// of a set is its zero, so the direction blunder goes on the second.
int NthOfType(int p, char type, int n) {
    for (int j = readPlane.m_nFirstObs[p]; j <= readPlane.m_nLastObs[p]; ++j)
        if (readPlane.m_cObsType[j] == type && --n == 0) return j;
    return -1;
}

// The planted blunders, arc seconds and centimetres. The search accepts a
// step only when it lowers the network's unit-weight error by the variance
// ratio (1.2), a global test: the share one blunder has in [vv] falls as the
// network grows: on the 1,000-point grid a 20" direction (the size the tests
// plant in small networks) wins the first step with F = 1.19 and is rightly
// rejected. Blunders twice the tests' sizes pass at every size here.
constexpr double kDirectionBlunder = 40.0, kDistanceBlunder = 20.0;

struct PlantedBlunders {
    int direction = -1, distance = -1;  // readPlane observation indices
};

PlantedBlunders PlantBlunders(int nx) {
    const int middle = readPlane.m_nPoint / 2;
    PlantedBlunders planted{NthOfType(middle, 'L', 2), NthOfType(middle + nx + 3, 'S', 1)};
    readPlane.m_dObs[planted.direction] += kDirectionBlunder / CPlaneAdjust::kRho;
    readPlane.m_dObs[planted.distance] += kDistanceBlunder * 0.01;
    return planted;
}

// True when the accepted result is exactly the two planted observations, each
// corrected by about its blunder (the grid's noise is at most 1" and 0.2 cm).
bool FoundPlanted(const CGrossErrorAdjust& engine, const PlantedBlunders& planted) {
    const CGrossErrorResult& found = engine.Result();
    if (found.accepted != 2) return false;
    const CGrossErrorStep& step = found.steps[1];
    int matched = 0;
    for (size_t o = 0; o < step.rows.size(); ++o) {
        const int j = engine.Rows()[step.rows[o]].obs;
        const double g = step.estimates[o];
        if (j == planted.direction && std::fabs(g + kDirectionBlunder) < 3.0) ++matched;
        if (j == planted.distance && std::fabs(g + kDistanceBlunder) < 1.0) ++matched;
    }
    return matched == 2;
}

// Seconds for one dense product C = A·B of n × n matrices (i-k-j order,
// the cache-friendly plain loop).
double DenseProductSeconds(int n) {
    std::vector<double> a(static_cast<size_t>(n) * n, 0.5), b(a), c(a.size(), 0.0);
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double aik = a[static_cast<size_t>(i) * n + k];
            const double* bk = &b[static_cast<size_t>(k) * n];
            double* ci = &c[static_cast<size_t>(i) * n];
            for (int j = 0; j < n; ++j) ci[j] += aik * bk[j];
        }
    benchmark::DoNotOptimize(c.data());
    return Seconds(start);
}

void BM_GrossErrorGrid(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
    const std::filesystem::path dir = GridDataFolder("bench_gross_");
    for (auto _ : state) {
        state.PauseTiming();
        MakeGrid(nx, ny);
        const PlantedBlunders planted = PlantBlunders(nx);
        vemo::FakePlatform platform;
        state.ResumeTiming();
        const auto start = Clock::now();
        CGrossErrorAdjust engine(readPlane, CurrentNetwork(), vemo::AppSettings(),
                                 vemo::SilentProgress());
        int result = engine.Ready() ? 1 : 0;
        double adjustSeconds = 0, residualSeconds = 0, searchSeconds = 0;
        // The run's phases one by one, as LocateGrossErrors takes them.
        if (result && engine.Iterate() && engine.ComputeResults()) {
            adjustSeconds = Seconds(start);
            auto phase = Clock::now();
            result = engine.ComputeResidualCofactors();
            residualSeconds = Seconds(phase);
            phase = Clock::now();
            result = result && engine.DetectGrossErrors();
            searchSeconds = Seconds(phase);
        }
        const double total = Seconds(start);
        // Checked while the timing runs: the library takes an error only there,
        // and the run must leave its loop at once after it.
        if (!result || !FoundPlanted(engine, planted)) {
            state.SkipWithError("the planted blunders were not found");
            std::filesystem::remove_all(dir);
            return;
        }
        state.PauseTiming();
        const CGrossErrorResult& found = engine.Result();
        const double N = static_cast<double>(engine.Rows().size());
        int trials = 0;
        for (size_t k = 0; k < found.steps.size(); ++k)
            trials += static_cast<int>(found.candidates.size() - k);
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["rows_N"] = N;
        state.counters["candidates"] = static_cast<double>(found.candidates.size());
        state.counters["steps"] = static_cast<double>(found.steps.size());
        state.counters["total_s"] = total;
        state.counters["adjust_s"] = adjustSeconds;
        state.counters["qvv_s"] = residualSeconds;
        state.counters["search_s"] = searchSeconds;
        state.counters["per_step_s"] = searchSeconds / std::max<size_t>(found.steps.size(), 1);
        state.counters["per_trial_s"] = searchSeconds / std::max(trials, 1);
        state.counters["qvv_held_MB"] = engine.Result().candidates.size() * N * 8 / 1e6;
        state.counters["qvv_full_MB"] = N * N * 8 / 1e6;
        // Read before the dense product, whose three N × N matrices are no
        // part of the search.
        state.counters["peak_MB"] = PeakMegabytes();
        state.counters["dense_product_s"] = DenseProductSeconds(static_cast<int>(N));
        state.counters["qvv_per_dense_product"] =
            residualSeconds / state.counters["dense_product_s"];
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GrossErrorGrid)
    ->Args({10, 10})
    ->Args({15, 20})
    ->Args({25, 40})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
