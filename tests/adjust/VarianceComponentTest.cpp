// The variance-component estimation against an independent iterated-Helmert
// solve with explicit orientation unknowns, on a simulated network with known
// group sigmas, and on the networks it must refuse or cannot estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "PlaneNetwork.h"
#include "VarianceSolver.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "tests/support/PressingProgress.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;
using namespace planetest;

namespace {

class VarianceComponentTest : public ::testing::Test {
protected:
    void SetUp() override { vemo::AppSettings().m_fIterationLimit = 0.1f; }
    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        vemo::ReadTextLines(strDataPath + name, lines);
        return lines;
    }
    ScopedDataFolder folder{"net"};
    CRead record;
    vemo::FakePlatform fake;
};

// A grid of nx × ny stations 500 m apart with two precision groups: the
// directions of every other station and every other distance are group 2.
// The a-priori sigmas (2″, 3 mm + 3 ppm in both groups) differ from the
// sigmas the noise is drawn with (1″ and 3″, 2 mm + 2 ppm and 5 mm + 5 ppm).
Network TwoGroupGrid(int nx, int ny, unsigned seed) {
    Network net = Grid(nx, ny, false);
    net.dirSigma = {2.0f, 2.0f};
    net.distA = {3.0f, 3.0f};
    net.distB = {3.0f, 3.0f};
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    const double trueDir[2] = {1.0, 3.0}, trueDist[2] = {2.0, 5.0};
    int distances = 0;
    for (NetObs& o : net.obs) {
        o.group = o.type == 'L' ? 1 + o.from % 2 : 1 + distances++ % 2;
        const NetPoint& a = net.points[o.from];
        const NetPoint& b = net.points[o.to];
        const double S = std::hypot(b.x - a.x, b.y - a.y);
        const double sigma =
            o.type == 'L' ? trueDir[o.group - 1] : trueDist[o.group - 1] * (1 + S * 0.001) * 0.1;
        o.noise = sigma * normal(random);
    }
    return net;
}

// Σ r_i over the listed observations is the redundancy r, and the
// eliminated orientations give the r_i of an explicit solve with the
// engine's final sigmas.
void ExpectExplicitRedundancy(const CVarianceComponentAdjust& engine, const CRead& before) {
    const HelmertEstimate final = EstimateOnce(before, engine.m_record.m_dSigma);
    double sum = 0;
    size_t i = 0;
    for (const auto* rows : {&engine.m_directionRows, &engine.m_distanceRows})
        for (const CVarianceRow& row : *rows) sum += row.redundancy;
    EXPECT_NEAR(sum, engine.Redundancy(), 2e-3);
    EXPECT_EQ(engine.Redundancy(), final.redundancyDegree);
    EXPECT_NEAR(final.rSum, final.redundancyDegree, 1e-8);
    // Both listings in station order: merge them back into one.
    std::vector<CVarianceRow> rows = engine.m_directionRows;
    rows.insert(rows.end(), engine.m_distanceRows.begin(), engine.m_distanceRows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CVarianceRow& a, const CVarianceRow& b) { return a.obs < b.obs; });
    ASSERT_EQ(rows.size(), final.redundancy.size());
    for (const CVarianceRow& row : rows) EXPECT_NEAR(row.redundancy, final.redundancy[i++], 2e-4);
}

// Sigma of observation j relative to its a-priori sigma in the record before.
double Factor(const CRead& record, const CRead& before, int j) {
    return record.m_dSigma[j] / before.m_dSigma[j];
}

TEST_F(VarianceComponentTest, EstimatesAgreeWithAnIndependentHelmertSolve) {
    LoadNetwork(TwoGroupGrid(6, 6, 7), record, 0.2);
    const CRead before = record;
    const std::vector<HelmertEstimate> independent = IterateHelmert(before, 1e-6, 400);
    ASSERT_LT(independent.size(), 400u);

    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    const size_t estimates = engine.m_estimates.size();
    ASSERT_GE(estimates, 2u);

    // Every estimate of the engine is the Helmert step from its sigmas.
    for (size_t e = 0; e < estimates; ++e)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(engine.m_estimates[e][k], independent[e].c[k], 1e-3) << e << " " << k;
    // The sigmas it ends with are those of its last estimate (after 15
    // cycles, the 16th) and within 0.25 % of the converged ones.
    const bool capped = estimates == 16 && !engine.m_bConverged;
    EXPECT_EQ(capped, independent.size() > 16 &&
                          std::fabs(independent[15].c[0] - 1) > 1e-3);  // not a borderline case
    const std::vector<double>& last = independent[estimates - 1].sigma;
    const std::vector<double>& converged = independent.back().sigma;
    for (int j = 0; j < record.m_nObs; ++j) {
        EXPECT_NEAR(record.m_dSigma[j] / last[j], 1.0, 1e-4) << j;
        if (!capped) {
            EXPECT_NEAR(record.m_dSigma[j] / converged[j], 1.0, 0.0025) << j;
        }
    }

    ExpectExplicitRedundancy(engine, before);
    EXPECT_TRUE(fake.HasMessage("方差分量估计完毕!")) << fake.MessageLog();
}

// A set that observes one target twice, and sets reaching the known corners:
// the eliminated orientations still give the explicit solve's r_i.
TEST_F(VarianceComponentTest, RepeatedDirectionsInASetKeepTheExplicitRedundancyNumbers) {
    Network net = TwoGroupGrid(5, 5, 11);
    std::mt19937 random(5);
    std::normal_distribution<double> normal(0.0, 1.5);
    const size_t count = net.obs.size();
    for (size_t j = 0; j < count; j += 7) {
        if (net.obs[j].type != 'L') continue;
        NetObs again = net.obs[j];  // the second face, with its own error
        again.noise = normal(random);
        net.obs.push_back(again);
    }
    LoadNetwork(net, record, 0.2);
    const CRead before = record;
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    ExpectExplicitRedundancy(engine, before);
}

