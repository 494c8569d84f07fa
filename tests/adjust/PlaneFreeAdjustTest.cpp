// The free plane engine against independent references: the minimal-datum
// dense solution of the same observations moved onto the free datum by an
// S-transformation, the datum condition G'·P·x = 0 of every pass, and the
// Penrose conditions of the cofactor matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/adjust/PlaneFreeNetwork.h"
#include "tests/support/PressingProgress.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/ReadFree.h"

namespace fs = std::filesystem;
using namespace planetest;
using namespace freetest;

namespace {

// The builders below share one signature so that kNetworks can hold them as function pointers;
// noisy chooses between observations with errors and exact ones.
Network Directions(bool noisy) {
    return Triangulation(noisy);
}
Network Distances(bool noisy) {
    return Trilateration(noisy);
}
// The distances are appended to the triangulation's own points and the second network's points are
// dropped, so both builders must number the points alike.
Network DirectionsAndDistances(bool noisy) {
    Network net = Triangulation(noisy);
    Network sides = Trilateration(noisy);
    net.obs.insert(net.obs.end(), sides.obs.begin(), sides.obs.end());
    return net;
}
// An observed azimuth fixes the rotation.
Network WithAzimuth(bool noisy) {
    Network net = Triangulation(noisy);
    net.obs.push_back({3, 5, 'A', noisy ? 0.6 : 0.0});
    return net;
}
Network WithAzimuthAndDistances(bool noisy) {
    Network net = DirectionsAndDistances(noisy);
    net.obs.push_back({3, 5, 'A', noisy ? 0.6 : 0.0});
    return net;
}
// A fixed side and no weighted distance: the side fixes the scale.
Network WithFixedSide(bool noisy) {
    Network net = Triangulation(noisy);
    net.obs.push_back({5, 6, 'S', 0.0, 0.0});
    return net;
}
// A fixed azimuth and a fixed side: only the translations are open.
Network WithConditions(bool noisy) {
    Network net = WithFixedSide(noisy);
    net.obs.push_back({3, 4, 'A', 0.0, 0.0});
    return net;
}

// An 'A' fixes the rotation and an 'S' the scale, so the tests count each of these freedoms as
// open when Has returns false.
bool Has(const Network& net, char type) {
    for (const NetObs& o : net.obs)
        if (o.type == type) return true;
    return false;
}

struct NamedNetwork {
    const char* name;
    Network (*make)(bool noisy);
    int datumRows;
};

// Each count is the two translations, plus one row if the network has no 'A' and one if it has no
// 'S': directions alone give 2 + 1 + 1 = 4, azimuth and distances give 2.
const NamedNetwork kNetworks[] = {
    {"directions", Directions, 4},
    {"distances", Distances, 3},
    {"directions and distances", DirectionsAndDistances, 3},
    {"azimuth", WithAzimuth, 3},
    {"azimuth and distances", WithAzimuthAndDistances, 2},
    {"fixed side", WithFixedSide, 3},
    {"fixed azimuth and side", WithConditions, 2},
};

// Puts a newline after each line, the last one too. A file that cannot be read gives the same
// empty text as an empty file, so a check that some text is absent needs a second check that other
// text is present.
std::string ReadFile(const std::string& path) {
    std::vector<std::string> lines;
    if (!vemo::ReadTextLines(path, lines)) return {};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The result does not change when the network is shifted or rotated, so solutions on different
// datums can be compared through it without a transformation.
double Distance(const std::vector<double>& X, const std::vector<double>& Y, int a, int b) {
    return std::hypot(X[b] - X[a], Y[b] - Y[a]);
}

class PlaneFreeAdjustTest : public ::testing::Test {
protected:
    // With unit weight type 1, σ0 comes from the residuals: the first test expects sqrt(PVV /
    // redundancy). The last test relies on the same setting for its case of redundancy 0.
    void SetUp() override {
        settings.m_fIterationLimit = 0.1f;
        settings.m_nUnitWeightType = 1;
        settings.m_nAngleUnitType = 1;
        settings.m_nDecimalXY = 4;
    }
    // The old engine goes first because the record it was built on is about to be refilled. The
    // new one stays alive after the run so that a test can ask it for cofactors, offsets and
    // counts. The result is that of Adjust: 1 for a finished run, 0 for a stopped one.
    int Run(const Network& net, double shift, const std::vector<float>& weights = {}) {
        engine.reset();
        LoadFreeNetwork(record, net, shift, weights);
        engine = std::make_unique<CPlaneFreeAdjust>(record, folder.Files(), settings, *progress);
        return engine->Adjust();
    }
    std::string File(const char* ext) const { return folder.Path(ext); }

    ScopedDataFolder folder{"net"};
    vemo::CVemowinSettings settings;
    CReadFree record;
    vemo::FakePlatform fake;
    std::unique_ptr<vemo::Progress> progress =
        vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    // Declared last and therefore destroyed first, while the record, the settings and the progress
    // it was built with still exist.
    std::unique_ptr<CPlaneFreeAdjust> engine;
};

TEST_F(PlaneFreeAdjustTest, EqualsTheMinimalDatumSolutionMovedOntoTheFreeDatum) {
    for (const NamedNetwork& nn : kNetworks) {
        SCOPED_TRACE(nn.name);
        const Network net = nn.make(true);
        const size_t u = net.points.size();
        // Run gets no weights and so loads 1 for each point; the reference needs the same values
        // spelled out to stand on the same datum.
        std::vector<float> weights(u, 1.0f);
        ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
        EXPECT_EQ(engine->DatumRows(), nn.datumRows);
        const FreeReference ref = ReferenceSolution(net, 0.3, weights);
        ASSERT_TRUE(ref.ok);
        EXPECT_EQ(engine->Redundancy(), ref.redundancy);
        EXPECT_NEAR(engine->PVV(), ref.pvv, 1e-6 * ref.pvv + 1e-9);
        EXPECT_NEAR(engine->ReportPVV(), ref.pvv, 1e-4 * ref.pvv + 1e-6);
        EXPECT_NEAR(engine->Sigma0().listing, std::sqrt(ref.pvv / ref.redundancy), 1e-4);
        // The shape: every distance between two points, as a ratio to the
        // side 0-1 where the network leaves the scale open.
        const bool scaled = !Has(net, 'S');
        const double unit = scaled ? Distance(record.m_dX, record.m_dY, 0, 1) : 1.0;
        const double refUnit = scaled ? Distance(ref.X, ref.Y, 0, 1) : 1.0;
        // Dividing the tolerance by unit keeps it at 0.02 mm on the distance itself: with a side
        // 0-1 of 1000 m the ratios may differ by 2e-8.
        for (size_t a = 0; a < u; ++a)
            for (size_t b = a + 1; b < u; ++b)
                EXPECT_NEAR(Distance(record.m_dX, record.m_dY, a, b) / unit,
                            Distance(ref.X, ref.Y, a, b) / refUnit, 2e-5 / unit)
                    << a << "-" << b;
        // The cofactors of the free datum (single precision, centimetres²).
        double largest = 0;
        for (const auto& row : ref.Q)
            for (double q : row) largest = std::max(largest, std::fabs(q));
        // The tolerance follows the largest cofactor, since many entries may lie near zero, where
        // a relative comparison of single entries would fail on rounding alone.
        for (size_t i = 0; i < 2 * u; ++i)
            for (size_t j = 0; j < 2 * u; ++j)
                ASSERT_NEAR(engine->GetCofactor(i, j), ref.Q[i][j], 2e-4 * largest)
                    << i << "," << j;
    }
}

// Calls the engine's steps one by one instead of Adjust, so that the corrections of each pass can
// be read before they are added to the coordinates.
TEST_F(PlaneFreeAdjustTest, EveryPassKeepsTheWeightedCorrectionsFreeOfTheDatum) {
    for (const NamedNetwork& nn : kNetworks) {
        SCOPED_TRACE(nn.name);
        const Network net = nn.make(true);
        std::vector<float> weights(net.points.size(), 1.0f);
        // Unequal weights tell the weighted condition E'·W·x = 0 from the plain E'·x = 0; with
        // every weight 1 the two would be the same.
        weights[2] = 0.0f, weights[5] = 2.5f;
        engine.reset();
        LoadFreeNetwork(record, net, 2.0, weights);
        engine = std::make_unique<CPlaneFreeAdjust>(record, folder.Files(), settings, *progress);
        ASSERT_EQ(engine->Prepare(), 1) << fake.MessageLog();
        const bool rotation = !Has(net, 'A'), scale = !Has(net, 'S');
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_EQ(engine->NormalEquation(), 1);
            ASSERT_EQ(engine->SolveNormalEquation(), 1);
            engine->SolveCorrections();
            const std::vector<double>& x = engine->Solution();
            // The basis belongs to the coordinates this pass was linearised at, so it has to be
            // formed before UpdateCoordinates moves them.
            const auto E = DatumBasis(record.m_dX, record.m_dY, rotation, scale);
            double size = 0;
            for (size_t i = 0; i < E.size(); ++i) size += std::fabs(x[i]);
            for (size_t c = 0; c < E[0].size(); ++c) {
                // This scale is the size of the datum row and hides the flag of the same name for
                // the rest of the block.
                double sum = 0, scale = 0;
                for (size_t i = 0; i < E.size(); ++i) {
                    // Coordinates alternate X, Y by point, so i / 2 is the point: rows 4 and 5
                    // both take the weight of point 2, here 0.
                    sum += E[i][c] * weights[i / 2] * x[i];
                    scale += std::fabs(E[i][c] * weights[i / 2]);
                }
                // The bound is the row's size times the mean correction. The added 1e-6 keeps it
                // above zero in later passes, when the corrections have almost vanished and only
                // rounding is left.
                EXPECT_NEAR(sum, 0.0, 1e-6 * scale * (size / E.size() + 1e-6))
                    << "pass " << pass << " row " << c;
            }
            engine->UpdateCoordinates();
        }
    }
}

// With every weight 1 the cofactor matrix is the pseudo-inverse of N.
TEST_F(PlaneFreeAdjustTest, TheCofactorsMeetThePenroseConditions) {
    for (const NamedNetwork& nn : kNetworks) {
        // Selected by name, because "azimuth and distances" also has 2 datum rows but no fixed
        // observation, and must stay in the test.
        if (nn.datumRows == 2 && std::string(nn.name) == "fixed azimuth and side") continue;
        if (std::string(nn.name) == "fixed side") continue;  // conditions border N
        SCOPED_TRACE(nn.name);
        ASSERT_EQ(Run(nn.make(true), 0.3), 1) << fake.MessageLog();
        const int n = engine->Counts().unknowns;
        // NormalMatrix holds the lower triangle row by row, so the indices are swapped until i >=
        // j: (1, 2) and (2, 1) both read element 2·3/2 + 1 = 4.
        auto N = [&](int i, int j) {
            if (i < j) std::swap(i, j);
            return engine->NormalMatrix()[size_t(i) * (i + 1) / 2 + j];
        };
        auto Q = [&](int i, int j) { return engine->GetCofactor(i, j); };
        // NQ is copied from QN while that is still all zeros, which gives both sums a clean start.
        std::vector<std::vector<double>> QN(n, std::vector<double>(n, 0.0)), NQ = QN;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k)
                for (int j = 0; j < n; ++j)
                    QN[i][j] += Q(i, k) * N(k, j), NQ[i][j] += N(i, k) * Q(k, j);
        double qmax = 0, nmax = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                qmax = std::max(qmax, std::fabs(Q(i, j))),
                nmax = std::max(nmax, std::fabs(N(i, j)));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The triple products reuse QN and NQ, which keeps the work at n³. Their bounds
                // scale with the largest entry of Q or N, whereas Q·N and N·Q have no unit and
                // take a plain 1e-4.
                double qnq = 0, nqn = 0;
                for (int k = 0; k < n; ++k) qnq += QN[i][k] * Q(k, j), nqn += NQ[i][k] * N(k, j);
                ASSERT_NEAR(qnq, Q(i, j), 1e-4 * qmax) << i << "," << j;  // Q·N·Q = Q
                ASSERT_NEAR(nqn, N(i, j), 1e-4 * nmax) << i << "," << j;  // N·Q·N = N
                ASSERT_NEAR(QN[i][j], QN[j][i], 1e-4) << i << "," << j;   // (Q·N)' = Q·N
                ASSERT_NEAR(NQ[i][j], NQ[j][i], 1e-4) << i << "," << j;   // (N·Q)' = N·Q
            }
    }
}

