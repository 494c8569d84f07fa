// The gross-error search on simulated networks: the residual cofactors
// against their defining properties and a dense solution written here, the
// search's estimates against (S'·Qvv·S)⁻¹·S'·v formed densely, planted
// blunders found with their sign and size, and networks with nothing to test.
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/PressingProgress.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;
using namespace planetest;

namespace {

// Pseudo-random noise in units of sigma, the same on every run.
double Noise(unsigned& state) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        state = state * 1103515245u + 12345u;
        sum += ((state >> 8) & 0xffff) / 65535.0 - 0.5;
    }
    return sum * 1.7;  // about one sigma
}

// A 5 × 5 grid: directions to the neighbours, distances east and north.
// Noise of about one sigma on every observation (seed 0: none).
Network NoisyGrid(unsigned seed) {
    Network net = Grid(5, 5, false);
    unsigned state = seed;
    for (NetObs& o : net.obs)
        o.noise = seed == 0 ? 0.0 : Noise(state) * (o.type == 'S' ? 0.3 : 1.0);
    return net;
}

// Index of the first observation of that kind from station to target.
int Find(const Network& net, int from, int to, char type) {
    for (size_t k = 0; k < net.obs.size(); ++k)
        if (net.obs[k].from == from && net.obs[k].to == to && net.obs[k].type == type)
            return static_cast<int>(k);
    return -1;
}

class GrossErrorAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.m_fIterationLimit = 0.1f;
        settings.m_nUnitWeightType = 1;
        settings.m_nAngleUnitType = 1;
    }

    int Run(const Network& net) {
        Load(net);
        return engine->LocateGrossErrors();
    }

    // The run up to the residual cofactors, before the search's trials form
    // the normal equations again.
    bool RunToResidualCofactors(const Network& net) {
        Load(net);
        return engine->Ready() && engine->Iterate() && engine->ComputeResults() &&
               engine->ComputeResidualCofactors();
    }

    void Load(const Network& net) {
        LoadNetwork(net, record, 0.3);
        before = record;
        engine =
            std::make_unique<CGrossErrorAdjust>(record, files, settings, vemo::SilentProgress());
    }

    // The residual row of the observation from station to target.
    int RowOf(int from, int to, char type) const {
        const auto& rows = engine->Rows();
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].station == from && record.m_nTarget[rows[r].obs] == to &&
                record.m_cObsType[rows[r].obs] == type)
                return static_cast<int>(r);
        return -1;
    }

    ScopedDataFolder folder{"net"};
    ScopedXdgFolders xdg{folder.Dir()};
    CNetworkFiles files = folder.Files();
    vemo::CVemowinSettings settings;
    CRead record;
    vemo::FakePlatform fake;
    std::unique_ptr<CGrossErrorAdjust> engine;
    CRead before;  // the record as the run found it
};

}  // namespace

