// The plane result report (the word-processor document) of the grid networks
// of 500, 2,000 and 5,000 points: the plane engine writes each network's .ou2
// once, then the report reads it, builds the document and saves it. Reported:
// the .ou2's and the document's sizes, the time per report, and the process's
// peak resident memory (run one size at a time with --benchmark_filter for a
// peak that belongs to that size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/report/PlaneResultReport.h"

namespace {

struct SilentReportProgress : vemo::IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};

void BM_PlaneResultReport(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    strDataPath = dir.string() + "/";
    strNetName = "grid";
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    vemo::FakePlatform platform;
    MakeGrid(nx, ny);
    {
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(),
                            vemo::SilentProgress());
        if (adjust.Adjust() != 1) state.SkipWithError("adjustment failed");
    }
    const std::string ou2 = strDataPath + "grid.ou2";
    SilentReportProgress progress;
    for (auto _ : state) {
        vemo::CWordPlaneResultReport report(progress);
        if (!report.CreateReport(ou2)) state.SkipWithError("report failed");
    }
    const double ou2Bytes = static_cast<double>(std::filesystem::file_size(ou2));
    state.counters["points"] = nx * ny;
    state.counters["ou2_MB"] = ou2Bytes / 1e6;
    state.counters["doc_MB"] = std::filesystem::file_size(strDataPath + "grid_rt2.doc") / 1e6;
    state.counters["s_per_ou2_MB"] =
        benchmark::Counter(ou2Bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    state.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_PlaneResultReport)
    ->Args({20, 25})   // 500 points
    ->Args({40, 50})   // 2,000 points
    ->Args({50, 100})  // 5,000 points
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