// Points of weight 0 stay out of the datum: the solution is the
// S-transformation of the all-weights solution onto the weighted points.
TEST_F(PlaneFreeAdjustTest, ZeroWeightsGiveTheSTransformOfTheAllWeightsSolution) {
    for (const NamedNetwork& nn : kNetworks) {
        SCOPED_TRACE(nn.name);
        const Network net = nn.make(true);
        const size_t u = net.points.size();
        std::vector<float> weights(u, 1.0f);
        weights[0] = weights[4] = weights[7] = 0.0f;
        // One pass (a large limit), so both solutions come from the same
        // linearisation point and differ by the linear S-transformation.
        settings.m_fIterationLimit = 1e6f;
        ASSERT_EQ(Run(net, 0.3), 1);
        // The two runs reduce their coordinates by different means, one over all points and one
        // over the weighted points only. Adding the print offset back makes them comparable; the
        // factor 100 turns metres into centimetres, the unit of the cofactors.
        std::vector<double> xAll(2 * u);
        for (size_t p = 0; p < u; ++p)
            xAll[2 * p] = (record.m_dX[p] + engine->PrintOffsetX()) * 100,
                     xAll[2 * p + 1] = (record.m_dY[p] + engine->PrintOffsetY()) * 100;
        std::vector<std::vector<double>> QAll(2 * u, std::vector<double>(2 * u));
        // Cofactors, linearisation point and offsets are copied out here because the second run
        // replaces this engine and refills the record.
        for (size_t i = 0; i < 2 * u; ++i)
            for (size_t j = 0; j < 2 * u; ++j) QAll[i][j] = engine->GetCofactor(i, j);
        const std::vector<double> X0 = engine->LinearX(), Y0 = engine->LinearY();
        const double meanX = engine->PrintOffsetX(), meanY = engine->PrintOffsetY();
        engine.reset();

        ASSERT_EQ(Run(net, 0.3, weights), 1);
        // S = I − E·(E'·W·E)⁻¹·E'·W at the linearisation point.
        std::vector<double> Xa(u), Ya(u);
        for (size_t p = 0; p < u; ++p) Xa[p] = X0[p] + meanX, Ya[p] = Y0[p] + meanY;
        const bool rotation = !Has(net, 'A'), scale = !Has(net, 'S');
        const auto E = DatumBasis(Xa, Ya, rotation, scale);
        const size_t d = E[0].size();
        std::vector<std::vector<double>> EtWE(d, std::vector<double>(d, 0.0));
        for (size_t a = 0; a < d; ++a)
            for (size_t b = 0; b < d; ++b)
                for (size_t i = 0; i < 2 * u; ++i) EtWE[a][b] += E[i][a] * weights[i / 2] * E[i][b];
        const auto inv = DenseInverse(EtWE);
        std::vector<std::vector<double>> S(2 * u, std::vector<double>(2 * u, 0.0));
        for (size_t i = 0; i < 2 * u; ++i)
            for (size_t j = 0; j < 2 * u; ++j) {
                // The factor weights[j / 2] clears the sum for a point of weight 0, so its column
                // in S is that of the identity: its correction affects the point itself and no
                // other.
                double s = 0;
                for (size_t a = 0; a < d; ++a)
                    for (size_t b = 0; b < d; ++b)
                        s += E[i][a] * inv[a][b] * E[j][b] * weights[j / 2];
                S[i][j] = (i == j) - s;
            }
        // Corrections from the common linearisation point, centimetres.
        std::vector<double> dAll(2 * u);
        for (size_t p = 0; p < u; ++p)
            dAll[2 * p] = xAll[2 * p] - Xa[p] * 100,
                     dAll[2 * p + 1] = xAll[2 * p + 1] - Ya[p] * 100;
        double qmax = 0;
        for (const auto& row : QAll)
            for (double q : row) qmax = std::max(qmax, std::fabs(q));
        for (size_t i = 0; i < 2 * u; ++i) {
            double want = 0;
            for (size_t j = 0; j < 2 * u; ++j) want += S[i][j] * dAll[j];
            const size_t p = i / 2;
            // Both sides are measured from Xa, Ya, the unreduced starting point that the two runs
            // share because they load the same network with the same shift.
            const double got = i % 2 == 0 ? (record.m_dX[p] + engine->PrintOffsetX() - Xa[p]) * 100
                                          : (record.m_dY[p] + engine->PrintOffsetY() - Ya[p]) * 100;
            EXPECT_NEAR(got, want, 1e-4) << i;
            for (size_t j = 0; j < 2 * u; ++j) {
                // Propagates the cofactors as S·Q·S', written out as a double sum for each
                // element.
                double q = 0;
                for (size_t k = 0; k < 2 * u; ++k)
                    for (size_t l = 0; l < 2 * u; ++l) q += S[i][k] * QAll[k][l] * S[j][l];
                ASSERT_NEAR(engine->GetCofactor(i, j), q, 2e-4 * qmax) << i << "," << j;
            }
        }
        engine.reset();
    }
}

