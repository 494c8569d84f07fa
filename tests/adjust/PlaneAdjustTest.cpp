// The plane engine end to end on small networks: exact networks come back to
// their coordinates, noisy ones agree with the dense solution of
// PlaneNetwork.cpp, and the prompt's text, the iteration limit, cancel and
// failure paths behave (the passes per answer: PlaneIterationPromptTest.cpp).
#include "vemowin/adjust/plane/PlaneAdjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;
using namespace planetest;

namespace {

// Triangulation with a fixed azimuth P1→P2 and a fixed side P3→P4.
Network WithConditions(bool noisy) {
    Network net = Triangulation(noisy);
    net.obs.push_back({3, 4, 'A', 0.0, 0.0});
    net.obs.push_back({5, 6, 'S', 0.0, 0.0});
    return net;
}

// One known point: directions and distances, with the datum completed by a
// fixed azimuth and a fixed side from it.
Network OneKnownPoint(bool noisy) {
    Network net = Triangulation(noisy);
    Network sides = Trilateration(noisy);
    net.obs.insert(net.obs.end(), sides.obs.begin(), sides.obs.end());
    net.nKnown = 1;
    net.obs.push_back({0, 1, 'A', 0.0, 0.0});
    net.obs.push_back({0, 3, 'S', 0.0, 0.005});
    return net;
}

// A station that lists one target twice: both directions stay in its set.
Network RepeatedTarget(bool noisy) {
    Network net = Triangulation(noisy);
    net.obs.push_back({3, 4, 'L', noisy ? 0.7 : 0.0});
    return net;
}

// The text of a file written by the engine (GB18030 on disk), as UTF-8.
std::string ReadFile(const std::string& path) {
    std::vector<std::string> lines;
    if (!vemo::ReadTextLines(path, lines)) return {};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class PlaneAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.m_fIterationLimit = 0.1f;
        settings.m_nUnitWeightType = 1;
        settings.m_nAngleUnitType = 1;
    }

    // Loads the network with approximate coordinates shifted by shift metres
    // and runs the engine; the engine stays for inspection.
    int Run(const Network& net, double shift) {
        LoadNetwork(net, record, shift);
        X0 = record.m_dX, Y0 = record.m_dY;
        engine = std::make_unique<CPlaneAdjust>(record, files, settings, *progress);
        return engine->Adjust();
    }
    std::string File(const char* ext) const { return dir + "/net" + ext; }
    int Count(const std::string& fragment) const {
        int n = 0;
        for (const auto& m : fake.messages) n += m.text.find(fragment) != std::string::npos;
        return n;
    }
    int Prompts() const { return Count("继续迭代否?"); }

    ScopedDataFolder folder{"net"};
    const std::string dir = folder.Dir().string();
    CNetworkFiles files = folder.Files();
    vemo::CVemowinSettings settings;
    CRead record;
    vemo::FakePlatform fake;
    // Every step shown, so that tests see each phase and each cancel press.
    std::unique_ptr<vemo::Progress> progress =
        vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    std::unique_ptr<CPlaneAdjust> engine;
    std::vector<double> X0, Y0;
};

struct NamedNetwork {
    const char* name;
    Network (*make)(bool noisy);
};

const NamedNetwork kNetworks[] = {
    {"triangulation", Triangulation},
    {"trilateration", Trilateration},
    {"traverse", Traverse},
    {"combined", Combined},
    {"conditions", WithConditions},
    {"one known point", OneKnownPoint},
    {"repeated target", RepeatedTarget},
};

TEST_F(PlaneAdjustTest, ExactNetworksReturnTheirCoordinatesWithNoResiduals) {
    for (const NamedNetwork& c : kNetworks) {
        SCOPED_TRACE(c.name);
        const Network net = c.make(false);
        ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
        for (int p = 0; p < record.m_nPoint; ++p) {
            EXPECT_NEAR(record.m_dX[p], net.points[p].x, 1e-5) << net.points[p].name;
            EXPECT_NEAR(record.m_dY[p], net.points[p].y, 1e-5) << net.points[p].name;
        }
        EXPECT_NEAR(engine->PVV(), 0.0, 1e-6);
        EXPECT_NEAR(engine->ReportPVV(), 0.0, 1e-6);
        EXPECT_TRUE(fake.HasMessage("平差完毕!"));
        engine.reset();
        fake.messages.clear();
        // Fixed azimuths and sides have no residual weight: no figure is NaN.
        for (const char* ext : {".ou2", ".map"}) {
            const std::string text = ReadFile(File(ext));
            EXPECT_EQ(text.find("nan"), std::string::npos) << ext;
            EXPECT_EQ(text.find("inf"), std::string::npos) << ext;
        }
    }
}

