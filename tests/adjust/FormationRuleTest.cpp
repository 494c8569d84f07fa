// The plane formation under the rules of the analyses that adjust on it:
// weights 1/σ² or 1 instead of σ0²/σ², their own fixed-sigma threshold, the
// plain-mean merge of reciprocal distances, and the shared ellipse and
// distance-azimuth helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

using namespace planetest;

namespace {

// Each test gets its own record, settings and message log. The core under test works on `record`
// in place, so a test that needs values from before a run must copy them first.
class FormationRuleTest : public ::testing::Test {
protected:
    ScopedDataFolder folder{"net"};
    vemo::FakePlatform fake;
    vemo::CVemowinSettings settings;
    CRead record;
};

// K1, K2 known; P1, P2 unknown; the tests add observations.
Network Square(std::vector<NetObs> obs) {
    // Observations name points by their index in this list, so {2, 3, ...} runs from P1 to P2. The
    // first nKnown points are the known ones.
    Network net;
    net.points = {{"K1", 0, 0}, {"K2", 0, 1000}, {"P1", 1000, 0}, {"P2", 1000, 1000}};
    net.nKnown = 2;
    net.dirSigma = {2.0f};
    net.obs = std::move(obs);
    return net;
}

CFormationRule VarianceRule() {
    CFormationRule rule;
    rule.weight = CFormationRule::Weight::InverseVariance;
    // Below the 0.005 used in the tests, so observations the default rule holds fixed become
    // weighted ones here.
    rule.fixedSigma = 0.001;
    return rule;
}

// Scans the station's own block of observations, both ends included, and gives the first match.
// Callers use the result as an index straight away, so the observation must exist.
int Find(const CRead& record, int from, int to, char type) {
    for (int j = record.m_nFirstObs[from]; j <= record.m_nLastObs[from]; ++j)
        if (record.m_nTarget[j] == to && record.m_cObsType[j] == type) return j;
    return -1;
}

TEST_F(FormationRuleTest, WeightsAndFixedObservationsFollowTheRule) {
    // P1→P2 azimuth σ 0.005″ and a distance of σ 0.005 cm; P1→K1 direction σ 2″.
    struct Case {
        const char* name;
        CFormationRule rule;
        bool azimuthFixed;
        double azimuthWeight, directionWeight;
    };
    CFormationRule unit;
    // The fixed-sigma threshold keeps its default, so σ 0.005 still counts as fixed although the
    // weights are all 1.
    unit.weight = CFormationRule::Weight::Unit;
    const Case cases[] = {
        {"plane engine", CFormationRule{}, true, 0.0, 1.0},
        {"inverse variance", VarianceRule(), false, 1 / (0.005 * 0.005), 1 / 4.0},
        {"equal weights", unit, true, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each rule, because the reciprocal check may rewrite the record. The
        // direction gives no σ and takes the group's 2″, hence 1/4 under inverse variance.
        LoadNetwork(Square({{2, 3, 'A', 0.0, 0.005}, {2, 3, 'S', 0.0, 0.005}, {2, 0, 'L'}}), record,
                    0.0);
        CPlaneAdjust core(record, settings, vemo::SilentProgress(), c.rule);
        const int a = Find(record, 2, 3, 'A'), s = Find(record, 2, 3, 'S'),
                  l = Find(record, 2, 0, 'L');
        EXPECT_EQ(core.IsFixedObservation(a), c.azimuthFixed);
        EXPECT_EQ(core.IsFixedObservation(s), c.azimuthFixed);
        // A fixed observation has weight 0, since it enters as a condition; otherwise 1/0.005² =
        // 40000.
        EXPECT_NEAR(core.ObservationWeight(a), c.azimuthWeight, 1e-6);
        EXPECT_NEAR(core.ObservationWeight(l), c.directionWeight, 1e-12);
        // The counts below are read after this call.
        core.CheckReciprocalDistances();
        EXPECT_EQ(core.Counts().fixedAzimuths, c.azimuthFixed ? 1 : 0);
        EXPECT_EQ(core.Counts().fixedSides, c.azimuthFixed ? 1 : 0);
        // Two unknown points give 4 coordinates, and each fixed observation adds one unknown for
        // its condition: 4 + 2 = 6.
        EXPECT_EQ(core.Counts().unknowns, 4 + (c.azimuthFixed ? 2 : 0));
    }
    // With σ 0.001 every rule holds them fixed.
    LoadNetwork(Square({{2, 3, 'A', 0.0, 0.001}}), record, 0.0);
    // σ equals this rule's threshold exactly, so the limit itself must still count as fixed.
    CPlaneAdjust core(record, settings, vemo::SilentProgress(), VarianceRule());
    EXPECT_TRUE(core.IsFixedObservation(Find(record, 2, 3, 'A')));
}

TEST_F(FormationRuleTest, FormationCoreOpensNoReportAndSolvesTheNetwork) {
    const Network net = Combined(true);
    LoadNetwork(net, record, 0.3);
    // The passes move the coordinates in the record, and the dense solution must start from the
    // same place.
    const std::vector<double> X0 = record.m_dX, Y0 = record.m_dY;
    CPlaneAdjust core(record, settings, vemo::SilentProgress(), CFormationRule{});
    // Built without network files, the core declines the complete run with 0 and the steps are
    // driven by hand below, in the order they depend on.
    EXPECT_EQ(core.Adjust(), 0);
    ASSERT_EQ(core.CheckObservations(), 1);
    core.CheckReciprocalDistances();
    ASSERT_EQ(core.CountObservations(), 1);
    ASSERT_EQ(core.AllocateArrays(), 1);
    // A fixed number of passes replaces a convergence test; each forms the equations again at the
    // coordinates the last one left.
    for (int pass = 0; pass < 6; ++pass) {
        ASSERT_EQ(core.NormalEquation(), 1);
        ASSERT_EQ(core.SolveNormalEquation(), 1);
        core.SolveCorrections();
        core.UpdateCoordinates();
    }
    ASSERT_EQ(core.ComputeCofactorMatrix(false), 1);
    const DenseResult dense = DenseAdjust(record, X0, Y0);
    ASSERT_TRUE(dense.ok);
    for (int p = 0; p < record.m_nPoint; ++p) {
        EXPECT_NEAR(record.m_dX[p], dense.X[p], 1e-6);
        EXPECT_NEAR(record.m_dY[p], dense.Y[p], 1e-6);
    }
    // Two coordinates per unknown point; any unknowns beyond these are left out of the comparison.
    const int g = 2 * (record.m_nPoint - record.m_nKnown);
    for (int i = 0; i < g; ++i)
        for (int k = 0; k < g; ++k)
            EXPECT_NEAR(core.GetCofactor(i, k), dense.Qxx[i][k],
                        1e-5 * (1 + std::fabs(dense.Qxx[i][k])));
    EXPECT_FALSE(std::filesystem::exists(folder.Path(".ou2")));
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST_F(FormationRuleTest, PlainMeanMergeAndItsCaption) {
    // P1→P2 in group 1 (2 mm + 2 ppm) and back with its own σ 0.25 cm, 13 mm apart.
    LoadNetwork(Square({{2, 3, 'S', 1.3}, {3, 2, 'S', 0.0, 0.25}}), record, 0.0);
    const int j = Find(record, 2, 3, 'S'), m = Find(record, 3, 2, 'S');
    // Copied now, since the merge overwrites both distances and the σ of the first.
    const double Sj = record.m_dObs[j], Sm = record.m_dObs[m];
    const double sj = record.m_dSigma[j], sm = record.m_dSigma[m];
    CFormationRule rule;
    rule.weight = CFormationRule::Weight::Unit;
    rule.plainMeanMerge = true;
    rule.caption = "粗差探测";
    CPlaneAdjust core(record, settings, vemo::SilentProgress(), rule);
    core.CheckReciprocalDistances();
    EXPECT_DOUBLE_EQ(record.m_dObs[j], (Sj + Sm) / 2);
    // Error propagation for a mean of two: σ 0.014 at both ends would give 0.0099.
    EXPECT_DOUBLE_EQ(record.m_dSigma[j], std::sqrt(0.25 * sj * sj + 0.25 * sm * sm));
    // The return distance stays in the record with its sign turned, which marks it as merged into
    // the other.
    EXPECT_EQ(record.m_dObs[m], -Sm);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].caption, "粗差探测");
}

TEST_F(FormationRuleTest, SharedEllipseAndDistanceAzimuth) {
    double E, F, T;
    // Q = [[4, 0], [0, 1]] under σ0 = 2: semi-axes 4 and 2 along north.
    ComputeErrorEllipse(4, 0, 1, 2.0, E, F, T);
    // Each semi-axis is σ0·√eigenvalue: 2·√4 = 4 and 2·√1 = 2.
    EXPECT_DOUBLE_EQ(E, 4.0);
    EXPECT_DOUBLE_EQ(F, 2.0);
    EXPECT_DOUBLE_EQ(T, 0.0);
    // Q = [[1, 0.5], [0.5, 1]]: eigenvalues 1.5 and 0.5, major axis at 45°.
    ComputeErrorEllipse(1, 0.5, 1, 1.0, E, F, T);
    EXPECT_NEAR(E, std::sqrt(1.5), 1e-15);
    EXPECT_NEAR(F, std::sqrt(0.5), 1e-15);
    // Equal diagonal terms make the usual tan 2T quotient divide by zero, yet the angle must come
    // out as 45°.
    EXPECT_NEAR(T, M_PI / 4, 1e-15);

    LoadNetwork(Square({}), record, 0.0);
    double S, A;
    DistanceAzimuthAt(record.m_dX, record.m_dY, 3, 0, S, A);  // P2 (1000, 1000) to K1 (0, 0)
    EXPECT_NEAR(S, 1000 * std::sqrt(2.0), 1e-9);
    // Both differences are -1000, the third quadrant: 180° + 45° = 225°, so azimuths run from 0 to
    // 2π and not from -π to π.
    EXPECT_NEAR(A, 1.25 * M_PI, 1e-15);
    // A point to itself has no direction; both results must be plain zeros.
    DistanceAzimuthAt(record.m_dX, record.m_dY, 2, 2, S, A);
    EXPECT_EQ(S, 0.0);
    EXPECT_EQ(A, 0.0);
}

}  // namespace
