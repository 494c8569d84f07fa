// The variance-component command end to end on the example network, the
// re-weighted file read back under both angle units, and the networks whose
// components cannot all be estimated or that cannot be adjusted at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;
using namespace planetest;

namespace {

class VarianceComponentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        vemo::AppSettings().m_fIterationLimit = 0.1f;
        vemo::AppSettings().m_nAngleUnitType = 1;
    }
    std::string Text(const std::string& name) const {
        std::vector<std::string> lines;
        vemo::ReadTextLines(strDataPath + name, lines);
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }
    ScopedDataFolder folder{"net"};
    CRead record;
    ScopedXdgFolders xdg{folder.Dir()};
    vemo::FakePlatform fake;
};

// Observations of the record with sigma 0.
int FixedCount(const CRead& record) {
    int n = 0;
    for (int j = 0; j < record.m_nObs; ++j) n += record.m_dSigma[j] == 0.0;
    return n;
}

bool HasNaN(const std::string& text) {
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

TEST_F(VarianceComponentFiles, ExampleNetworkFromTheCommandToItsFiles) {
    const fs::path input = folder.Dir() / "varcomp.IN2";
    fs::copy_file(std::string(VEMO_EXAMPLES) + "/varcomp.IN2", input);
    fake.dialogPaths = {input.string()};
    ASSERT_EQ(RunVarianceComponentEstimation(vemo::SilentProgress()),
              (folder.Dir() / "varcomp.ouf").string())
        << fake.MessageLog();
    strNetName = "varcomp";
    EXPECT_TRUE(fake.HasMessage("方差分量估计完毕!"));
    const std::string report = Text("varcomp.ouf");
    for (const char* block :
         {"近似坐标", "方向平差结果", "距离平差结果", "平差坐标及其精度", "最弱点及其精度",
          "相对精度", "最弱边及其精度", "Post     M0f", "varcomp网的总体信息",
          "方差分量估计结果之一", "方差分量估计结果之二"})
        EXPECT_NE(report.find(block), std::string::npos) << block;
    EXPECT_FALSE(HasNaN(report));
    // One "M" line per estimate, four components each.
    const std::string trace = Text("XYZ.dat");
    size_t estimates = 0;
    for (size_t at = trace.find("\nM\n"); at != std::string::npos; at = trace.find("\nM\n", at + 1))
        ++estimates;
    EXPECT_GE(estimates, 2u);
    EXPECT_TRUE(fs::exists(folder.Dir() / "varcompf.in2"));

    // The re-weighted file adjusts to every component at 1 at once.
    fake.dialogPaths = {(folder.Dir() / "varcompf.in2").string()};
    fake.messages.clear();
    ASSERT_TRUE(RunVarianceComponentEstimation(vemo::SilentProgress())) << fake.MessageLog();
    EXPECT_FALSE(fake.HasMessage("方差分量估计完毕!"));  // converged at the first estimate
    EXPECT_FALSE(fs::exists(folder.Dir() / "varcompff.in2"));
}

// A 5 × 5 two-group grid plus a direction with its own sigma, an observed and
// a fixed azimuth and a fixed side between unknown points.
Network MixedNetwork() {
    Network net = Grid(5, 5, true);
    net.dirSigma = {2.0f, 2.0f};
    net.distA = {3.0f, 3.0f};
    net.distB = {3.0f, 3.0f};
    for (size_t k = 0; k < net.obs.size(); ++k) {
        net.obs[k].group = 1 + (net.obs[k].from + (net.obs[k].type == 'S')) % 2;
        net.obs[k].noise *= net.obs[k].group == 2 ? 2.5 : 0.8;
    }
    net.obs.push_back({7, 8, 'L', 0.4, 1.5});
    net.obs.push_back({7, 12, 'A', 0.6, 1.2});
    net.obs.push_back({9, 14, 'A', 0.0, 0.0});
    net.obs.push_back({10, 16, 'S', 0.0, 0.0});
    return net;
}

TEST_F(VarianceComponentFiles, ReweightedFileReadsBackToTheEstimatedSigmasUnderBothUnits) {
    for (int unit : {1, 2}) {
        SCOPED_TRACE(unit);
        vemo::AppSettings().m_nAngleUnitType = unit;
        strNetName = "net";
        LoadNetwork(MixedNetwork(), record, 0.1);
        const CRead before = record;
        std::vector<double> last;  // the estimate made with the sigmas written
        {
            CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                            vemo::SilentProgress());
            ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
            ASSERT_GE(engine.m_estimates.size(), 2u);
            last = engine.m_estimates.back();
        }
        const CRead estimated = record;
        ASSERT_TRUE(record.SelectDataFile((folder.Dir() / "netf.in2").c_str()));
        ASSERT_TRUE(record.ReadData()) << fake.MessageLog();
        ASSERT_EQ(record.m_nObs, estimated.m_nObs);
        ASSERT_EQ(record.m_nPoint, estimated.m_nPoint);
        for (int j = 0; j < record.m_nObs; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(record.m_cObsType[j], estimated.m_cObsType[j]);
            EXPECT_EQ(record.m_strTargets[j], estimated.m_strTargets[j]);
            const double value = record.m_dObs[j], was = estimated.m_dObs[j];
            if (record.m_cObsType[j] == 'S')
                EXPECT_NEAR(value, was, 1e-6);
            else
                EXPECT_NEAR(std::remainder(value - was, 2 * M_PI), 0.0, 1e-7);
            // Sigmas as estimated; fixed ones stay fixed, own sigmas stay.
            EXPECT_NEAR(record.m_dSigma[j], estimated.m_dSigma[j], 6e-4);
        }
        EXPECT_EQ(FixedCount(record), 2);  // the fixed azimuth and the fixed side
        // Adjusted again, the first estimate is the last one of the run (1 when
        // the run converged; this network needs more than 15 cycles), up to
        // the file's rounding (group sigmas to 0.001″, angles to 0.01″).
        record.m_dX = before.m_dX, record.m_dY = before.m_dY;
        CVarianceComponentAdjust again(record, folder.Files(), vemo::AppSettings(),
                                       vemo::SilentProgress());
        ASSERT_EQ(again.EstimateVarianceComponents(), 1) << fake.MessageLog();
        ASSERT_FALSE(again.m_estimates.empty());
        for (size_t k = 0; k < last.size(); ++k)
            EXPECT_NEAR(again.m_estimates.front()[k], last[k], 5e-3) << k;
    }
}