TEST_F(PlaneAdjustTest, ResidualSumAndUnitWeightDoNotDependOnTheAngleUnit) {
    // The record holds arc seconds under either unit; only printing converts.
    double pvv[2], mx[2];
    for (int unit : {1, 2}) {
        settings.m_nAngleUnitType = unit;
        ASSERT_EQ(Run(Combined(true), 0.3), 1) << fake.MessageLog();
        pvv[unit - 1] = engine->ReportPVV();
        const float s0 = engine->ReportSigma0();
        mx[unit - 1] = std::sqrt(engine->GetCofactor(0, 0)) * s0;
        engine.reset();
    }
    EXPECT_NEAR(pvv[1], pvv[0], 1e-9 * pvv[0]);
    EXPECT_NEAR(mx[1], mx[0], 1e-9 * mx[0]);
}

TEST_F(PlaneAdjustTest, NoisyNetworksAgreeWithADenseLeastSquaresSolution) {
    for (const NamedNetwork& c : kNetworks) {
        SCOPED_TRACE(c.name);
        const Network net = c.make(true);
        ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
        const DenseResult dense = DenseAdjust(record, X0, Y0);
        ASSERT_TRUE(dense.ok);
        for (int p = 0; p < record.m_nPoint; ++p) {
            EXPECT_NEAR(record.m_dX[p], dense.X[p], 1e-5) << net.points[p].name;
            EXPECT_NEAR(record.m_dY[p], dense.Y[p], 1e-5) << net.points[p].name;
        }
        const int r = engine->Redundancy();
        ASSERT_EQ(r, dense.redundancy);
        ASSERT_GT(r, 0);
        const double s0 = std::sqrt(engine->PVV() / r);
        const double expected = std::sqrt(dense.pvv / r);
        EXPECT_NEAR(s0, expected, 1e-4 * expected);
        // The report's own sum of the listed residuals gives the same figure.
        EXPECT_NEAR(engine->ReportPVV(), dense.pvv, 1e-3 * dense.pvv);
        engine.reset();
    }
}

TEST_F(PlaneAdjustTest, CofactorsAreTheCoordinateBlockOfTheBorderedInverse) {
    for (auto make : {WithConditions, OneKnownPoint, Combined}) {
        const Network net = make(true);
        ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
        const DenseResult dense = DenseAdjust(record, X0, Y0);
        const int g = static_cast<int>(dense.Qxx.size());
        double scale = 0;
        for (int i = 0; i < g; ++i) scale = std::max(scale, dense.Qxx[i][i]);
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j)
                EXPECT_NEAR(engine->GetCofactor(i, j), dense.Qxx[i][j], 2e-5 * scale)
                    << i << "," << j;
        EXPECT_EQ(engine->GetCofactor(-1, 0), 0.0);
        engine.reset();
    }
}

// N = L·D·L' multiplied out from the engine's profile factors, then inverted
// by Gauss–Jordan elimination with partial pivoting: the full matrix, formed
// here without the engine's cofactor code.
std::vector<std::vector<double>> FullInverseFromFactors(const std::vector<int>& diag,
                                                        const std::vector<double>& a) {
    const int n = static_cast<int>(diag.size()) - 1, w = 2 * n;
    auto at = [&](int r, int c) {  // 0-based element of the stored lower triangle
        const int first = r + 1 - (diag[r + 1] - diag[r]) + 1;
        return c + 1 < first ? 0.0 : a[static_cast<size_t>(diag[r + 1]) - (r - c) - 1];
    };
    // G = L·D row by row, then N = G·L'; M = [N | I] in one flat array.
    std::vector<double> G(static_cast<size_t>(n) * n, 0.0), M(static_cast<size_t>(n) * w, 0.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= r; ++c) G[r * n + c] = (c == r ? 1.0 : at(r, c)) * at(c, c);
    for (int i = 0; i < n; ++i) {
        const double* gi = &G[i * n];
        for (int j = 0; j <= i; ++j) {
            double s = gi[j];  // L(j, j) = 1
            for (int k = 0; k < j; ++k) s += gi[k] * at(j, k);
            M[i * w + j] = M[j * w + i] = s;
        }
        M[i * w + n + i] = 1.0;
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(M[r * w + c]) > std::fabs(M[pivot * w + c])) pivot = r;
        for (int k = 0; k < w; ++k) std::swap(M[c * w + k], M[pivot * w + k]);
        double* mc = &M[c * w];
        const double p = mc[c];
        for (int k = c; k < w; ++k) mc[k] /= p;
        for (int r = 0; r < n; ++r) {
            double* mr = &M[r * w];
            if (r == c || mr[c] == 0.0) continue;
            const double f = mr[c];
            for (int k = c; k < w; ++k) mr[k] -= f * mc[k];
        }
    }
    std::vector<std::vector<double>> Q(n);
    for (int i = 0; i < n; ++i) Q[i].assign(M.begin() + i * w + n, M.begin() + (i + 1) * w);
    return Q;
}

