// Approximate coordinates of a generated network of about 5,000 points (a
// jittered 71 × 71 grid, every point observing its neighbours within 1.5
// spacings), and of smaller ones to show how the time grows; and of the
// radial surveys of RadialNetwork.h, read from their .IN2 text, whose time
// should grow with the points as a grid's does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RadialNetwork.h"
#include "platform/FakePlatform.h"
#include "tests/vemodll/ApproximateFaultyNetworks.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ExactNetworkGrid.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"

namespace {

void BM_ApproximateXY(benchmark::State& state) {
    vemo::FakePlatform platform;
    const int side = static_cast<int>(state.range(0));
    const bool farFirst = state.range(1) != 0;
    const vemo::test::ExactNetwork net = vemo::test::JitteredGrid(side, 300.0, 11, farFirst);
    CPlaneRecord record;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        net.Fill(record);
        SetPathAndReaddataObject("/nonexistent/", "bench", &record);
        state.ResumeTiming();
        result = CalculateApproximateXY(true);
        benchmark::DoNotOptimize(record.m_dX.data());
    }
    if (result != -1) state.SkipWithError("the network was not placed");
    state.counters["points"] = side * side;
    state.counters["observations"] = record.m_nObs;
}

// The grid with eight known points on its border, numbered at random, with
// or without 1″ and 2 mm + 2 ppm noise: the way in is a local group, and
// noise makes the per-point checks turn constructions away.
void BM_ApproximateBorderGrid(benchmark::State& state) {
    vemo::FakePlatform platform;
    const int side = static_cast<int>(state.range(0));
    const vemo::test::ExactNetwork net = vemo::test::BorderKnownGrid(side, 300.0, 3);
    CPlaneRecord record;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        net.Fill(record);
        if (state.range(1) != 0) vemo::test::AddNoise(record, 1.0, 2.0, 2.0, 5);
        SetPathAndReaddataObject("/nonexistent/", "bench", &record);
        state.ResumeTiming();
        result = CalculateApproximateXY(true);
        benchmark::DoNotOptimize(record.m_dX.data());
    }
    if (result != -1) state.SkipWithError("the network was not placed");
    state.counters["points"] = side * side;
}

// One station observing n points (first argument 0), ten traverse set-ups
// observing n points each (1), or one station of n points with its one tie
// to Q far down its list (2), alone or with what RadialNetwork.h's Variant
// adds beside it (3 to 6); no .XY0, so every point is computed.
void BM_ApproximateRadial(benchmark::State& state) {
    namespace fs = std::filesystem;
    vemo::FakePlatform platform;
    const int n = static_cast<int>(state.range(1));
    const long layout = state.range(0);
    const RadialSurvey survey = layout == 0 ? RadialSurveyText(n)
                                : layout == 1
                                    ? TraverseSurveyText(n)
                                    : LongStationText(n, static_cast<Variant>(layout - 2));
    const fs::path folder =
        fs::temp_directory_path() / ("bench_approx_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path in2 = folder / "radial.IN2";
    std::ofstream(in2) << survey.in2;
    CRead record;
    if (!record.SelectDataFile(in2.c_str()) || !record.ReadData()) {
        state.SkipWithError(platform.MessageLog().c_str());
        return;
    }
    SetPathAndReaddataObject(folder.string() + "/", "radial", &record);
    int result = 0;
    for (auto _ : state) {
        result = CalculateApproximateXY(true);
        benchmark::DoNotOptimize(record.m_dX.data());
    }
    fs::remove_all(folder);
    if (result != -1) state.SkipWithError("the network was not placed");
    state.counters["points"] = record.m_nPoint;
}

// Detail surveys a first run refuses (first argument): three known stations
// each observing every point, 1 % of the directions off by degrees (0), and
// 1 % of the distances off by metres too (1); a known station and a second
// set-up observing every point again, 1 % of the directions off (2); one
// station with 1 % of its points by direction only (3). Each should cost
// about what placing a network of its size costs.
void BM_ApproximateFaulty(benchmark::State& state) {
    namespace t = vemo::test;
    vemo::FakePlatform platform;
    const int n = static_cast<int>(state.range(1));
    const long layout = state.range(0);
    const t::ExactNetwork net = layout <= 1   ? t::ThreeStationSurvey(n)
                                : layout == 2 ? t::SecondSetUpSurvey(n)
                                              : t::ThinPointsSurvey(n, t::EveryHundredth(n));
    const t::Faults faults{layout <= 2 ? 0.01 : 0.0, layout == 1 ? 0.01 : 0.0};
    CPlaneRecord record;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        net.Fill(record);
        t::FieldBook(record, faults, 7);
        SetPathAndReaddataObject("/nonexistent/", "bench", &record);
        state.ResumeTiming();
        result = CalculateApproximateXY(true);
        benchmark::DoNotOptimize(record.m_dX.data());
    }
    if (result != 0) state.SkipWithError("the faulty survey was not refused");
    state.counters["points"] = n;
}

}  // namespace

// Second argument 1: points numbered from the far corner back to the known ones.
BENCHMARK(BM_ApproximateXY)->ArgsProduct({{18, 36, 71}, {0, 1}})->Unit(benchmark::kMillisecond);

// Second argument 1: with noise.
BENCHMARK(BM_ApproximateBorderGrid)->ArgsProduct({{45, 71}, {0, 1}})->Unit(benchmark::kMillisecond);

// Radial surveys of 2,000, 20,000 and 200,000 points; ten set-ups of 2,000;
// long stations of 20,000 and 40,000, each of which should cost about what
// the plain one of its size costs.
BENCHMARK(BM_ApproximateRadial)
    ->ArgNames({"layout", "n"})
    ->Args({0, 2000})
    ->Args({0, 20000})
    ->Args({0, 40000})
    ->Args({0, 200000})
    ->Args({1, 2000})
    ->ArgsProduct({{2, 3, 4, 5, 6}, {20000, 40000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ApproximateFaulty)
    ->ArgNames({"layout", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {20000, 40000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
