// Station orientations of the approximate-coordinate computation, kept as
// running sums, against orientations worked out by hand from the points as
// they stand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vemodll/ExactNetwork.h"
#include "vemodll/ApproxChanges.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxGroups.h"
#include "vemodll/ApproxState.h"

using vemo::test::ExactNetwork;
using namespace vemo::approx;

namespace {

constexpr double kSecond = M_PI / (180.0 * 3600.0);  // radians

class ApproxOrientationTest : public ::testing::Test {
protected:
    // The network's record at its true coordinates, with the status of
    // every point; the indexes of a run are built for it.
    void Use(const ExactNetwork& net, int placed) {
        net.FillAtTruth(m_record);
        nPointStatus.assign(m_record.m_nPoint, kUnplaced);
        for (int i = 0; i < placed; ++i) nPointStatus[i] = 0;
        SetPathAndReaddataObject("/nonexistent/", "net", &m_record);
    }
    void Index() {
        IndexIncoming();
        FrameChanged();
    }
    void TearDown() override {
        ClearIncoming();
        ChangedPoints().Clear();
        nPointStatus.clear();
    }

    CPlaneRecord m_record;
};

// S's first direction, to B, is half a turn off; its others, to the known
// points K1 … K4, carry errors of a few seconds either side. Left out as a
// blunder, B must leave the mean of the others' zero bearings, which
// straddle B's reversed one.
TEST_F(ApproxOrientationTest, BlunderAsFirstDirectionLeavesTheMeanOfTheOthers) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    const int b = net.Add("B", 2500300.0, 400100.0, true);
    std::vector<ExactNetwork::Observation> obs = {{b, 'L'}};
    const double xy[4][2] = {{250, -400}, {-300, 200}, {-150, -350}, {420, 330}};
    for (int k = 0; k < 4; ++k)
        obs.push_back(
            {net.Add("K" + std::to_string(k + 1), 2500000.0 + xy[k][0], 400000.0 + xy[k][1], true),
             'L'});
    net.Station(s, obs, true);
    Use(net, net.PointCount());
    const int first = m_record.m_nFirstObs[s];
    m_record.m_dObs[first] += M_PI;
    const double errors[4] = {2.4, -3.1, 1.7, -0.6};  // arc seconds
    for (int k = 0; k < 4; ++k) m_record.m_dObs[first + 1 + k] += errors[k] * kSecond;
    Index();
    // The true zero bearing is the true bearing to B; each direction's error
    // turns its zero bearing the other way.
    const double truth = net.Bearing(s, b);
    const double expected = truth - (2.4 - 3.1 + 1.7 - 0.6) / 4.0 * kSecond;
    double orientation = 0.0;
    ASSERT_TRUE(StationOrientation(s, 0, b, orientation));
    EXPECT_NEAR(WrapAngle(orientation - expected), 0.0, 1e-12);
}

// Known S1 and S2, each sighting a known point, observe A and B by direction
// and distance. A local group holding A a few centimetres off and B where it
// is merges unturned: A is fixed by its ties and moves to where it is, and
// B, fixed after it, must see the stations' orientations with A moved.
TEST_F(ApproxOrientationTest, MergeFixesEachPointFromWhereThoseBeforeItWereFixed) {
    ExactNetwork net;
    const int k0 = net.Add("K0", 2500900.0, 400300.0, true);
    const int k1 = net.Add("K1", 2499200.0, 400800.0, true);
    const int s1 = net.Add("S1", 2500000.0, 400000.0, true);
    const int s2 = net.Add("S2", 2500100.0, 400600.0, true);
    const int a = net.Add("A", 2500320.0, 400180.0);
    const int b = net.Add("B", 2499750.0, 400350.0);
    net.Station(s1, {{k0, 'L'}, {a, 'L'}, {a, 'S'}, {b, 'L'}, {b, 'S'}}, true);
    net.Station(s2, {{k1, 'L'}, {a, 'L'}, {a, 'S'}, {b, 'L'}, {b, 'S'}}, true);
    Use(net, 4);
    Index();
    CLocalGroups groups;
    ASSERT_TRUE(groups.Open());
    ASSERT_EQ(groups.Current(), 1);
    ASSERT_EQ(groups.Top().anchor, s1);
    ASSERT_EQ(nPointStatus[a], 1);
    // A 5 cm off across its line from S1 (35″ at 370 m); B joins as it is.
    m_record.m_dX[a] = net.X(a) - 0.05 * 0.49;
    m_record.m_dY[a] = net.Y(a) + 0.05 * 0.87;
    nPointStatus[b] = 1;
    FrameChanged();
    groups.Merge(1.0, 0.0);
    ASSERT_EQ(groups.Current(), 0);
    for (const int p : {a, b}) {
        EXPECT_NEAR(m_record.m_dX[p], net.X(p), 1e-6) << net.Name(p);
        EXPECT_NEAR(m_record.m_dY[p], net.Y(p), 1e-6) << net.Name(p);
    }
}

}  // namespace
