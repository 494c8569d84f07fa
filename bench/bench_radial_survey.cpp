// Detail surveys beside control grids of the same size, through the plane
// adjustment command as the menu runs it (read the .IN2, approximate
// coordinates, adjust, write every result file), with a silent progress:
//
//   grid/45, grid/71          the 2,025- and 5,041-point grids (GridNetwork.h),
//                             approximated (xy0 = 0) or from given
//                             coordinates in the .XY0 file (xy0 = 1);
//   radial/N/xy0              one station observing N points (RadialNetwork.h),
//                             coordinates from the program's own approximation
//                             (xy0 = 0) or from the .XY0 file (xy0 = 1);
//   traverse/N/xy0            ten traverse set-ups, each observing N radial points;
//   longstation/N             one station whose tie to a new point lies nine
//                             tenths down its list of N, alone and with what
//                             field books hold beside it (Variant): every
//                             direction with its own sigma, a second set-up
//                             observing every point again (every point is then
//                             fixed by both set-ups, so no two zero bearings
//                             of the station are alike), or every other
//                             point, or every other point by direction only
//                             with its distance from the second set-up;
//   blunders/N ... directionsonly/N  surveys the program refuses
//                             (RadialNetwork.h, Faulty): three known stations
//                             observing every point with 1 % of the
//                             directions off (and of the distances), a known
//                             station and a new set-up observing every point
//                             with 1 % of the directions off, one station
//                             with 1 % of its points by direction only. The
//                             refusal should cost what placing costs.
//
// Reported per case: the command's wall time and the peak resident memory of
// the case (reset before it). A detail survey of 20,000 points should cost at
// most eight times the 5,041-point grid adjusted from given coordinates, and
// one of 40,000 at most two and a half times one of 20,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "RadialNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum Kind {
    kGrid,
    kRadial,
    kTraverse,
    kLongStation,  // and the variants after it, in the order of Variant
    kOwnSigmas,
    kSecondSetUp,
    kEveryOtherSecond,
    kEveryOtherDirection,
    kFaulty,  // and the kinds of Faulty after it, in their order
    kFaultyBoth,
    kFaultySecond,
    kFaultyThin
};

bool IsFaulty(Kind kind) {
    return kind >= kFaulty;
}

const char* KindName(Kind kind) {
    static const char* const names[] = {"grid",         "radial",           "traverse",
                                        "longstation",  "ownsigmas",        "secondsetup",
                                        "everyother",   "otherbydirection", "blunders",
                                        "blundersboth", "blunderssecond",   "directionsonly"};
    return names[kind];
}

// The grid's new points a centimetre off, as MakeGrid leaves them.
std::string GridApproxLines() {
    const CRead& r = readPlane;
    std::string text;
    for (int p = 3; p < r.m_nPoint; ++p)
        text += vemo::FormatText("%s %.4f %.4f\n", r.m_strNames[p].c_str(), r.m_dX[p], r.m_dY[p]);
    return text;
}

fs::path CaseFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("bench_radial_" + std::to_string(getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

// Writes the case's files; the .IN2's path.
std::string WriteCase(Kind kind, int n, bool withXY0) {
    const std::string name = vemo::FormatText("%s%d%s", KindName(kind), n, withXY0 ? "xy" : "");
    const fs::path in2 = CaseFolder(name) / (name + ".IN2");
    if (kind == kGrid) {
        MakeGrid(n, n);
        WriteGridFile(in2.string());
        if (withXY0) std::ofstream(fs::path(in2).replace_extension(".XY0")) << GridApproxLines();
        return in2.string();
    }
    const RadialSurvey survey =
        IsFaulty(kind)      ? FaultySurveyText(static_cast<Faulty>(kind - kFaulty), n)
        : kind == kRadial   ? RadialSurveyText(n)
        : kind == kTraverse ? TraverseSurveyText(n)
                            : LongStationText(n, static_cast<Variant>(kind - kLongStation));
    std::ofstream(in2) << survey.in2;
    if (withXY0) std::ofstream(fs::path(in2).replace_extension(".XY0")) << survey.xy0;
    return in2.string();
}

void BM_PlaneCommand(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const std::string path = WriteCase(kind, n, state.range(2) != 0);
    vemo::FakePlatform platform;
    vemo::CVemowinSettings& settings = vemo::AppSettings();
    settings.m_fIterationLimit = 0.1f;
    settings.m_bOrderFile = 0;
    settings.m_bCorrectObservation = 0;
    for (auto _ : state) {
        platform.dialogPaths = {path};
        ResetPeakMemory();
        const Clock::time_point start = Clock::now();
        const bool ok = RunPlaneAdjustment(vemo::SilentProgress()).has_value();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (ok == IsFaulty(kind))
            state.SkipWithError(ok ? "a faulty survey was adjusted"
                                   : platform.MessageLog().c_str());
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["total_s"] = seconds;
        state.counters["peak_MB"] = PeakMegabytesSinceReset();
    }
    fs::remove_all(fs::path(path).parent_path());
}

}  // namespace

// Arguments: kind (Kind), size (grid side, radial points per set-up),
// coordinates from the .XY0 file (1) or approximated (0).
void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind", "n", "xy0"});
    b->Args({kGrid, 45, 0})->Args({kGrid, 71, 0})->Args({kGrid, 71, 1});
    for (const int n : {2000, 20000, 40000}) b->Args({kRadial, n, 0});
    for (const int n : {2000, 5000, 20000}) b->Args({kRadial, n, 1});
    for (int kind = kLongStation; kind <= kEveryOtherDirection; ++kind)
        for (const int n : {20000, 40000}) b->Args({kind, n, 0});
    b->Args({kTraverse, 2000, 1})->Args({kTraverse, 2000, 0});
    for (int kind = kFaulty; kind <= kFaultyThin; ++kind)
        for (const int n : {20000, 40000}) b->Args({kind, n, 0});
    b->Args({kRadial, 200000, 1})->Args({kRadial, 200000, 0});
}
BENCHMARK(BM_PlaneCommand)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