using Files = std::map<std::string, std::string>;

Files FilesOf(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// A run killed at any step while its report, trace and re-weighted file go
// in place leaves, once the next writer has put the folder right, the
// previous three or the new three: never a new report beside the previous
// run's re-weighted file.
TEST_F(VarianceComponentFiles, AKillAtAnyStepLeavesThePreviousThreeOrTheNewThree) {
    LoadNetwork(MixedNetwork(), record, 0.1);
    const auto run = [&] {
        CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                        vemo::SilentProgress());
        if (engine.EstimateVarianceComponents() != 1) _exit(1);
    };
    Files previous;
    for (const char* name : {"net.ouf", "XYZ.dat", "netf.in2"})
        previous[name] = std::string("a previous run's ") + name;
    const auto writePrevious = [&] {
        for (const auto& entry : fs::directory_iterator(folder.Dir())) fs::remove_all(entry);
        for (const auto& [name, bytes] : previous)
            std::ofstream(folder.Dir() / name, std::ios::binary) << bytes;
    };
    writePrevious();
    ASSERT_FALSE(KilledAtStep(0, run));
    const Files fresh = FilesOf(folder.Dir());
    ASSERT_EQ(fresh.size(), 3u) << testing::PrintToString(fresh);
    for (const auto& [name, bytes] : fresh) EXPECT_NE(bytes, previous[name]) << name;
    bool killed = true;
    for (int step = 1; killed; ++step) {
        SCOPED_TRACE(step);
        writePrevious();
        killed = KilledAtStep(step, run);
        vemo::TidyFolder(folder.Dir().string() + "/");  // as the next writer in the folder does
        const Files after = FilesOf(folder.Dir());
        EXPECT_TRUE(after == previous || after == fresh) << testing::PrintToString(after);
    }
}

