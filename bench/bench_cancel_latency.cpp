// How long a press of cancel waits for its question: the free plane engine on
// a 2,400-point grid, the gross-error search on a 1,600-point grid with two
// planted blunders, and the variance-component estimation on a 2,000-point
// grid with two precision groups. Each engine runs once without a press for
// its length, then once per press at 10, 30, 50 and 90 % of that length. The
// press is seen at the first pump after it (as the progress window sees a
// click), and only while cancel is offered (the button is disabled
// otherwise). Reported per press: when it came (seconds into the run), the
// phase open then (the label), and the seconds until the question "确认中断平差处理?"
// (latency_s), or −1 when the run ended without asking (lost_s then holds
// the seconds from the press to the end), −2 when cancel was not offered, −3
// when this run ended before the press (the machine ran faster than for the
// length). Run it on a quiet machine: the press times come from one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GridNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/NetworkFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A window progress without a window: notes the phases as they open and
// whether cancel is offered, and reports one press at the first pump after
// the press time while cancel is offered.
class PressProgress final : public vemo::Progress {
public:
    Clock::time_point pressAt = Clock::time_point::max();
    Clock::time_point seenAt{};
    bool offered = false, seen = false, refused = false;
    std::vector<std::pair<Clock::time_point, std::string>> phases;

    void Open(const std::string& title, int, int) override {
        phases.emplace_back(Clock::now(), title);
    }
    void OfferCancel(bool offer) override { offered = offer; }
    void SetText(const std::string&) override {}
    void Show(int) override {}
    void Pump() override {}
    bool TakeCancel() override {
        if (seen || refused || Clock::now() < pressAt) return false;
        if (!offered) {
            refused = true;
            return false;
        }
        seen = true;
        seenAt = Clock::now();
        return true;
    }
    void Close() override {}

    std::string PhaseAt(Clock::time_point t) const {
        std::string title = "(none)";
        for (const auto& [at, name] : phases)
            if (at <= t) title = name;
        return title;
    }
};

// Notes the moment the stop question is asked, and answers Yes.
class QuestionPlatform final : public vemo::FakePlatform {
public:
    Clock::time_point askedAt{};
    vemo::MsgAnswer MessageBox(const std::string& text, const std::string& caption,
                               vemo::MsgIcon icon, vemo::MsgButtons buttons) override {
        if (text == "确认中断平差处理?" && askedAt == Clock::time_point{}) askedAt = Clock::now();
        return FakePlatform::MessageBox(text, caption, icon, buttons);
    }
};

struct Engine {
    const char* name;
    std::function<void()> makeNetwork;
    std::function<void(vemo::Progress&)> run;
};

void PlantBlunders(int nx) {
    CRead& r = readPlane;
    const int station = r.m_nPoint / 2, other = station + nx + 3;
    r.m_dObs[r.m_nFirstObs[station] + 2] += 40.0 / CPlaneAdjust::kRho;  // a direction, 40"
    for (int j = r.m_nFirstObs[other]; j <= r.m_nLastObs[other]; ++j)
        if (r.m_cObsType[j] == 'S') {
            r.m_dObs[j] += 0.2;  // a distance, 20 cm
            break;
        }
}

const std::vector<Engine>& Engines() {
    static const std::vector<Engine> engines = {
        {"free plane 2,400 points", [] { MakeFreeGrid(40, 60); },
         [](vemo::Progress& progress) {
             CPlaneFreeAdjust(readPlaneFree, CurrentNetwork(), vemo::AppSettings(), progress)
                 .Adjust();
         }},
        {"gross errors 1,600 points",
         [] {
             MakeGrid(40, 40);
             PlantBlunders(40);
         },
         [](vemo::Progress& progress) {
             CGrossErrorAdjust(readPlane, CurrentNetwork(), vemo::AppSettings(), progress)
                 .LocateGrossErrors();
         }},
        {"variance components 2,000 points", [] { MakeTwoGroupGrid(40, 50); },
         [](vemo::Progress& progress) {
             CVarianceComponentAdjust(readPlane, CurrentNetwork(), vemo::AppSettings(), progress)
                 .EstimateVarianceComponents();
         }},
    };
    return engines;
}

// Seconds of one run of the engine without a press, measured once.
double RunLength(size_t engine) {
    static std::vector<double> lengths(Engines().size(), 0.0);
    if (lengths[engine] > 0) return lengths[engine];
    Engines()[engine].makeNetwork();
    QuestionPlatform platform;
    PressProgress progress;
    const auto start = Clock::now();
    Engines()[engine].run(progress);
    return lengths[engine] = Seconds(start, Clock::now());
}

void BM_CancelLatency(benchmark::State& state) {
    const size_t engine = static_cast<size_t>(state.range(0));
    const double share = state.range(1) / 100.0;
    const std::filesystem::path dir = GridDataFolder("bench_cancel_");
    for (auto _ : state) {
        const double length = RunLength(engine);
        Engines()[engine].makeNetwork();
        QuestionPlatform platform;
        PressProgress progress;
        const auto start = Clock::now();
        progress.pressAt = start + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(share * length));
        Engines()[engine].run(progress);
        const auto end = Clock::now();
        state.counters["run_s"] = length;
        state.counters["press_s"] = Seconds(start, progress.pressAt);
        const bool asked = platform.askedAt != Clock::time_point{};
        const bool late = progress.pressAt > end;
        state.counters["latency_s"] = asked  ? Seconds(progress.pressAt, platform.askedAt)
                                      : late ? -3.0
                                      : progress.refused ? -2.0
                                                         : -1.0;
        state.counters["lost_s"] = asked || late ? 0.0 : Seconds(progress.pressAt, end);
        state.SetLabel(std::string(Engines()[engine].name) + ", " +
                       progress.PhaseAt(progress.pressAt));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_CancelLatency)
    ->ArgsProduct({{0, 1, 2}, {10, 30, 50, 90}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