TEST_F(PlaneAdjustTest, EveryCofactorIsTheFullInverseInSinglePrecision) {
    // 210 points, 210 direction sets (redundancy numbers are computed), with
    // a fixed azimuth and a fixed side bordering the normal matrix.
    Network net = Grid(15, 14, true);
    net.obs.push_back({20, 21, 'A', 0.0, 0.0});
    net.obs.push_back({100, 115, 'S', 0.0, 0.0});
    ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
    ASSERT_TRUE(engine->HasRedundancyNumbers());
    const auto Q = FullInverseFromFactors(engine->DiagonalAddresses(), engine->NormalMatrix());
    const int g = engine->CoordinateUnknowns();
    ASSERT_EQ(static_cast<int>(Q.size()), g + 2);
    double scale = 0.0;
    // Q is in the profile's rows.
    const vemo::UnknownOrder& rows = engine->Unknowns();
    for (int i = 0; i < g; ++i) scale = std::max(scale, Q[i][i]);
    int outside = 0;
    for (int i = 0; i < g; ++i)
        for (int j = 0; j < g; ++j) {
            const int r = std::max(rows.Row(i), rows.Row(j)),
                      c = std::min(rows.Row(i), rows.Row(j));
            const auto& diag = engine->DiagonalAddresses();
            outside += c < r - (diag[r] - diag[r - 1]) + 1;
            // The single-precision value of the full inverse: within half a
            // float step of it, allowing the rounding of two double
            // computations.
            const double exact = Q[r - 1][c - 1];
            const double tolerance = std::fabs(exact) * 0x1p-24 * 1.001 + 1e-11 * scale;
            ASSERT_NEAR(engine->GetCofactor(i, j), exact, tolerance) << i << "," << j;
            ASSERT_EQ(engine->GetCofactor(i, j), static_cast<float>(engine->GetCofactor(i, j)));
        }
    EXPECT_GT(outside, 0) << "every pair lay inside the profile";
}

TEST_F(PlaneAdjustTest, DirectionRedundancyNumbersMatchTheDenseModel) {
    for (auto make : {Triangulation, Combined, Traverse}) {
        const Network net = make(true);
        ASSERT_EQ(Run(net, 0.3), 1) << fake.MessageLog();
        ASSERT_TRUE(engine->HasRedundancyNumbers());
        const DenseResult dense = DenseAdjust(record, X0, Y0);
        ASSERT_EQ(engine->DirectionRedundancy().size() >= dense.dirRedundancy.size(), true);
        for (size_t k = 0; k < dense.dirRedundancy.size(); ++k)
            EXPECT_NEAR(engine->DirectionRedundancy()[k], dense.dirRedundancy[k], 2e-3) << k;
        engine.reset();
    }
}

TEST_F(PlaneAdjustTest, RedundancyNumbersOfAllObservationsSumToTheRedundancy) {
    // Directions and distances only: every observation is listed with its
    // redundancy number, and the trace of the redundancy matrix is r.
    for (auto make : {Traverse, Triangulation, Trilateration}) {
        ASSERT_EQ(Run(make(true), 0.3), 1) << fake.MessageLog();
        const double sum = engine->DirectionStats().sum + engine->DistanceStats().sum;
        EXPECT_NEAR(sum, engine->Redundancy(), 2e-3);
        EXPECT_NEAR(engine->GetMeanRedundancy(), sum / engine->GetObservationCount(), 1e-9);
        engine.reset();
    }
}