TEST_F(VarianceComponentFiles, ComponentsWithoutRedundancyAreNotEstimated) {
    // Group 2 has only fixed sides (0 mm + 0 ppm); group 3 has nothing.
    Network net = Grid(4, 4, true);
    net.dirSigma = {1.0f, 1.0f, 1.0f};
    net.distA = {2.0f, 0.0f, 2.0f};
    net.distB = {2.0f, 0.0f, 2.0f};
    net.obs.push_back({5, 6, 'S', 0.0, -1, 2});
    net.obs.push_back({4, 0, 'L', 0.8, 2.0});  // its own sigma: no component
    LoadNetwork(net, record, 0.1);
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    ASSERT_EQ(engine.m_components.size(), 6u);
    EXPECT_TRUE(engine.m_components[0].estimable);
    EXPECT_TRUE(engine.m_components[1].estimable);
    for (int k = 2; k < 6; ++k) {
        EXPECT_FALSE(engine.m_components[k].estimable) << k;
        EXPECT_EQ(engine.m_components[k].c, 1.0) << k;
    }
    EXPECT_EQ(FixedCount(record), 1);  // the fixed side kept its sigma 0
    const std::string report = Text("net.ouf");
    EXPECT_FALSE(HasNaN(report));
    EXPECT_NE(report.find("不可估计"), std::string::npos);
    // Group 3's direction sigma is its a-priori one in the report and the file.
    EXPECT_NE(report.find("  r3               1.00                       1.00"), std::string::npos);
    const std::string reweighted = Text("netf.in2");
    EXPECT_NE(reweighted.find("1.000,2.000,2.000, 3 "), std::string::npos) << reweighted;
    EXPECT_NE(reweighted.find(", S, 500.000000, 0\n"), std::string::npos) << reweighted;
    EXPECT_FALSE(HasNaN(reweighted) || HasNaN(Text("XYZ.dat")));
}

TEST_F(VarianceComponentFiles, ZeroRedundancyUsesUnitSigmaAndEstimatesNothing) {
    Network net;
    net.points = {{"K1", 0, 0}, {"K2", 0, 1000}, {"P1", 800, 300}};
    net.nKnown = 2;
    net.obs = {{0, 1, 'L'}, {0, 2, 'L'}, {0, 2, 'S'}};
    LoadNetwork(net, record, 0.05);
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
    EXPECT_EQ(engine.Redundancy(), 0);
    const std::string report = Text("net.ouf");
    EXPECT_NE(report.find("Free degree = 0"), std::string::npos);
    EXPECT_EQ(report.find("Post     M0f"), std::string::npos);
    EXPECT_FALSE(HasNaN(report));
    EXPECT_FALSE(engine.m_components[0].estimable);
    EXPECT_FALSE(fs::exists(folder.Dir() / "netf.in2"));  // nothing was rescaled
    // The user learns why the report holds no estimate.
    EXPECT_TRUE(fake.HasMessage("控制网没有多余观测, 无法估计方差分量, 观测值精度保持不变!"))
        << fake.MessageLog();
}

