// Station orientations of the approximate coordinates, from the directions
// that agree with each other, against orientations worked out by hand from
// the points as they stand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/vemodll/ExactNetwork.h"
#include "vemodll/ApproxOrientation.h"
#include "vemodll/ApproxState.h"

using vemo::test::ExactNetwork;
using namespace vemo::approx;

namespace {

constexpr double kSecond = M_PI / (180.0 * 3600.0);  // radians

class ApproxOrientationTest : public ::testing::Test {
protected:
    // The network's record at its true coordinates, the first `placed`
    // points placed; the indexes of a run are built for it.
    void Use(const ExactNetwork& net, int placed) {
        net.FillAtTruth(m_record);
        nPointStatus.assign(m_record.m_nPoint, kUnplaced);
        for (int i = 0; i < placed; ++i) nPointStatus[i] = 0;
        m_errors.assign(m_record.m_nPoint, 0.0);
        m_parents.assign(m_record.m_nPoint, -1);
        SetPathAndReaddataObject("/nonexistent/", "net", &m_record);
        IndexIncoming();
    }
    void TearDown() override {
        ClearIncoming();
        nPointStatus.clear();
    }

    PlaceErrors Places() const { return {m_errors, m_parents}; }

    CPlaneRecord m_record;
    std::vector<double> m_errors;  // metres, per point
    std::vector<int> m_parents;
};

// S sights B and four known points K1 … K4; xy: their offsets from S.
ExactNetwork Station(std::vector<ExactNetwork::Observation>& obs) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    obs.push_back({net.Add("B", 2500300.0, 400100.0, true), 'L'});
    const double xy[4][2] = {{250, -400}, {-300, 200}, {-150, -350}, {420, 330}};
    for (int k = 0; k < 4; ++k)
        obs.push_back(
            {net.Add("K" + std::to_string(k + 1), 2500000.0 + xy[k][0], 400000.0 + xy[k][1], true),
             'L'});
    net.Station(s, obs, true);
    return net;
}

// S's first direction, to B, is half a turn off; its others, to K1 … K4,
// carry errors of a few seconds either side. B's is left out, and S takes
// the mean of the others' zero bearings, which straddle B's reversed one.
TEST_F(ApproxOrientationTest, BlunderAsFirstDirectionLeavesTheMeanOfTheOthers) {
    std::vector<ExactNetwork::Observation> obs;
    const ExactNetwork net = Station(obs);
    Use(net, net.PointCount());
    const int s = 0, b = obs[0].target;
    const int first = m_record.m_nFirstObs[s];
    m_record.m_dObs[first] += M_PI;
    const double errors[4] = {2.4, -3.1, 1.7, -0.6};  // arc seconds
    for (int k = 0; k < 4; ++k) m_record.m_dObs[first + 1 + k] += errors[k] * kSecond;
    // The true zero bearing is the true bearing to B; each direction's error
    // turns its zero bearing the other way.
    const double truth = net.Bearing(s, b);
    const double expected = truth - (2.4 - 3.1 + 1.7 - 0.6) / 4.0 * kSecond;
    CStationOrientations orientations;
    double orientation = 0.0, sigma = 0.0;
    ASSERT_TRUE(orientations.Get(s, Places(), orientation, sigma));
    EXPECT_NEAR(WrapAngle(orientation - expected), 0.0, 1e-12);
}

// Placed first, the blundered direction orients S alone; the next target
// to join disagrees and is set aside; when the second one agrees with it,
// those set aside outnumber the rest and S is oriented by them, which the
// stations' observers are told.
TEST_F(ApproxOrientationTest, StationTurnsToTheDirectionsThatAgree) {
    std::vector<ExactNetwork::Observation> obs;
    const ExactNetwork net = Station(obs);
    Use(net, 2);  // S and B
    const int s = 0, first = m_record.m_nFirstObs[s];
    m_record.m_dObs[first] += 5.0 * M_PI / 180.0;
    CStationOrientations orientations;
    double orientation = 0.0, sigma = 0.0;
    ASSERT_TRUE(orientations.Get(s, Places(), orientation, sigma));
    EXPECT_NEAR(WrapAngle(orientation - (net.Bearing(s, obs[0].target) - 5.0 * M_PI / 180.0)), 0.0,
                1e-12);
    std::vector<int> told;
    auto join = [&](int p) {
        nPointStatus[p] = 0;
        told.clear();
        orientations.Joined(p, Places(), told);
    };
    join(obs[1].target);
    EXPECT_TRUE(told.empty());
    join(obs[2].target);
    EXPECT_EQ(told, std::vector<int>{s});
    ASSERT_TRUE(orientations.Get(s, Places(), orientation, sigma));
    EXPECT_NEAR(WrapAngle(orientation - net.Bearing(s, obs[0].target)), 0.0, 1e-12);
}

TEST(FindConsensus, LargestAgreeingGroupAndItsWeightedMean) {
    // Directions of 1″ (weight 1/σ²) agreeing within 10σ + 20″.
    const double w = 1.0 / (kSecond * kSecond), tolerance = 30 * kSecond;
    // Three that agree within a few seconds (weights w, w, 2w), two far off.
    const std::vector<ZeroBearing> bearings = {{1.0, w, tolerance, 0},
                                               {1.0 + 4 * kSecond, w, tolerance, 1},
                                               {3.0, 5 * w, tolerance, 2},
                                               {1.0 - 2 * kSecond, 2 * w, tolerance, 3},
                                               {-2.0, 5 * w, tolerance, 4}};
    std::vector<char> member;
    const Consensus c = FindConsensus(bearings, &member);
    EXPECT_EQ(c.members, 3);
    EXPECT_EQ(member, (std::vector<char>{1, 1, 0, 1, 0}));
    // (0″·w + 4″·w − 2″·2w) / 4w = 0″.
    EXPECT_NEAR(c.centre, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.weight, 4 * w);
    // Two that disagree: the heavier alone.
    const Consensus two = FindConsensus({{0.5, w, tolerance, 0}, {0.6, 3 * w, tolerance, 1}});
    EXPECT_EQ(two.members, 1);
    EXPECT_NEAR(two.centre, 0.6, 1e-12);
    // Across the turn: 2π − 1″ and 1″ agree.
    const Consensus across =
        FindConsensus({{2 * M_PI - kSecond, w, tolerance, 0}, {kSecond, w, tolerance, 1}});
    EXPECT_EQ(across.members, 2);
    EXPECT_NEAR(WrapAngle(across.centre), 0.0, 1e-12);
}

}  // namespace