TEST_F(PlaneAdjustTest, SidePrecisionFollowsTheCofactorsOfItsEnds) {
    ASSERT_EQ(Run(WithConditions(true), 0.3), 1) << fake.MessageLog();
    const DenseResult dense = DenseAdjust(record, X0, Y0);
    const int K = record.m_nKnown;
    engine->SetSigma0InForce(1.5f);
    for (auto [a, b] : {std::pair{3, 4}, {0, 5}, {5, 7}}) {
        double A, MA, S, MS, E, F, T;
        engine->ComputeSidePrecision(a, b, A, MA, S, MS, E, F, T);
        const double dX = dense.X[b] - dense.X[a], dY = dense.Y[b] - dense.Y[a];
        const double S2 = dX * dX + dY * dY;
        // Gradients per centimetre of the ends' coordinates (zero for a known end).
        const double rho = 180 * 3600 / M_PI;
        std::vector<double> gs(dense.Qxx.size(), 0.0), ga(dense.Qxx.size(), 0.0);
        auto put = [&](int p, double sign) {
            if (p < K) return;
            const int i = 2 * (p - K);
            gs[i] += sign * dX / std::sqrt(S2), gs[i + 1] += sign * dY / std::sqrt(S2);
            ga[i] += -sign * dY / S2 * rho * 0.01, ga[i + 1] += sign * dX / S2 * rho * 0.01;
        };
        put(b, 1), put(a, -1);
        double qs = 0, qa = 0;
        for (size_t i = 0; i < gs.size(); ++i)
            for (size_t j = 0; j < gs.size(); ++j)
                qs += gs[i] * dense.Qxx[i][j] * gs[j], qa += ga[i] * dense.Qxx[i][j] * ga[j];
        SCOPED_TRACE(testing::Message() << a << "->" << b);
        EXPECT_NEAR(S, std::sqrt(S2), 1e-5);
        EXPECT_NEAR(MS, 1.5 * std::sqrt(std::fabs(qs)), 1e-3 * MS + 1e-5);
        EXPECT_NEAR(MA, 1.5 * std::sqrt(std::fabs(qa)), 1e-3 * MA + 1e-3);
        // Relative ellipse: the semi-axes squared are the eigenvalues of the
        // cofactors of the coordinate difference.
        auto Q = [&](int p, int c) { return p < K ? -1 : 2 * (p - K) + c; };
        auto q = [&](int i, int j) { return i < 0 || j < 0 ? 0.0 : dense.Qxx[i][j]; };
        const double qxx = q(Q(b, 0), Q(b, 0)) + q(Q(a, 0), Q(a, 0)) - 2 * q(Q(a, 0), Q(b, 0));
        const double qyy = q(Q(b, 1), Q(b, 1)) + q(Q(a, 1), Q(a, 1)) - 2 * q(Q(a, 1), Q(b, 1));
        const double qxy =
            q(Q(b, 0), Q(b, 1)) + q(Q(a, 0), Q(a, 1)) - q(Q(a, 0), Q(b, 1)) - q(Q(b, 0), Q(a, 1));
        const double mean = (qxx + qyy) / 2, half = std::hypot((qxx - qyy) / 2, qxy);
        EXPECT_NEAR(E, 1.5 * std::sqrt(mean + half), 1e-3 * E);
        EXPECT_NEAR(F, 1.5 * std::sqrt(std::max(0.0, mean - half)), 1e-3 * E);
    }
}

// --- the iteration and its prompt ---

struct LimitCase {
    float limit;   // centimetres, as set
    double shift;  // metres
    bool prompt;
};

