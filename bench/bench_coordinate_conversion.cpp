// The coordinate conversions: the point conversions alone (time per point,
// linear in the count) and the whole XYZ->BLH command on a file of a
// million points, reading, converting and writing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordTransform.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

namespace {

// Degrees to radians: the angle fields of CCoordTransform are filled in radians throughout these
// benchmarks.
constexpr double kDeg = M_PI / 180;

// Returns a new transform by value, so each benchmark works on its own state. The central meridian
// of 111° lies in the middle of the longitudes that PointAt aims at.
CCoordTransform Krassovsky() {
    CCoordTransform t(0);
    t.m_dSemiMajor = 6378245.0;
    t.m_dInvFlattening = 298.3;
    t.m_dCentralMeridian = 111 * kDeg;
    return t;
}

// Points spread over latitudes 20° to 50° and 3° either side of 111°E.
void PointAt(int i, int n, double& B, double& L) {
    // Latitude rises evenly with i: the first point lies at 20°, the one at n/2 at 35°, and the
    // last just short of 50°.
    B = (20 + 30.0 * i / n) * kDeg;
    L = (108 + 6.0 * ((i * 7919) % n) / n) * kDeg;
}

// One transform object serves all points, so setup must store every input that convert reads
// before each call. Both run inside the timed loop, so the reported time covers setup as well as
// the conversion.
template <class Setup, class Convert>
void ConvertPoints(benchmark::State& state, Setup setup, Convert convert) {
    const int n = static_cast<int>(state.range(0));
    CCoordTransform t = Krassovsky();
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            setup(t, i, n);
            // The lambdas return the call's result plus one output field, and the sum is handed to
            // DoNotOptimize after the loop. Without that use the compiler could drop the
            // conversions as dead work.
            sum += convert(t);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetComplexityN(n);
    // The rate is points times iterations over the elapsed time, and kInvert turns it into seconds
    // per point. With 10,000 points in 2 ms, that is 5,000,000 points a second, shown as 200 ns.
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The geocentric input comes from converting a known latitude, longitude and height forward in
// setup, so each XYZToBLH starts from a real point near the ellipsoid.
void BM_XyzToBlh(benchmark::State& state) {
    ConvertPoints(
        state,
        [](CCoordTransform& t, int i, int n) {
            PointAt(i, n, t.m_dLatitude, t.m_dLongitude);
            t.m_dEllHeight = 100;
            t.BLHToXYZ();
        },
        [](CCoordTransform& t) { return t.XYZToBLH() + t.m_dLatitude; });
}

// Setup only stores three numbers here, so the time is nearly all conversion.
void BM_BlhToXyz(benchmark::State& state) {
    ConvertPoints(
        state,
        [](CCoordTransform& t, int i, int n) {
            PointAt(i, n, t.m_dLatitude, t.m_dLongitude);
            t.m_dEllHeight = 100;
        },
        [](CCoordTransform& t) { return t.BLHToXYZ() + t.m_dCoordX; });
}

void BM_BlToXy(benchmark::State& state) {
    ConvertPoints(
        state,
        [](CCoordTransform& t, int i, int n) { PointAt(i, n, t.m_dLatitude, t.m_dLongitude); },
        [](CCoordTransform& t) { return t.BLToXY() + t.m_dCoordX; });
}

// As in the geocentric case, setup makes the plane input with the opposite conversion; no height
// is involved.
void BM_XyToBl(benchmark::State& state) {
    ConvertPoints(
        state,
        [](CCoordTransform& t, int i, int n) {
            PointAt(i, n, t.m_dLatitude, t.m_dLongitude);
            t.BLToXY();
        },
        [](CCoordTransform& t) { return t.XYToBL() + t.m_dLatitude; });
}

// The whole command on a file of n geocentric points.
void BM_XyzToBlhCommand(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int n = static_cast<int>(state.range(0));
    const fs::path dir =
        fs::temp_directory_path() / ("vemo-bench-xyz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Programs that follow the XDG convention then look for settings inside the temporary folder,
    // not in the user's own. It has to be set before the command runs.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::string input = (dir / "points.XYZ_I").string();
    {
        // The inner block closes the stream, which flushes the file before the command opens it.
        std::ofstream out(input, std::ios::binary);
        CCoordTransform t = Krassovsky();
        for (int i = 0; i < n; ++i) {
            PointAt(i, n, t.m_dLatitude, t.m_dLongitude);
            t.m_dEllHeight = 100;
            t.BLHToXYZ();
            // The stream is binary, so the line ends are written out as CR LF. Four decimals keep
            // the coordinates to a tenth of a millimetre.
            out << vemo::FormatText("P%d %.4f %.4f %.4f\r\n", i, t.m_dCoordX, t.m_dCoordY,
                                    t.m_dCoordZ);
        }
    }
    vemo::FakePlatform quiet;
    for (auto _ : state) {
        // The command takes no path argument; it gets its input through the platform's file
        // dialog, so a path is queued anew for each run.
        quiet.dialogPaths.push_back(input);
        if (!vemo::RunXyzToBlh(vemo::SilentProgress())) state.SkipWithError("command failed");
    }
    state.SetComplexityN(n);
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    // This form throws if the removal fails. It takes the input, the command's files in the folder
    // and the config folder together.
    fs::remove_all(dir);
}

}  // namespace

// The multiplier gives three sizes: 10,000, 100,000 and 1,000,000. oN fixes the fitted curve as
// linear, so a poor fit shows up in the reported RMS.
BENCHMARK(BM_XyzToBlh)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlhToXyz)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlToXy)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XyToBl)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// A single iteration keeps the million-point run to one pass through reading, converting and
// writing.
BENCHMARK(BM_XyzToBlhCommand)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