TEST_F(PlaneFreeAdjustTest, UnusableDatumsStopWithAMessageAndNoResults) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        Network net;
        const char* message;
    };
    // X1 and X2 are tied to each other but to none of the eight triangulation points, so the
    // network falls into two separate parts.
    Network pieces = Triangulation(false);
    pieces.points.push_back({"X1", 5000, 5000});
    pieces.points.push_back({"X2", 5300, 5100});
    pieces.obs.push_back({8, 9, 'S'});
    pieces.obs.push_back({8, 9, 'L'});
    Network loose = DirectionsAndDistances(false);
    loose.points.push_back({"Y1", 1800, 900});
    loose.obs.push_back({3, 8, 'L'});  // one direction cannot place Y1
    // An empty message marks the case that is reported through a list dialog instead of a message
    // box; the loop below picks its check by that.
    const Case cases[] = {
        {"every weight 0", std::vector<float>(8, 0.0f), Triangulation(false),
         "没有基准权大于0的点"},
        {"one weighted point",
         {0, 0, 1, 0, 0, 0, 0, 0},
         Triangulation(false),
         "少于两个不同的点位"},
        {"pieces", {}, pieces, ""},
        {"undetermined point", {}, loose, "法方程奇异或病态"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fake platform, so what an earlier case reported must go before it
        // can satisfy the checks of this one.
        fake.messages.clear();
        fake.listDialogs.clear();
        std::vector<float> weights = c.weights;
        // An empty list is passed on as it is and means weight 1 throughout. A list shorter than
        // the points would be filled up with 0, which keeps the extra points out of the datum.
        if (!weights.empty() && weights.size() < c.net.points.size())
            weights.resize(c.net.points.size());
        EXPECT_EQ(Run(c.net, 0.3, weights), 0);
        if (*c.message)
            EXPECT_TRUE(fake.HasMessage(c.message)) << fake.MessageLog();
        else
            ASSERT_EQ(fake.listDialogs.size(), 1u) << fake.MessageLog();
        EXPECT_FALSE(fake.HasMessage("平差完毕!"));
        engine.reset();
        EXPECT_FALSE(fs::exists(File(".cor")));
        EXPECT_FALSE(fs::exists(File(".map")));
    }
    const std::string list = fake.listDialogs.empty() ? "" : fake.listDialogs[0].text;
    (void)list;
}