TEST_F(PlaneAdjustTest, IterationLimitIsAbsoluteAndAtLeastOneMillimetre) {
    // The largest first correction is 1.5 × shift.
    const LimitCase cases[] = {
        {10.0f, 0.02, false}, {-10.0f, 0.02, false}, {0.05f, 0.0004667, false},
        {0.2f, 0.002, true},  {-0.2f, 0.002, true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        settings.m_fIterationLimit = c.limit;
        fake.messages.clear();
        fake.answers = {vemo::MsgAnswer::No};
        ASSERT_EQ(Run(Triangulation(false), c.shift), 1) << fake.MessageLog();
        EXPECT_EQ(Prompts(), c.prompt ? 1 : 0) << fake.MessageLog();
        // The report applies the last pass's solution once: from so close the
        // single step lands on the truth.
        EXPECT_NEAR(record.m_dX[4], 1500.0, 1e-5);
        engine.reset();
    }
}

TEST_F(PlaneAdjustTest, PromptNamesThePointAndTheLargestCorrection) {
    settings.m_fIterationLimit = 1.0f;
    fake.answers = {vemo::MsgAnswer::No};
    Network net = Triangulation(false);
    LoadNetwork(net, record, 0.0);
    record.m_dY[5] += 0.05;  // P3 five centimetres east: the correction is −5 cm in Y
    engine = std::make_unique<CPlaneAdjust>(record, files, settings, *progress);
    ASSERT_EQ(engine->Adjust(), 1);
    ASSERT_EQ(Prompts(), 1);
    const vemo::RecordedMessage& m = fake.messages[0];
    EXPECT_EQ(m.text, "点名:P3 DY(厘米):-5.0\n继续迭代否?");
    EXPECT_EQ(m.caption, "平面网平差 VEMO-PLORIN");
    EXPECT_EQ(m.icon, vemo::MsgIcon::Question);
    EXPECT_EQ(m.buttons, vemo::MsgButtons::YesNoCancel);
    EXPECT_NEAR(record.m_dY[5], 2400.0, 1e-5);  // No: the report applies the pass
}

// --- the cofactor dialog's cancel button ---

TEST_F(PlaneAdjustTest, CancellingTheCofactorsAndConfirmingLeavesThePreviousResults) {
    settings.m_fIterationLimit = 10.0f;
    fake.cancelPhase = 0;
    fake.cancelAfterBars = 1;
    fake.answers = {vemo::MsgAnswer::Yes};
    for (const char* ext : {".ou2", ".cor", ".map"})
        std::ofstream(File(ext), std::ios::binary) << "a previous run's";
    ASSERT_EQ(Run(Triangulation(true), 0.01), 0);
    ASSERT_EQ(Count("确认中断平差处理?"), 1) << fake.MessageLog();
    for (const auto& m : fake.messages) {
        if (m.text == "确认中断平差处理?") {
            EXPECT_EQ(m.buttons, vemo::MsgButtons::YesNo);
        }
    }
    EXPECT_FALSE(fake.HasMessage("平差完毕!"));
    // The user stopped it: the previous run's results stay as they were.
    engine.reset();
    for (const char* ext : {".ou2", ".cor", ".map"})
        EXPECT_EQ(ReadBytes(File(ext)), "a previous run's") << ext;
}

TEST_F(PlaneAdjustTest, DecliningTheCancelGoesOnToTheSameResults) {
    settings.m_fIterationLimit = 10.0f;
    ASSERT_EQ(Run(Triangulation(true), 0.01), 1);
    const std::vector<double> X = record.m_dX;
    auto cofactors = [&] {
        std::vector<double> q;
        const int g = engine->CoordinateUnknowns();
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j) q.push_back(engine->GetCofactor(i, j));
        return q;
    };
    const std::vector<double> Q = cofactors();
    engine.reset();
    fake.messages.clear();
    fake.cancelPhase = 0;
    fake.cancelAfterBars = 1;
    fake.answers.assign(100, vemo::MsgAnswer::No);
    ASSERT_EQ(Run(Triangulation(true), 0.01), 1) << fake.MessageLog();
    EXPECT_GE(Count("确认中断平差处理?"), 1);
    EXPECT_EQ(record.m_dX, X);
    EXPECT_EQ(cofactors(), Q);
}

// A point intersected from K1 and K2 whose approximate coordinates lie on
// the line K1–K2: the network has all the data it needs, so the message
// must name the approximate coordinates and the directions they contradict.
TEST_F(PlaneAdjustTest, SingularFromWrongApproximateCoordinatesNamesThem) {
    Network net = Triangulation(true);
    net.points.push_back({"P9", -1000, 1000});
    net.obs.push_back({0, 8, 'L'});
    net.obs.push_back({1, 8, 'L'});
    LoadNetwork(net, record, 0.0);
    const int p9 =
        static_cast<int>(std::find(record.m_strNames.begin(), record.m_strNames.end(), "P9") -
                         record.m_strNames.begin());
    record.m_dX[p9] = 0.0;  // halfway between K1 (0, 0) and K2 (0, 2000)
    record.m_dY[p9] = 1000.0;
    engine = std::make_unique<CPlaneAdjust>(record, files, settings, *progress);
    EXPECT_EQ(engine->Adjust(), 0);
    EXPECT_TRUE(fake.HasMessage("法方程奇异")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("近似坐标可能有误")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("K1 -> P9  L")) << fake.MessageLog();
    EXPECT_FALSE(fake.HasMessage("缺少起算数据")) << fake.MessageLog();
}

