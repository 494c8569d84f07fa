// The design tools on grid plans: simulating the observations of a plan of
// 2,500 and 10,000 points (directions to every grid neighbour, distances to
// the neighbours east and north, four known corners), and the work of one
// optimisation cycle on a 1,000-point design of 260 stations (adjust,
// remove observations to the target redundancy, simulate the reduced plan).
// Reported: time and the process's peak resident memory (run one
// benchmark at a time with --benchmark_filter for a peak that belongs to it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/tools/design/OptimizeDesign.h"
#include "vemowin/tools/design/RandomNumbers.h"
#include "vemowin/tools/design/SimulateObservation.h"

namespace {

namespace fs = std::filesystem;

fs::path WorkFolder() {
    const fs::path dir = fs::temp_directory_path() / ("bench_design_" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);  // random.dat goes here
    return dir;
}

// "random.dat" with count normal numbers.
void WriteRandom(int count) {
    std::mt19937 generator(12345);
    std::normal_distribution<double> normal;
    std::vector<double> numbers(count);
    for (double& z : numbers) z = normal(generator);
    vemo::WriteRandomFile(vemo::RandomFilePath(), numbers);
}

// A plan of nx × ny points 500 m apart: every point a station observing
// directions to its four grid neighbours and distances east and north.
void WritePlan(const fs::path& path, int nx, int ny) {
    std::ofstream out(path);
    out << "1.0,2,2\n";
    auto number = [nx](int i, int j) { return i + nx * j + 1; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const bool corner = (i == 0 || i == nx - 1) && (j == 0 || j == ny - 1);
            out << number(i, j) << ',' << (corner ? 0 : 1) << ',' << 1000 + 500 * i << ','
                << 1000 + 500 * j << '\n';
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            out << number(i, j) << '\n';
            const int di[] = {1, 0, -1, 0}, dj[] = {0, 1, 0, -1};
            for (int k = 0; k < 4; ++k)
                if (i + di[k] >= 0 && i + di[k] < nx && j + dj[k] >= 0 && j + dj[k] < ny)
                    out << number(i + di[k], j + dj[k]) << ",L,1\n";
            if (i + 1 < nx) out << number(i + 1, j) << ",S,1\n";
            if (j + 1 < ny) out << number(i, j + 1) << ",S,1\n";
        }
}

void BM_SimulatePlanePlan(benchmark::State& state) {
    vemo::FakePlatform platform;
    const int side = static_cast<int>(state.range(0));
    const fs::path dir = WorkFolder();
    WritePlan(dir / "grid.ob2", side, side);
    WriteRandom(8 * side * side);
    for (auto _ : state) {
        vemo::CSimulateObservation simulation;
        if (!simulation.SimulatePlaneObservations((dir / "grid").string()))
            state.SkipWithError(platform.MessageLog().c_str());
    }
    state.counters["points"] = side * side;
    state.counters["peak_MB"] = PeakMegabytes();
    fs::remove_all(dir);
}
BENCHMARK(BM_SimulatePlanePlan)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// A 40 × 25 plan of 1,000 points with 260 stations (odd columns of even
// rows; the engine forms redundancy numbers for up to 300 stations): each
// station observes its eight surrounding points and the stations two steps
// away, directions and distances.
void WriteSparsePlan(const fs::path& path) {
    const int nx = 40, ny = 25;
    std::ofstream out(path);
    out << "1.0,2,2\n";
    auto number = [nx](int i, int j) { return i + nx * j + 1; };
    auto isStation = [](int i, int j) { return i % 2 == 1 && j % 2 == 0; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const bool corner = (i == 0 || i == nx - 1) && (j == 0 || j == ny - 1);
            out << number(i, j) << ',' << (corner ? 0 : 1) << ',' << 1000 + 500 * i << ','
                << 1000 + 500 * j << '\n';
        }
    const int di[] = {1, 1, 0, -1, -1, -1, 0, 1, 2, 0, -2, 0};
    const int dj[] = {0, 1, 1, 1, 0, -1, -1, -1, 0, 2, 0, -2};
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (!isStation(i, j)) continue;
            out << number(i, j) << '\n';
            std::string distances;
            for (int k = 0; k < 12; ++k) {
                const int ti = i + di[k], tj = j + dj[k];
                if (ti < 0 || ti >= nx || tj < 0 || tj >= ny) continue;
                out << number(ti, tj) << ",L,1\n";
                distances += std::to_string(number(ti, tj)) + ",S,1\n";
            }
            out << distances;
        }
}

// One cycle's work without its dialog: adjust the design, remove
// observations from the plan down to a mean redundancy of 0.45, simulate the
// reduced plan.
void BM_OptimisationCycle(benchmark::State& state) {
    vemo::FakePlatform platform;
    const fs::path dir = WorkFolder();
    WriteSparsePlan(dir / "design.ob2");
    WriteRandom(20000);
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    for (auto _ : state) {
        state.PauseTiming();
        vemo::CSimulateObservation simulation;
        simulation.SimulatePlaneObservations((dir / "design").string());
        platform.dialogPaths = {(dir / "design.in2").string()};
        state.ResumeTiming();
        const bool ok =
            RunPlaneAdjustment(vemo::SilentProgress()) &&
            vemo::EvaluateRedundancy((dir / "design.ou2").string(), 0.45, 1.0, 2.0, 2.0) == 0 &&
            simulation.SimulatePlaneObservations((dir / "designy").string());
        if (!ok) state.SkipWithError(platform.MessageLog().c_str());
    }
    state.counters["points"] = 1000;
    state.counters["stations"] = 260;
    state.counters["peak_MB"] = PeakMegabytes();
    fs::remove_all(dir);
}
BENCHMARK(BM_OptimisationCycle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