namespace {

// Rows of the dense solution by observation index.
std::map<int, int> DenseRows(const DenseResult& dense) {
    std::map<int, int> at;
    for (size_t k = 0; k < dense.rowObs.size(); ++k) at[dense.rowObs[k]] = static_cast<int>(k);
    return at;
}

// (S'·Qvv·S)⁻¹·S'·v for the selected rows of the dense solution.
std::vector<double> DenseEstimate(const DenseResult& dense, const std::vector<int>& sel) {
    const size_t s = sel.size();
    std::vector<std::vector<double>> G(s, std::vector<double>(s));
    std::vector<double> u(s);
    for (size_t i = 0; i < s; ++i) {
        u[i] = dense.v[sel[i]];
        for (size_t j = 0; j < s; ++j) G[i][j] = dense.Qvv[sel[i]][sel[j]];
    }
    return DenseSolve(G, u);
}

TEST_F(GrossErrorAdjustTest, ResidualCofactorsAreTheDenseOnesAndAProjection) {
    Network plain = NoisyGrid(7);
    plain.obs[Find(plain, 7, 8, 'L')].noise += 20.0;
    // A fixed side and a fixed azimuth enter as conditions: the cofactors
    // come from the bordered normal equations, and neither is a row.
    Network conditioned = plain;
    NetObs& side = conditioned.obs[Find(conditioned, 12, 13, 'S')];
    side.noise = 0.0, side.sigma = 0.01;
    conditioned.obs.push_back({7, 12, 'A', 0.0, 0.01});
    // Large direction sets keep their orientation as an unknown: their rows
    // reach it instead of the set's mean row.
    const Network survey = DetailSurvey(true);
    const struct {
        const char* name;
        const Network& net;
        int conditions, orientations;
    } cases[] = {{"directions and distances", plain, 0, 0},
                 {"with conditions", conditioned, 2, 0},
                 {"a detail survey", survey, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunToResidualCofactors(c.net)) << fake.MessageLog();
        ASSERT_EQ(engine->Core().Counts().unknowns,
                  engine->Core().CoordinateUnknowns() + c.conditions);
        ASSERT_EQ(engine->Core().Counts().orientations, c.orientations);
        const auto& rows = engine->Rows();
        const size_t N = rows.size();
        std::vector<int> all(N);
        for (size_t r = 0; r < N; ++r) all[r] = static_cast<int>(r);
        const std::vector<double> Q = engine->CofactorRows(all);
        const DenseResult dense =
            DenseAdjust(before, engine->Core().LinearX(), engine->Core().LinearY(), true);
        ASSERT_TRUE(dense.ok);
        // No observed azimuths: every observation that is no condition is a row.
        ASSERT_EQ(N, dense.rowObs.size());
        EXPECT_EQ(engine->Redundancy(), dense.redundancy);
        const std::map<int, int> at = DenseRows(dense);
        double trace = 0, worstProjection = 0, worstDense = 0, worstV = 0;
        for (size_t r = 0; r < N; ++r) {
            trace += Q[r * N + r];
            const int dr = at.at(rows[r].obs);
            worstV = std::max(worstV, std::fabs(rows[r].v - dense.v[dr]));
            for (size_t k = 0; k < N; ++k) {
                double qq = 0;
                for (size_t l = 0; l < N; ++l) qq += Q[r * N + l] * Q[l * N + k];
                worstProjection = std::max(worstProjection, std::fabs(qq - Q[r * N + k]));
                worstDense = std::max(worstDense,
                                      std::fabs(Q[r * N + k] - dense.Qvv[dr][at.at(rows[k].obs)]));
            }
        }
        EXPECT_NEAR(trace, engine->Redundancy(), 1e-4);
        EXPECT_LT(worstProjection, 1e-5);
        EXPECT_LT(worstDense, 1e-5);
        EXPECT_LT(worstV, 1e-3);  // arc seconds or centimetres
    }
}

TEST_F(GrossErrorAdjustTest, EachStepEstimatesTheGrossErrorsAsDenseLeastSquares) {
    Network net = NoisyGrid(7);
    net.obs[Find(net, 7, 8, 'L')].noise += 20.0;
    net.obs[Find(net, 12, 13, 'S')].noise += 10.0;
    ASSERT_EQ(Run(net), 1) << fake.MessageLog();
    const DenseResult dense =
        DenseAdjust(before, engine->Core().LinearX(), engine->Core().LinearY(), true);
    const std::map<int, int> at = DenseRows(dense);
    const CGrossErrorResult& result = engine->Result();
    ASSERT_GE(result.steps.size(), 2u);
    for (const CGrossErrorStep& step : result.steps) {
        std::vector<int> sel;
        for (int r : step.rows) sel.push_back(at.at(engine->Rows()[r].obs));
        const std::vector<double> g = DenseEstimate(dense, sel);
        ASSERT_EQ(g.size(), step.estimates.size());
        for (size_t o = 0; o < g.size(); ++o) EXPECT_NEAR(step.estimates[o], g[o], 1e-3);
    }
}

}  // namespace