// A press while the normal matrix is formed, factorised or inverted is asked
// at that phase's next check, which stops the run there: no
// further position of the phase is shown, nothing is written, and the
// previous results stay.
TEST_F(PlaneFreeAdjustTest, APressWhileTheNormalMatrixIsFormedOrInvertedIsAskedThere) {
    for (const char* phase :
         {"组成法方程 VEMO-PLORIN", "正在解算法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN"}) {
        SCOPED_TRACE(phase);
        fake.messages.clear();
        for (const char* ext : {".ou2", ".cor", ".map"})
            std::ofstream(File(ext), std::ios::binary) << "a previous run's\n";
        // Run cannot be used here, as it passes the fixture's own progress; the engine has to be
        // built with the one that presses.
        PressingProgress pressing(phase, 1, 1);
        pressing.asked = [&] { return fake.HasMessage("确认中断平差处理?"); };
        LoadFreeNetwork(record, DirectionsAndDistances(true), 0.3);
        engine = std::make_unique<CPlaneFreeAdjust>(record, folder.Files(), settings, pressing);
        EXPECT_EQ(engine->Adjust(), 0);
        // Shows that the phase text really came up; without a press the checks after it would say
        // nothing.
        ASSERT_TRUE(pressing.pressed);
        EXPECT_EQ(pressing.showsAfterPress, 0);
        EXPECT_TRUE(pressing.askedInPhase);
        ASSERT_FALSE(fake.messages.empty());
        // The question being the last message also rules out a completion message after it.
        EXPECT_EQ(fake.messages.back().text, "确认中断平差处理?") << fake.MessageLog();
        // The engine was built with the local pressing and has to go before it does.
        engine.reset();
        for (const char* ext : {".ou2", ".cor", ".map"})
            EXPECT_EQ(ReadFile(File(ext)), "a previous run's\n") << ext;
    }
}

