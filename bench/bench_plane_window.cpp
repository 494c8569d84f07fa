// The plane command on the 2,025- and 5,000-point grids of bench_plane_adjust, run from
// the main window's menu under the offscreen platform (the real progress
// window and event loop; only the file dialog and the message boxes answer by
// themselves), against the same command with no window at all and against
// the engine alone. Reported: wall and CPU time of each, the time the editor
// takes to open the report (which the menu command does as well), the menu
// command over the command alone (what the window adds to the same job:
// progress window, busy state, the report opened in the editor) and over the
// engine alone (which also leaves out reading the .IN2 and finding the
// approximate coordinates), how often window events were let through, and the
// peak resident memory. Run it pinned to one core (taskset -c 3): unpinned,
// the figures of a 0.1 s command move by a third from run to run here, and
// each figure is a median of several rounds.
//
// The grid is written as an .IN2 file with a third known point beside the
// first corner, so that the approximate coordinates can be found from the
// observations as the command does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "platform/qt/QtPlatform.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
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
    vemo::MsgAnswer MessageBox(const std::string& text, const std::string&, vemo::MsgIcon,
                               vemo::MsgButtons buttons) override {
        std::fprintf(stderr, "%s\n", text.c_str());  // a failed run says why
        return buttons == vemo::MsgButtons::Ok || buttons == vemo::MsgButtons::OkCancel
                   ? vemo::MsgAnswer::Ok
                   : vemo::MsgAnswer::Yes;
    }
    std::optional<std::string> OpenFileDialog(const std::string&,
                                              const std::vector<vemo::FileFilter>&,
                                              const std::string&) override {
        return input;
    }
    void ShowListDialog(const std::string&, const std::string& label,
                        const std::string& text) override {
        std::fprintf(stderr, "%s\n%.2000s\n", label.c_str(), text.c_str());
    }
    void PumpEvents() override {
        ++pumps;
        CQtPlatform::PumpEvents();
    }
};

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void UsualSettings() {
    vemo::CVemowinSettings& s = vemo::AppSettings();
    s.m_fIterationLimit = 0.1f;
    s.m_bOrderFile = 0;
    s.m_bCorrectObservation = 0;
}

// A 0.1 s command's figures move from run to run: each is the median of
// this many rounds, the ratios of their rounds' ratios.
constexpr int kRounds = 5;

struct Round {
    bool ok = false;
    double engineWall = 0, engineCpu = 0, commandWall = 0, commandCpu = 0, editorWall = 0,
           windowWall = 0, windowCpu = 0, windowOverCommand = 0, windowOverEngine = 0, pumps = 0;
};

double Median(std::vector<Round> rounds, double Round::*figure) {
    std::sort(rounds.begin(), rounds.end(),
              [figure](const Round& a, const Round& b) { return a.*figure < b.*figure; });
    return rounds[rounds.size() / 2].*figure;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The engine alone, the command alone, the editor opening its report and the
// menu command, once each.
Round MeasureRound(vemo::CVemowinApp& app, BenchPlatform& platform) {
    Round r;
    // What the main loop does between two commands: the windows and
    // documents closed meanwhile are deleted (no loop runs here to do it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The engine alone on the record the command read (one pass).
    UsualSettings();
    bool ok = RunPlaneAdjustment(vemo::SilentProgress()).has_value();
    auto t0 = Clock::now();
    double c0 = CpuSeconds();
    ok =
        ok && CPlaneAdjust(readPlane, CurrentNetwork(), vemo::AppSettings(), vemo::SilentProgress())
                      .Adjust() == 1;
    double c1 = CpuSeconds();
    // The command alone (read, approximate coordinates, engine), no window.
    auto t1 = Clock::now();
    const std::optional<std::string> report = RunPlaneAdjustment(vemo::SilentProgress());
    double c2 = CpuSeconds();
    auto t2 = Clock::now();
    // Opening its report in the editor, which the menu command does too.
    if (report) app.OpenDocumentFile(*report);
    const auto opened = Clock::now();
    // The window as the user sees it before choosing the menu: painted,
    // report and all. Without this the command's first pump would paint what
    // the steps before it left.
    QApplication::processEvents();
    auto t3 = Clock::now();
    // The menu command: busy state, progress window, report in the editor.
    UsualSettings();
    platform.pumps = 0;
    double c3 = CpuSeconds();
    app.MainFrame()->Action(vemo::cmd::kAdjustPlane)->trigger();
    double c4 = CpuSeconds();
    auto t4 = Clock::now();
    r.ok = ok && report;
    r.engineWall = Seconds(t0, t1);
    r.engineCpu = c1 - c0;
    r.commandWall = Seconds(t1, t2);
    r.commandCpu = c2 - c1;
    r.editorWall = Seconds(t2, opened);
    r.windowWall = Seconds(t3, t4);
    r.windowCpu = c4 - c3;
    r.windowOverCommand = r.windowWall / r.commandWall;
    r.windowOverEngine = r.windowWall / r.engineWall;
    r.pumps = static_cast<double>(platform.pumps);
    return r;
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
    vemo::SetPlatform(&platform);
    platform.openDocument = [&app](const std::string& path) { app->OpenDocumentFile(path); };
    if (!app->InitInstance(QStringList{"vemowin", "--no-splash"})) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        std::vector<Round> rounds;
        for (int k = 0; k < kRounds; ++k) rounds.push_back(MeasureRound(*app, platform));
        for (const Round& r : rounds)
            if (!r.ok) state.SkipWithError("the engine or the command alone failed");
        auto median = [&rounds](double Round::*figure) { return Median(rounds, figure); };
        state.counters["points"] = readPlane.m_nPoint;
        state.counters["engine_wall_s"] = median(&Round::engineWall);
        state.counters["engine_cpu_s"] = median(&Round::engineCpu);
        state.counters["command_wall_s"] = median(&Round::commandWall);
        state.counters["command_cpu_s"] = median(&Round::commandCpu);
        state.counters["editor_wall_s"] = median(&Round::editorWall);
        state.counters["window_wall_s"] = median(&Round::windowWall);
        state.counters["window_cpu_s"] = median(&Round::windowCpu);
        state.counters["window_over_command"] = median(&Round::windowOverCommand);
        state.counters["window_over_engine"] = median(&Round::windowOverEngine);
        state.counters["pumps"] = median(&Round::pumps);
        state.counters["peak_MB"] = PeakMegabytes();
    }
    app.reset();
    vemo::SetPlatform(nullptr);
    QApplication::processEvents();
    fs::remove_all(dir);
}

BENCHMARK(BM_PlaneCommandThroughTheMainWindow)
    ->Args({45, 45})   // 2,025 points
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
