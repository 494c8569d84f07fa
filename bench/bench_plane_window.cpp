// The plane command on the 5,000-point grid of bench_plane_adjust, run from
// the main window's menu under the offscreen platform (the real progress
// window and event loop; only the file dialog and the message boxes answer by
// themselves), against the same command with no window at all. Reported:
// wall and CPU time of both, their ratio, how often window events were let
// through, and the peak resident memory.
//
// The grid is written as an .IN2 file with a third known point beside the
// first corner, so that the approximate coordinates can be found from the
// observations as the command does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/QtPlatform.h"
#include "vemowin/shell/VemowinApp.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The Qt platform with a file dialog that returns the grid, message boxes
// that go on (Yes to another pass, OK to the rest), and a count of the pumps.
class BenchPlatform final : public vemo::CQtPlatform {
public:
    std::string input;
    long pumps = 0;
    vemo::MsgAnswer MessageBox(const std::string&, const std::string&, vemo::MsgIcon,
                               vemo::MsgButtons buttons) override {
        return buttons == vemo::MsgButtons::Ok || buttons == vemo::MsgButtons::OkCancel
                   ? vemo::MsgAnswer::Ok
                   : vemo::MsgAnswer::Yes;
    }
    std::optional<std::string> OpenFileDialog(const std::string&,
                                              const std::vector<vemo::FileFilter>&,
                                              const std::string&) override {
        return input;
    }
    void PumpEvents() override {
        ++pumps;
        CQtPlatform::PumpEvents();
    }
};

// readPlane (from MakeGrid) as an .IN2 file: directions packed D.MMSS,
// distances in metres, one precision group; the known points with the east
// neighbour of the first corner.
void WriteGridFile(const std::string& path) {
    const CRead& r = readPlane;
    std::string text = "1.0 2 2 1\n";
    for (int p : {0, 1, 2})
        text += vemo::FormatText("%s %.4f %.4f\n", r.m_strNames[p].c_str(),
                                 r.m_dX[p] - 0.01 * (p == 2), r.m_dY[p] + 0.01 * (p == 2));
    text += "\n";
    for (int p = 0; p < r.m_nPoint; ++p) {
        text += r.m_strNames[p] + "\n";
        for (int j = r.m_nFirstObs[p]; j <= r.m_nLastObs[p]; ++j) {
            const std::string& target = r.m_strNames[r.m_nTarget[j]];
            if (r.m_cObsType[j] == 'L')
                text += vemo::FormatText("%s L %.6f\n", target.c_str(), RadianToDms(r.m_dObs[j]));
            else
                text += vemo::FormatText("%s S %.4f\n", target.c_str(), r.m_dObs[j]);
        }
    }
    vemo::CTextWriter out;
    if (!out.Open(path)) return;
    out.Write(text);
    out.Close();
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void UsualSettings() {
    vemo::CVemowinSettings& s = vemo::AppSettings();
    s.m_fIterationLimit = 0.1f;
    s.m_bOrderFile = 0;
    s.m_bCorrectObservation = 0;
}

void BM_PlaneCommandThroughTheMainWindow(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("bench_window_" + std::to_string(getpid()));
    fs::create_directories(dir / "config");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "config").c_str(), 1);
    MakeGrid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string input = (dir / "grid.IN2").string();
    WriteGridFile(input);

    BenchPlatform platform;
    platform.input = input;
    auto app = std::make_unique<vemo::CVemowinApp>(&platform);
    if (!app->InitInstance(QStringList{"vemowin", "--no-splash"})) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        // The command alone: no window, no event loop.
        UsualSettings();
        auto t0 = Clock::now();
        double c0 = CpuSeconds();
        const bool alone = RunPlaneAdjustment(vemo::SilentProgress()).has_value();
        double c1 = CpuSeconds();
        auto t1 = Clock::now();
        // The menu command: busy state, progress window, report in the editor.
        UsualSettings();
        platform.pumps = 0;
        app->MainFrame()->Action(vemo::cmd::kAdjustPlane)->trigger();
        double c2 = CpuSeconds();
        auto t2 = Clock::now();
        if (!alone) state.SkipWithError("the command alone failed");
        const double aloneWall = std::chrono::duration<double>(t1 - t0).count();
        const double windowWall = std::chrono::duration<double>(t2 - t1).count();
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["alone_wall_s"] = aloneWall;
        state.counters["alone_cpu_s"] = c1 - c0;
        state.counters["window_wall_s"] = windowWall;
        state.counters["window_cpu_s"] = c2 - c1;
        state.counters["window_over_alone"] = windowWall / aloneWall;
        state.counters["pumps"] = static_cast<double>(platform.pumps);
        state.counters["peak_MB"] = PeakMegabytes();
    }
    app.reset();
    QApplication::processEvents();
    fs::remove_all(dir);
}

BENCHMARK(BM_PlaneCommandThroughTheMainWindow)
    ->Args({50, 100})  // 5,000 points
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
