// The transformations through 10,000 common points (and 1,000 points to
// convert, whose corrections are spread from every common point): the three
// plane fits and the seven-parameter fit as whole commands, and the
// geometric fit's parameter estimation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"
#include "vemowin/tools/coordinates/GeometricTransform.h"

namespace {

// The first kCommon lines of a file have coordinates in both systems; the kConvert lines after
// them have only the first system's.
constexpr int kCommon = 10000;
constexpr int kConvert = 1000;

namespace fs = std::filesystem;

// The benchmarks take turns with this folder: RunCommand deletes it at its end and the next one
// creates it again. The config variable points inside it, so settings are looked up there too.
fs::path BenchFolder() {
    const fs::path dir =
        fs::temp_directory_path() / ("vemo-bench-fit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

// Writes the common points and the points to convert of a plane (dimension
// 2) or spatial (3) file; returns its path.
std::string WriteFile(const fs::path& dir, int dimension) {
    // With a fixed seed every call draws the same sequence, so the three plane fits work on
    // identical files and their times can be compared.
    std::mt19937 random(27);
    std::uniform_real_distribution<double> spread(0, 20000);
    std::normal_distribution<double> noise(0, 0.01);
    const std::string path = (dir / (dimension == 2 ? "fit.XYXY_I" : "fit.XYZXYZ_I")).string();
    std::ofstream out(path, std::ios::binary);
    // The second system is the first turned by 0.3 rad at scale one, shifted by 100 and −50 in the
    // plane and raised by 12, with 1 cm of noise on each coordinate.
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (int i = 0; i < kCommon + kConvert; ++i) {
        const double x = 3400000 + spread(random), y = 500000 + spread(random),
                     z = 4000000 + spread(random) / 10;
        // z is drawn and passed even for a plane file, where the shorter format ignores it. The
        // noise on z below is drawn as well, so both kinds of file use up the random sequence
        // alike and hold the same x and y.
        out << vemo::FormatText(dimension == 2 ? "P%d %.4f %.4f" : "P%d %.4f %.4f %.4f", i, x, y,
                                z);
        if (i < kCommon) {
            const double nx = 100 + c * x + s * y + noise(random),
                         ny = -50 - s * x + c * y + noise(random);
            out << vemo::FormatText(dimension == 2 ? " %.4f %.4f" : " %.4f %.4f %.4f", nx, ny,
                                    z + 12 + noise(random));
        }
        out << "\r\n";
    }
    return path;
}

// The input is written once outside the timing, and each iteration queues its path as the answer
// to the command's file dialog. An empty optional means the command failed.
void RunCommand(benchmark::State& state, int dimension,
                std::optional<std::string> (*run)(vemo::Progress&)) {
    const fs::path dir = BenchFolder();
    const std::string input = WriteFile(dir, dimension);
    vemo::FakePlatform quiet;
    for (auto _ : state) {
        quiet.dialogPaths.push_back(input);
        if (!run(vemo::SilentProgress())) state.SkipWithError("command failed");
    }
    fs::remove_all(dir);
}

void BM_ThreeParameter(benchmark::State& state) {
    RunCommand(state, 2, vemo::RunThreeParameterTransform);
}
void BM_Helmert(benchmark::State& state) {
    RunCommand(state, 2, vemo::RunHelmertTransform);
}
void BM_Affine(benchmark::State& state) {
    RunCommand(state, 2, vemo::RunAffineTransform);
}
// Dimension 3 selects the spatial file, with three coordinates per system instead of two.
void BM_SevenParameter(benchmark::State& state) {
    RunCommand(state, 3, vemo::RunXyzToXyz);
}

// Each column is one point. The first matrix is the second turned by 0.5 rad about the z axis and
// shifted, without noise, so an exact solution exists. A point at (1000, 0, 0) becomes about
// (3400877.58, 500479.43, 100). No file or dialog is involved, so only the estimation is timed.
void BM_GeometricParameters(benchmark::State& state) {
    std::mt19937 random(4110);
    std::uniform_real_distribution<double> spread(-1000, 1000);
    CMatrix first(3, kCommon), second(3, kCommon);
    const double c = std::cos(0.5), s = std::sin(0.5);
    for (int i = 0; i < kCommon; ++i) {
        const double x = spread(random), y = spread(random), z = spread(random) / 10;
        second.SetAt(0, i, x);
        second.SetAt(1, i, y);
        second.SetAt(2, i, z);
        first.SetAt(0, i, 3400000 + c * x - s * y);
        first.SetAt(1, i, 500000 + s * x + c * y);
        first.SetAt(2, i, 100 + z);
    }
    for (auto _ : state) benchmark::DoNotOptimize(ComputeTransformParameters(first, second));
}

}  // namespace

BENCHMARK(BM_ThreeParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Helmert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Affine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenParameter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometricParameters)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