TEST_F(VarianceComponentFiles, RefusedRunsLeaveNoResults) {
    struct Case {
        const char* name;
        Network net;
        std::deque<vemo::MsgAnswer> answers;
        const char* message;  // a fragment of the message shown
    };
    Network singular;
    singular.points = {{"K1", 0, 0}, {"K2", 0, 1000}, {"P1", 800, 300}};
    singular.nKnown = 2;
    singular.obs = {{0, 1, 'L'}, {0, 2, 'L'}};
    const Case cases[] = {
        {"singular normal matrix", singular, {}, "法方程奇异"},
        {"cancel at the prompt", Grid(4, 4, true), {vemo::MsgAnswer::Cancel}, "继续迭代否?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        fake.answers = c.answers;
        LoadNetwork(c.net, record, 0.3);
        {
            CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                            vemo::SilentProgress());
            EXPECT_EQ(engine.EstimateVarianceComponents(), 0);
        }
        EXPECT_TRUE(fake.HasMessage(c.message)) << fake.MessageLog();
        const std::string report = Text("net.ouf");
        EXPECT_NE(report.find("近似坐标"), std::string::npos);
        EXPECT_EQ(report.find("方向平差结果"), std::string::npos);
        EXPECT_FALSE(fs::exists(folder.Dir() / "netf.in2"));
    }
    // A report that cannot be created stops the run before anything else.
    fake.messages.clear();
    fs::remove(folder.Dir() / "net.ouf");
    fs::create_directory(folder.Dir() / "net.ouf");
    LoadNetwork(Grid(4, 4, true), record, 0.1);
    CVarianceComponentAdjust engine(record, folder.Files(), vemo::AppSettings(),
                                    vemo::SilentProgress());
    EXPECT_EQ(engine.EstimateVarianceComponents(), 0);
    EXPECT_TRUE(fake.HasMessage("net.ouf")) << fake.MessageLog();
}

}  // namespace

namespace {

// The report, the trace and the re-weighted file of the small two-group
// network of fixtures/golden_varcomp.py (which builds the expected files from
// the file layouts and its own explicit-orientation Helmert solution), byte
// for byte. The network needs all 15 cycles, so the files hold the 16th
// estimate.
TEST_F(VarianceComponentFiles, GoldenNetworkGivesTheExpectedFiles) {
    vemo::AppSettings().m_nDistanceWeightType = 0;  // A + B·S
    const std::string fixtures = VEMO_FIXTURES;
    fs::copy_file(fixtures + "/varcomp_golden.IN2", folder.Dir() / "varcomp_golden.IN2");
    ASSERT_TRUE(record.SelectDataFile((folder.Dir() / "varcomp_golden.IN2").c_str()));
    ASSERT_TRUE(record.ReadData()) << fake.MessageLog();
    // The approximate coordinates the expected files start from.
    std::vector<std::string> xy;
    ASSERT_TRUE(vemo::ReadTextLines(fixtures + "/varcomp_golden.xy", xy));
    ASSERT_EQ(static_cast<int>(xy.size()), record.m_nPoint);
    for (const std::string& line : xy) {
        char name[16];
        double x, y;
        ASSERT_EQ(std::sscanf(line.c_str(), "%15s %lf %lf", name, &x, &y), 3);
        int p = 0;
        while (p < record.m_nPoint && record.m_strNames[p] != name) ++p;
        ASSERT_LT(p, record.m_nPoint) << name;
        record.m_dX[p] = x, record.m_dY[p] = y;
    }
    {
        CVarianceComponentAdjust engine(record, NetworkOf(record.m_strPath), vemo::AppSettings(),
                                        vemo::SilentProgress());
        ASSERT_EQ(engine.EstimateVarianceComponents(), 1) << fake.MessageLog();
        EXPECT_EQ(engine.m_estimates.size(), 16u);
    }
    for (auto [got, want] : {std::pair{"varcomp_golden.ouf", "varcomp_golden.ouf"},
                             std::pair{"XYZ.dat", "varcomp_golden.dat"},
                             std::pair{"varcomp_goldenf.in2", "varcomp_goldenf.in2"}}) {
        const std::string g = ReadBytes(strDataPath + got), w = ReadBytes(fixtures + "/" + want);
        ASSERT_FALSE(w.empty()) << want;
        EXPECT_TRUE(g == w) << got << ": " << FirstDifference(g, w);
    }
}

}  // namespace
