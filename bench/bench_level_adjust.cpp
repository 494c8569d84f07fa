// Levelling adjustment of generated networks: grids of sections (lines and
// loops) of 500, 2,000, 5,000 and 20,000 points, with a known height at each
// corner (Constrained) or free on datum weights (Free). Reports the total wall
// and CPU time, the share of each phase of the constrained engine
// (formation, factorisation with the solution, cofactors, output), the
// normal-matrix profile and the peak resident memory. Run one size per
// process for a clean peak:
//   bench_level_adjust --benchmark_filter='Constrained/5000$'
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "LevelGridNetwork.h"
#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The process id in the name keeps concurrent runs apart. Within one process both benchmarks get
// the same folder, so their files differ by base name, grid and free. The trailing slash lets
// callers append a file name directly.
std::string BenchFolder() {
    std::string dir =
        fs::temp_directory_path() / ("vemo-bench-level-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir + "/";
}

// The steps of Adjust, each timed.
class TimedLevelAdjust : public CLevelAdjust {
public:
    TimedLevelAdjust(CReadLevel& record, const CNetworkFiles& files)
        : CLevelAdjust(record, files, vemo::CVemowinSettings{}, vemo::SilentProgress()) {}
    // Seconds per phase, written only at the end of a complete Run; after an early return they are
    // still 0.
    double allocation = 0, formation = 0, factorisation = 0, cofactors = 0, output = 0;
    // Returns 0 at the first step that fails, otherwise what FinishAdjustment returns. The steps
    // build on each other's member state, so their order has to stay as it is.
    int Run() {
        auto t0 = Clock::now();
        if (!CalculateApproximateHeights(m_record)) return 0;
        WriteApproximateHeights();
        // One unknown per point without a known height: 500 points with 4 known give 496. The
        // solution loop below runs over this count.
        SetUnknownCount(m_record.m_nPoint - m_record.m_nKnown);
        // Allocation lies inside the t0 to t1 span, so it gets its own pair of stamps and is
        // subtracted from formation afterwards.
        auto a0 = Clock::now();
        AllocateArrays();
        auto a1 = Clock::now();
        NormalEquation();
        auto t1 = Clock::now();
        if (!SolveNormalEquation()) return 0;
        // The solution vector is loaded with the negated right side before BackSubstitute receives
        // it; m_dRightSide itself is left unchanged by this loop.
        for (int k = 0; k < m_nUnknown; ++k) m_dSolution[k] = -m_dRightSide[k];
        BackSubstitute(m_dSolution);
        if (!ApplySolution(0)) return 0;
        auto t2 = Clock::now();
        if (!ComputeCofactors()) return 0;
        auto t3 = Clock::now();
        ComputeResults();
        int ok = FinishAdjustment(89);
        auto t4 = Clock::now();
        allocation = Seconds(a0, a1);
        // Formation also covers the approximate heights and writing them out. If t0 to t1 takes
        // 2.0 s and allocation 0.5 s, formation is 1.5 s.
        formation = Seconds(t0, t1) - allocation;
        factorisation = Seconds(t1, t2);
        cofactors = Seconds(t2, t3);
        output = Seconds(t3, t4);
        return ok;
    }

private:
    static double Seconds(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    }
};

// Processor time of the whole process, so only the difference between two calls measures a piece
// of work.
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The shares are taken of the sum of the five phases, not of the library's own iteration time, so
// they add up to 100. Reading the record is in neither.
void SetPhaseCounters(benchmark::State& state, double allocation, double formation,
                      double factorisation, double cofactors, double output) {
    double total = allocation + formation + factorisation + cofactors + output;
    state.counters["total_s"] = total;
    state.counters["alloc_%"] = 100.0 * allocation / total;
    state.counters["formation_%"] = 100.0 * formation / total;
    state.counters["factor_%"] = 100.0 * factorisation / total;
    state.counters["cofactors_%"] = 100.0 * cofactors / total;
    state.counters["output_%"] = 100.0 * output / total;
    state.counters["peak_MB"] = PeakMegabytes();
}

void Constrained(benchmark::State& state) {
    vemo::FakePlatform fake;
    std::string dir = BenchFolder(), h0;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loop reads it.
    std::ofstream(dir + "grid.IN1")
        << LevelGridNetwork(static_cast<int>(state.range(0)), false, h0);
    for (auto _ : state) {
        CReadLevel record;
        record.SelectDataFile((dir + "grid.IN1").c_str());
        if (!record.ReadData()) state.SkipWithError("read failed");
        TimedLevelAdjust engine(record, CNetworkFiles{dir, "grid"});
        double cpu = CpuSeconds();
        if (!engine.Run()) state.SkipWithError("adjustment failed");
        state.counters["cpu_s"] = CpuSeconds() - cpu;
        SetPhaseCounters(state, engine.allocation, engine.formation, engine.factorisation,
                         engine.cofactors, engine.output);
        state.counters["profile_elements"] = static_cast<double>(engine.m_dNormal.size());
    }
}

void Free(benchmark::State& state) {
    vemo::FakePlatform fake;
    std::string dir = BenchFolder(), h0;
    // This has to run before the next statement, because the call fills h0, whose text then
    // becomes free.h0.
    std::ofstream(dir + "free.IN1") << LevelGridNetwork(static_cast<int>(state.range(0)), true, h0);
    std::ofstream(dir + "free.h0") << h0;
    for (auto _ : state) {
        CReadLevelFree record;
        record.SelectDataFile((dir + "free.IN1").c_str());
        if (!record.ReadData()) state.SkipWithError("read failed");
        CLevelFreeAdjust engine(record, CNetworkFiles{dir, "free"}, vemo::CVemowinSettings{},
                                vemo::SilentProgress());
        // The free engine is timed as a whole around Adjust, so total_s is elapsed time here,
        // whereas Constrained reports a sum of phases.
        auto start = Clock::now();
        double cpu = CpuSeconds();
        if (!engine.Adjust()) state.SkipWithError("adjustment failed");
        state.counters["cpu_s"] = CpuSeconds() - cpu;
        state.counters["total_s"] = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["peak_MB"] = PeakMegabytes();
    }
}

}  // namespace

// Each argument reaches the function as state.range(0), the point count. The fixed iteration count
// stops the library from repeating a size to fill its minimum time.
BENCHMARK(Constrained)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Free)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