// r = 0: σ0 is the first group's sigma even a posteriori, and the report
// prints no a-posteriori line.
TEST_F(PlaneFreeAdjustTest, NoRedundancyKeepsTheAPrioriSigma) {
    Network net;
    net.points = {{"A", 0, 0}, {"B", 0, 1000}, {"C", 800, 400}};
    // Five observations and three datum rows (two translations and the rotation, as the side fixes
    // the scale) meet eight unknowns: six coordinates and the orientations of the two stations A
    // and B. That leaves 5 + 3 - 8 = 0.
    net.obs = {{0, 1, 'L'}, {0, 2, 'L'}, {1, 2, 'L'}, {1, 0, 'L'}, {0, 1, 'S'}};
    net.dirSigma = {1.5f};
    ASSERT_EQ(Run(net, 0.1), 1) << fake.MessageLog();
    EXPECT_EQ(engine->Redundancy(), 0);
    EXPECT_FLOAT_EQ(engine->Sigma0().listing, 1.5f);
    engine.reset();
    const std::string report = ReadFile(File(".ou2"));
    EXPECT_EQ(report.find("后验单位权中误差"), std::string::npos);
    // Also proves that the report was read, since an empty text would pass the check before it.
    EXPECT_NE(report.find("多余观测值总数:0"), std::string::npos);
}

}  // namespace