// --- networks that cannot be adjusted ---

Network WithoutDatum(bool) {
    Network net = Triangulation(true);
    Network sides = Trilateration(true);
    net.obs.insert(net.obs.end(), sides.obs.begin(), sides.obs.end());
    net.nKnown = 1;  // nothing fixes the rotation about K1
    return net;
}

Network PointOnOneDirection(bool) {
    Network net = Triangulation(true);
    net.points.push_back({"P9", 3000, 4000});
    net.obs.push_back({0, 8, 'L'});
    return net;
}

Network NoKnownPoint(bool) {
    Network net = Trilateration(true);
    net.nKnown = 0;
    return net;
}

Network AzimuthBetweenKnownPoints(bool) {
    Network net = Triangulation(true);
    net.obs.push_back({0, 1, 'A', 0.0, 0.0});
    return net;
}

struct SingularCase {
    const char* name;
    Network (*make)(bool);
    const char* fragment;
};

TEST_F(PlaneAdjustTest, SingularNetworksAreReportedAndWriteNoResults) {
    const SingularCase cases[] = {
        {"one known point, no azimuth", WithoutDatum, "坐标无法确定"},
        {"point on one direction", PointOnOneDirection, "点P9的"},
        {"no known point", NoKnownPoint, "坐标无法确定"},
        {"fixed azimuth between known points", AzimuthBetweenKnownPoints, "固定方位角或固定边"},
    };
    for (const SingularCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        EXPECT_EQ(Run(c.make(true), 0.0), 0);
        EXPECT_TRUE(fake.HasMessage("法方程奇异")) << fake.MessageLog();
        EXPECT_TRUE(fake.HasMessage(c.fragment)) << fake.MessageLog();
        EXPECT_EQ(Prompts(), 0);
        EXPECT_FALSE(fake.HasMessage("平差完毕!"));
        engine.reset();
        EXPECT_FALSE(fs::exists(File(".cor")));
        const std::string report = ReadFile(File(".ou2"));
        EXPECT_EQ(report.find("nan"), std::string::npos);
        EXPECT_EQ(report.find("inf"), std::string::npos);
    }
}

TEST_F(PlaneAdjustTest, InputTheEquationsCannotUseIsRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        int nKnown;  // −1 keeps the network's
        void (*spoil)(CRead&);
        const char* fragment;
    };
    const Case cases[] = {
        {"all points known", 8, [](CRead&) {}, "没有未知点"},
        {"coincident points", -1, [](CRead& r) { r.m_dX[4] = r.m_dX[3], r.m_dY[4] = r.m_dY[3]; },
         "坐标相同"},
        {"direction without sigma", -1, [](CRead& r) { r.m_dSigma[2] = 0.0; }, "先验中误差"},
        {"distance of length 0", -1,
         [](CRead& r) {
             r.m_cObsType[1] = 'S';
             r.m_dObs[1] = 0.0;
         },
         "距离观测值为0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        Network net = Triangulation(false);
        if (c.nKnown >= 0) net.nKnown = c.nKnown;
        LoadNetwork(net, record, 0.1);
        c.spoil(record);
        engine = std::make_unique<CPlaneAdjust>(record, files, settings, *progress);
        EXPECT_EQ(engine->Adjust(), 0);
        EXPECT_TRUE(fake.HasMessage(c.fragment)) << fake.MessageLog();
        EXPECT_FALSE(fake.HasMessage("平差完毕!"));
        engine.reset();
    }
}

TEST_F(PlaneAdjustTest, AReportThatCannotBeCreatedStopsTheRun) {
    files.dataPath = dir + "/missing/folder/";
    LoadNetwork(Triangulation(false), record, 0.1);
    CPlaneAdjust adjust(record, files, settings, *progress);
    EXPECT_EQ(adjust.Adjust(), 0);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].text.find(dir + "/missing/folder/net.ou2"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(PlaneAdjustTest, WithoutListedObservationsTheMeanRedundancyIsZero) {
    LoadNetwork(Triangulation(false), record, 0.0);
    CPlaneAdjust adjust(record, files, settings, *progress);
    EXPECT_EQ(adjust.GetObservationCount(), 0);
    EXPECT_EQ(adjust.GetMeanRedundancy(), 0.0);
}

}  // namespace
