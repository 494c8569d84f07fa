// Observation lookups of the approximate coordinates and the closures on
// small hand-made records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/vemodll/ExactNetwork.h"
#include "vemodll/ApproxState.h"
#include "vemodll/VemoDll.h"

using vemo::test::ExactNetwork;

namespace {

constexpr double kDeg = M_PI / 180.0;

class LookupTest : public ::testing::Test {
protected:
    // The network's record with its true coordinates and the scratch slot.
    void Use(const ExactNetwork& net) {
        net.FillAtTruth(m_record);
        nPointStatus.assign(m_record.m_nPoint, vemo::approx::kUnplaced);
        SetPathAndReaddataObject("/nonexistent/", "net", &m_record);
    }
    void TearDown() override { nPointStatus.clear(); }

    CPlaneRecord m_record;
};

TEST_F(LookupTest, AnglesBetweenDirections) {
    ExactNetwork net;
    const int s = net.Add("S", 0, 0);
    const int a = net.Add("A", 100, 0);                    // bearing 0
    const int b = net.Add("B", 0, 100);                    // bearing 90°
    const int c = net.Add("C", 50, -50 * std::sqrt(3.0));  // bearing 300°
    const int d = net.Add("D", 50, 50);                    // observed by distance only
    net.Station(s, {{c, 'L'}, {a, 'L'}, {b, 'L'}, {d, 'S'}}, true);
    Use(net);
    const double toC = 300 * kDeg;
    EXPECT_NEAR(GetAngle(a, s, b), 90 * kDeg, 1e-12);
    EXPECT_NEAR(GetAngle(b, s, a), 270 * kDeg, 1e-12);
    // The direction to A is below the first (to C) by more than 5 rad after
    // the reduction: it is still a direction, not a missing one.
    EXPECT_LT(m_record.m_dObs[1], -5.0);
    EXPECT_NEAR(GetAngle(c, s, a), 2 * M_PI - toC, 1e-12);
    EXPECT_NEAR(GetAngle(a, s, c), toC, 1e-12);
    EXPECT_EQ(GetAngle(a, s, a), 0.0);
    EXPECT_EQ(GetAngle(a, s, d), -5.0);   // D has a distance, no direction
    EXPECT_EQ(GetAngle(a, b, c), -5.0);   // B is no station
    EXPECT_EQ(GetAngle(a, 99, c), -5.0);  // no such point
}

TEST_F(LookupTest, DistanceFromEitherEnd) {
    ExactNetwork net;
    const int i = net.Add("I", 0, 0);
    const int j = net.Add("J", 30, 40);
    const int k = net.Add("K", 60, 80);
    net.Station(i, {{j, 'S'}}, true);
    net.Station(j, {{i, 'S'}, {k, 'L'}}, true);
    Use(net);
    m_record.m_dObs[0] = 0.0;  // a distance of zero from I counts as none
    EXPECT_DOUBLE_EQ(GetDistance(i, j), 50.0);
    m_record.m_dObs[1] = -1.0;
    EXPECT_EQ(GetDistance(i, j), -50.0);
    EXPECT_EQ(GetDistance(j, k), -50.0);  // a direction is no distance
    EXPECT_EQ(GetDistance(i, k), -50.0);
    EXPECT_EQ(GetDistance(-1, 7), -50.0);  // no such points
}

// A target observed twice: the last direction and the first measured
// distance count, whether the station's list is read through or looked up
// in the index a computation builds.
TEST_F(LookupTest, RepeatedObservationsKeepTheirChoiceWithTheIndex) {
    ExactNetwork net;
    const int s = net.Add("S", 0, 0);
    const int o = net.Add("O", 100, 0);  // bearing 0
    const int p = net.Add("P", 0, 100);  // bearing 90°
    const int q = net.Add("Q", -100, 0);
    const int u = net.Add("U", 0, -100);
    net.Station(s, {{o, 'L'}, {p, 'L'}, {q, 'L'}, {p, 'L'}, {p, 'S'}, {p, 'S'}, {p, 'S'}, {u, 'L'}},
                true);
    net.Station(p, {{s, 'S'}}, true);
    Use(net);
    m_record.m_dObs[1] = 80 * kDeg;  // the first direction to P, 10° short
    m_record.m_dObs[4] = 0.0;        // a distance of zero counts as none
    m_record.m_dObs[5] = 100.01;
    m_record.m_dObs[6] = 100.02;
    m_record.m_dObs[8] = 100.03;  // P's own distance to S
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "list read through");
        if (indexed) vemo::approx::IndexIncoming();
        EXPECT_NEAR(GetAngle(o, s, p), 90 * kDeg, 1e-12);
        EXPECT_NEAR(GetAngle(p, s, q), 90 * kDeg, 1e-12);
        EXPECT_DOUBLE_EQ(GetDistance(s, p), 100.01);
        EXPECT_DOUBLE_EQ(GetDistance(p, s), 100.03);
        vemo::approx::ClearIncoming();
    }
}

}  // namespace