// The window of the estimation while its cycles form and solve the normal
// equations in phases of their own: each cycle shows the estimation's title
// again, in the run's one range, and no position shown ever goes back.
TEST_F(VarianceComponentTest, EachCycleShowsTheEstimationAgainAfterItsInnerPhases) {
    RecordingProgress progress;
    progress.interval = std::chrono::milliseconds{0};
    LoadNetwork(TwoGroupGrid(5, 5, 7), record, 0.2);
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(), progress);
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    const int cycles = static_cast<int>(engine.m_estimates.size()) - 1;
    ASSERT_GE(cycles, 2);
    const auto& log = progress.log;
    // The first adjustment and the estimation are the run's two steps.
    EXPECT_GE(std::count(log.begin(), log.end(), "open 方差分量估计 VEMO-PLORIN 0..2000000"),
              cycles);
    long shown = -1;
    for (const std::string& line : log) {
        if (line.rfind("show ", 0) != 0) continue;
        const long pos = std::stol(line.substr(5));
        EXPECT_GE(pos, shown) << line;
        shown = pos;
    }
    EXPECT_EQ(shown, 2000000);
}

// A press while a cycle computes its cofactors is asked at that phase's next
// check, not when the cycle ends; Yes stops the run there and leaves the
// folder as it was.
TEST_F(VarianceComponentTest, APressInsideACycleIsAskedThere) {
    LoadNetwork(TwoGroupGrid(5, 5, 7), record, 0.2);
    const auto files = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Dir()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = files();
    // The first cofactors are the first adjustment's, the second the first cycle's.
    PressingProgress pressing("计算协因数阵 VEMO-PLORIN", 2, 1);
    pressing.asked = [&] { return fake.HasMessage("确认中断平差处理?"); };
    {
        CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(), pressing);
        EXPECT_EQ(engine.EstimateVarianceComponents(), 0);
        EXPECT_EQ(engine.m_estimates.size(), 1u);  // the first adjustment's only
    }
    ASSERT_TRUE(pressing.pressed);
    EXPECT_EQ(pressing.showsAfterPress, 0);
    EXPECT_TRUE(pressing.askedInPhase);
    ASSERT_FALSE(fake.messages.empty());
    EXPECT_EQ(fake.messages.back().text, "确认中断平差处理?") << fake.MessageLog();
    EXPECT_EQ(files(), before);
}

// The window as it is painted (whenever events are let through): through
// the estimation's cycles its bar only goes forward, whichever phase of a
// cycle runs.
TEST_F(VarianceComponentTest, TheEstimationsBarNeverGoesBackThroughItsCycles) {
    struct Window : vemo::IProgressWindow {
        std::string title;
        int bar = 0;
        void SetTitle(const std::string& text) override { title = text; }
        void SetText(const std::string&) override {}
        void SetBar(int percent) override { bar = percent; }
        bool TakeCancelPress() override { return false; }
        void Close() override {}
    };
    struct Platform : vemo::FakePlatform {
        Window* window = nullptr;
        std::unique_ptr<vemo::IProgressWindow> CreateProgressWindow() override {
            auto made = std::make_unique<Window>();
            window = made.get();
            return made;
        }
    } platform;
    std::vector<std::pair<std::string, int>> painted;  // title and bar
    platform.onPump = [&] { painted.emplace_back(platform.window->title, platform.window->bar); };
    LoadNetwork(TwoGroupGrid(5, 5, 7), record, 0.2);
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(), *progress);
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << platform.MessageLog();
    ASSERT_GE(engine.m_estimates.size(), 3u);  // cycles were run

    const auto first = std::find_if(painted.begin(), painted.end(), [](const auto& p) {
        return p.first == "方差分量估计 VEMO-PLORIN";
    });
    ASSERT_NE(first, painted.end());
    std::set<std::string> titles;
    int furthest = first->second;
    for (auto p = first; p != painted.end(); ++p) {
        if (p->second < furthest) {
            ADD_FAILURE() << p->first << " painted " << p->second << "% after " << furthest << "%";
            break;
        }
        furthest = p->second;
        titles.insert(p->first);
    }
    EXPECT_GE(titles.size(), 3u);  // the cycles' own phases were painted among them
    EXPECT_GT(furthest, first->second);
}

TEST_F(VarianceComponentTest, SimulatedNetworkRecoversTheTrueGroupSigmas) {
    LoadNetwork(TwoGroupGrid(12, 12, 2024), record, 0.2);
    const CRead before = record;
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    EXPECT_GT(engine.Redundancy(), 300);
    // True over a-priori: directions 1/2 and 3/2, distances 2/3 and 5/3.
    const double expected[4] = {0.5, 2.0 / 3.0, 1.5, 5.0 / 3.0};
    bool seen[4] = {false, false, false, false};
    for (int j = 0; j < record.m_nObs; ++j) {
        const int k = engine.ComponentOf(j);
        ASSERT_GE(k, 0);
        if (seen[k]) continue;
        seen[k] = true;
        // The estimated sigma's relative spread is about 1/√(2·[r]).
        const double spread = 1.0 / std::sqrt(2.0 * engine.m_components[k].redundancy);
        EXPECT_NEAR(Factor(record, before, j) / expected[k], 1.0, 3 * spread) << "component " << k;
        EXPECT_GT(engine.m_components[k].redundancy, 25.0) << k;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

}  // namespace