namespace {

struct Planted {
    int from, to;
    char type;
    double size;  // arc seconds or centimetres
};

// A 7 × 7 grid: enough redundancy that correcting a plain noisy observation
// never passes the variance-ratio test.
Network PlantedGrid(const std::vector<Planted>& planted) {
    Network net = Grid(7, 7, false);
    unsigned state = 11;
    for (NetObs& o : net.obs) o.noise = Noise(state) * (o.type == 'S' ? 0.3 : 1.0);
    for (const Planted& p : planted) net.obs[Find(net, p.from, p.to, p.type)].noise += p.size;
    return net;
}

TEST_F(GrossErrorAdjustTest, PlantedBlundersAreFoundWithTheirSignAndSize) {
    struct Case {
        const char* name;
        std::vector<Planted> planted;
    } cases[] = {
        {"a direction 20\" off", {{17, 18, 'L', 20.0}}},
        {"a distance 10 cm long", {{24, 25, 'S', 10.0}}},
        {"both", {{17, 18, 'L', 20.0}, {24, 25, 'S', 10.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        ASSERT_EQ(Run(PlantedGrid(c.planted)), 1) << fake.MessageLog();
        const CGrossErrorResult& result = engine->Result();
        const size_t n = c.planted.size();
        ASSERT_EQ(result.accepted, static_cast<int>(n));
        // The step after the last blunder corrects only noise and is rejected.
        ASSERT_EQ(result.steps.size(), n + 1);
        EXPECT_LT(result.steps[n].ratio, settings.m_dVarianceScale);
        const CGrossErrorStep& found = result.steps[n - 1];
        for (const Planted& p : c.planted) {
            const int row = RowOf(p.from, p.to, p.type);
            const auto at = std::find(found.rows.begin(), found.rows.end(), row);
            ASSERT_NE(at, found.rows.end());
            // The estimate corrects the observation: the blunder with its
            // sign turned, within about three of its standard errors.
            const double sigma = p.type == 'L' ? 1.0 : 0.3;
            EXPECT_NEAR(found.estimates[at - found.rows.begin()], -p.size, 3.0 * sigma / 0.5);
        }
        // The first step already takes the larger blunder.
        EXPECT_EQ(result.steps[0].rows[0],
                  RowOf(c.planted[0].from, c.planted[0].to, c.planted[0].type));
        EXPECT_TRUE(fake.HasMessage("观测值中存在粗差!")) << fake.MessageLog();
        EXPECT_EQ(fake.messages.back().text, "粗差剔除完毕!");
        EXPECT_TRUE(fs::exists(folder.Path("c.in2")));
    }
}

TEST_F(GrossErrorAdjustTest, ACleanNetworkHasNoGrossErrorAndNoCleanedFile) {
    ASSERT_EQ(Run(PlantedGrid({})), 1) << fake.MessageLog();
    EXPECT_EQ(engine->Result().accepted, 0);
    EXPECT_TRUE(fake.HasMessage("观测值中不存在粗差!")) << fake.MessageLog();
    EXPECT_FALSE(fs::exists(folder.Path("c.in2")));
    EXPECT_TRUE(fs::exists(folder.Path(".ouc")));
    // The observations are as they were read.
    for (int j = 0; j < record.m_nObs; ++j) EXPECT_EQ(record.m_dObs[j], before.m_dObs[j]);
}

TEST_F(GrossErrorAdjustTest, TheCleanedFileReadsBackAsTheNetworkWithoutItsBlunders) {
    ASSERT_EQ(Run(PlantedGrid({{17, 18, 'L', 20.0}, {24, 25, 'S', 10.0}})), 1);
    const CRead corrected = record;
    ASSERT_TRUE(record.SelectDataFile(folder.Path("c.in2").c_str()));
    ASSERT_TRUE(record.ReadData()) << fake.MessageLog();
    ASSERT_EQ(record.m_nObs, before.m_nObs);
    ASSERT_EQ(record.m_nKnown, before.m_nKnown);
    std::vector<double> first(record.m_nPoint, 0.0);  // corrected first direction
    for (int i = record.m_nPoint - 1; i >= 0; --i)
        for (int j = record.m_nLastObs[i]; j >= record.m_nFirstObs[i] && j >= 0; --j)
            if (corrected.m_cObsType[j] == 'L') first[i] = corrected.m_dObs[j];
    for (int i = 0; i < record.m_nPoint; ++i)
        for (int j = record.m_nFirstObs[i]; j >= 0 && j <= record.m_nLastObs[i]; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(record.m_strTargets[j], before.m_strTargets[j]);
            EXPECT_EQ(record.m_cObsType[j], before.m_cObsType[j]);
            EXPECT_NEAR(record.m_dSigma[j], before.m_dSigma[j], 1e-6);
            // Directions are reduced to the station's first again (its correction
            // moves them all); the file keeps micrometres and hundredths of a second.
            if (record.m_cObsType[j] == 'S')
                EXPECT_NEAR(record.m_dObs[j], corrected.m_dObs[j], 1e-6);
            else
                EXPECT_NEAR(
                    std::remainder(record.m_dObs[j] - (corrected.m_dObs[j] - first[i]), 2 * PI),
                    0.0, 1e-7);
        }
    // Searched again: nothing left to find.
    SetPathAndReaddataObject(files.dataPath, files.netName, &record);
    ASSERT_NE(CalculateApproximateXY(false), 0);
    before = record;
    engine = std::make_unique<CGrossErrorAdjust>(record, files, settings, vemo::SilentProgress());
    ASSERT_EQ(engine->LocateGrossErrors(), 1) << fake.MessageLog();
    EXPECT_EQ(engine->Result().accepted, 0);
}

}  // namespace

namespace {

TEST_F(GrossErrorAdjustTest, InvertMatrixInvertsAndRefusesSingularMatrices) {
    // A permuted, non-symmetric matrix, so both pivot swaps are undone.
    std::vector<double> a = {0, 2, 1, 1, 0, 3, 4, 1, 0};
    const std::vector<double> original = a;
    ASSERT_TRUE(CGrossErrorAdjust::InvertMatrix(a, 3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += original[i * 3 + k] * a[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    std::vector<double> singular = {1, 2, 2, 4};
    EXPECT_FALSE(CGrossErrorAdjust::InvertMatrix(singular, 2));
    std::vector<double> zero = {0.0};
    EXPECT_FALSE(CGrossErrorAdjust::InvertMatrix(zero, 1));
}

// Known points K1..K3 and one unknown point P, placed by distances or by
// observed azimuths from the known points (the first `count` of them).
Network Intersection(char type, int count) {
    Network net;
    net.points = {{"K1", 0, 0}, {"K2", 0, 1000}, {"K3", 1000, 1000}, {"P", 800, 300}};
    net.nKnown = 3;
    for (int k = 0; k < count; ++k) net.obs.push_back({k, 3, type});
    return net;
}

TEST_F(GrossErrorAdjustTest, NetworksWithNothingToTestSaySoAndNothingElse) {
    struct Case {
        const char* name;
        Network net;
        const char* message;
    } cases[] = {
        {"no redundancy", Intersection('S', 2), "控制网没有多余观测, 无法进行粗差探测!"},
        // Azimuths take part in the adjustment but are no rows of the search.
        {"only azimuths", Intersection('A', 3),
         "控制网中没有可检验的方向和边长观测值, 无法进行粗差探测!"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        EXPECT_EQ(Run(c.net), 0) << fake.MessageLog();
        // The refusal is the last word: no result, no "done".
        ASSERT_FALSE(fake.messages.empty());
        EXPECT_EQ(fake.messages.back().text, c.message) << fake.MessageLog();
        EXPECT_FALSE(fake.HasMessage("粗差剔除完毕!"));
        engine.reset();
        EXPECT_FALSE(fs::exists(folder.Path(".ouc")));
        EXPECT_FALSE(fs::exists(folder.Path("c.in2")));
    }
}

TEST_F(GrossErrorAdjustTest, CancelAtTheIterationPromptLeavesNoReport) {
    settings.m_fIterationLimit = 0.1f;
    fake.answers = {vemo::MsgAnswer::Cancel};
    Network net = PlantedGrid({{17, 18, 'L', 20.0}});
    LoadNetwork(net, record, 3.0);  // far enough off for the prompt
    engine = std::make_unique<CGrossErrorAdjust>(record, files, settings, vemo::SilentProgress());
    EXPECT_EQ(engine->LocateGrossErrors(), 0);
    ASSERT_FALSE(fake.messages.empty());
    EXPECT_NE(fake.messages[0].text.find("继续迭代否?"), std::string::npos);
    EXPECT_FALSE(fake.HasMessage("粗差剔除完毕!"));
    engine.reset();
    EXPECT_FALSE(fs::exists(folder.Path(".ouc")));
    EXPECT_FALSE(fs::exists(folder.Path("c.in2")));
}

// A press during a step's trials is asked before the next trial, not when
// the step ends; Yes leaves no report, no cleaned file, and the observations
// as the run found them.
TEST_F(GrossErrorAdjustTest, APressDuringAStepsTrialsIsAskedBeforeTheNextTrial) {
    PressingProgress pressing("粗差探测 VEMO-PLORIN", 1, 2);  // the step's first trial
    pressing.asked = [&] { return fake.HasMessage("确认中断平差处理?"); };
    LoadNetwork(PlantedGrid({{17, 18, 'L', 20.0}, {24, 25, 'S', 10.0}}), record, 0.3);
    before = record;
    engine = std::make_unique<CGrossErrorAdjust>(record, files, settings, pressing);
    EXPECT_EQ(engine->LocateGrossErrors(), 0);
    ASSERT_TRUE(pressing.pressed);
    EXPECT_EQ(pressing.showsAfterPress, 0);
    EXPECT_TRUE(pressing.askedInPhase);
    ASSERT_FALSE(fake.messages.empty());
    EXPECT_EQ(fake.messages.back().text, "确认中断平差处理?") << fake.MessageLog();
    EXPECT_EQ(record.m_dObs, before.m_dObs);
    engine.reset();
    EXPECT_FALSE(fs::exists(folder.Path(".ouc")));
    EXPECT_FALSE(fs::exists(folder.Path("c.in2")));
}

TEST_F(GrossErrorAdjustTest, AReportThatCannotBeCreatedIsNamedAndStopsTheRun) {
    files.dataPath = (folder.Dir() / "missing" / "").string();
    EXPECT_EQ(Run(PlantedGrid({{17, 18, 'L', 20.0}})), 0);
    EXPECT_TRUE(fake.HasMessage(files.dataPath + "net.ouc")) << fake.MessageLog();
    EXPECT_FALSE(fake.HasMessage("粗差剔除完毕!"));
}

}  // namespace

namespace {

TEST_F(GrossErrorAdjustTest, AMergedReciprocalDistanceWithASmallSigmaStaysAnObservation) {
    // Both ends measured with 0.014 cm: the plain mean's sigma, 0.0099 cm,
    // falls below the fixed-side threshold, yet the side was observed.
    Network net = PlantedGrid({{17, 18, 'L', 20.0}});
    // A diagonal of the grid, measured from both ends.
    net.obs.push_back({2, 10, 'S', 0.0, 0.014});
    net.obs.push_back({10, 2, 'S', 0.0, 0.014});
    ASSERT_EQ(Run(net), 1) << fake.MessageLog();
    EXPECT_EQ(engine->Core().Counts().fixedSides, 0);
    EXPECT_GE(RowOf(2, 10, 'S'), 0);
    EXPECT_EQ(engine->Result().accepted, 1);
    // The plane engine's weighted merge gives 1/√(p1 + p2), as small.
    LoadNetwork(net, record, 0.3);
    CPlaneAdjust plane(record, files, settings, vemo::SilentProgress());
    EXPECT_EQ(plane.Adjust(), 1) << fake.MessageLog();
    EXPECT_EQ(plane.Counts().fixedSides, 0);
}

}  // namespace
