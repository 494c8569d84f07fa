// Approximate coordinates of a generated network of about 5,000 points (a
// jittered 71 × 71 grid, every point observing its neighbours within 1.5
// spacings), and of smaller ones to show how the time grows; and of the
// radial surveys of RadialNetwork.h, read from their .IN2 text, whose time
// should grow with the points as a grid's does; of surveys it refuses; and
// of grids with nine known points up to 141 × 141 in a shuffled order; and
// of long traverses with side shots.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "RadialNetwork.h"
#include "platform/FakePlatform.h"
#include "tests/vemodll/ApproximateFaultyNetworks.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ApproximateSurveys.h"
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

// Times the approximation of net, its record spoiled afresh for every run
// (noise, blunders); `expected`: the result every run must give.
void TimeApproximation(benchmark::State& state, const vemo::test::ExactNetwork& net,
                       const std::function<void(CPlaneRecord&)>& spoil, int expected,
                       const char* otherwise) {
    vemo::FakePlatform platform;
    CPlaneRecord record;
    int result = expected;
    for (auto _ : state) {
        state.PauseTiming();
        net.Fill(record);
        spoil(record);
        SetPathAndReaddataObject("/nonexistent/", "bench", &record);
        state.ResumeTiming();
        result = CalculateApproximateXY(true);
        benchmark::DoNotOptimize(record.m_dX.data());
    }
    if (result != expected) state.SkipWithError(otherwise);
    state.counters["points"] = net.PointCount();
}

// Detail surveys a first run refuses (first argument): three known stations
// each observing every point, 1 % of the directions off by degrees (0), and
// 1 % of the distances off by metres too (1); a known station and a second
// set-up observing every point again, 1 % of the directions off (2); one
// station with 1 % of its points by direction only (3). Each should cost
// about what placing a network of its size costs.
void BM_ApproximateFaulty(benchmark::State& state) {
    namespace t = vemo::test;
    const int n = static_cast<int>(state.range(1));
    const long layout = state.range(0);
    const t::ExactNetwork net = layout <= 1   ? t::ThreeStationSurvey(n)
                                : layout == 2 ? t::SecondSetUpSurvey(n)
                                              : t::ThinPointsSurvey(n, t::EveryHundredth(n));
    const t::Faults faults{layout <= 2 ? 0.01 : 0.0, layout == 1 ? 0.01 : 0.0};
    TimeApproximation(
        state, net, [&](CPlaneRecord& r) { t::FieldBook(r, faults, 7); }, 0,
        "the faulty survey was not refused");
}

// A star the approximation cannot place whole (first argument 1: its
// station oriented, 0: not): one known station sees n points by one
// direction only, a known point it does not sight measures each. The time
// should grow with n as placing a network does, not with its square.
void BM_ApproximateThinStar(benchmark::State& state) {
    namespace t = vemo::test;
    const t::ExactNetwork net =
        t::ThinStarSurvey(static_cast<int>(state.range(1)), state.range(0) != 0);
    TimeApproximation(
        state, net, [](CPlaneRecord& r) { t::FieldBook(r, {}, 7); }, 0,
        "the star was placed whole");
}

// A side × side grid with nine known points on its border and at its
// centre (1″ and 2 mm + 2 ppm, printed to 0.1″ and 0.1 mm), its stations
// in an order drawn at random: every point reached by fronts grown from
// several known points that must meet where they should.
void BM_ApproximateNineKnownGrid(benchmark::State& state) {
    namespace t = vemo::test;
    const int side = static_cast<int>(state.range(0));
    const t::ExactNetwork net = t::InStationOrder(t::NineKnownGrid(side, 250.0, 1), 7);
    TimeApproximation(
        state, net, [](CPlaneRecord& r) { t::FieldNoiseByName(r, 5); }, -1,
        "the grid was not placed");
}

// A long traverse with ten side shots at each station (SideShotTraverse),
// with field noise, numbered at random: its time should grow with its
// length, and 2,000 stations (22,004 points) cost no more than twice the
// 141 × 141 grid above.
void BM_ApproximateTraverse(benchmark::State& state) {
    namespace t = vemo::test;
    const int stations = static_cast<int>(state.range(0));
    const t::ExactNetwork net = t::SideShotTraverse(stations, 200.0, 10, 3);
    TimeApproximation(
        state, net, [](CPlaneRecord& r) { t::FieldNoiseByName(r, 9); }, -1,
        "the traverse was not placed");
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

BENCHMARK(BM_ApproximateThinStar)
    ->ArgNames({"oriented", "n"})
    ->ArgsProduct({{0, 1}, {5000, 10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond);

// 45 × 45, 71 × 71, 141 × 141 (19,881 points) and 200 × 200 (40,000).
BENCHMARK(BM_ApproximateNineKnownGrid)
    ->ArgNames({"side"})
    ->Args({45})
    ->Args({71})
    ->Args({141})
    ->Args({200})
    ->Unit(benchmark::kMillisecond);

// 250, 500, 1,000 and 2,000 stations.
BENCHMARK(BM_ApproximateTraverse)
    ->ArgNames({"stations"})
    ->Args({250})
    ->Args({500})
    ->Args({1000})
    ->Args({2000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
