// Observation lookups and single constructions on small hand-made records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/vemodll/ExactNetwork.h"
#include "vemodll/ApproxState.h"
#include "vemodll/TriangleConstructions.h"

using vemo::test::ExactNetwork;

namespace {

constexpr double kDeg = M_PI / 180.0;

class TriangleTest : public ::testing::Test {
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

TEST_F(TriangleTest, AnglesBetweenDirections) {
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

TEST_F(TriangleTest, DistanceFromEitherEnd) {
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

TEST_F(TriangleTest, NeighbourTargetsWalkTheListOnce) {
    ExactNetwork net;
    const int s = net.Add("S", 0, 0);
    const int t = net.Add("T", 10, 0);
    const int u = net.Add("U", 0, 10);
    const int v = net.Add("V", -10, 0);
    const int w = net.Add("W", 0, -10);
    net.Station(s, {{t, 'L'}, {t, 'S'}, {u, 'L'}}, true);
    net.Station(t, {{s, 'L'}, {s, 'S'}}, true);
    net.Station(u, {{s, 'L'}, {t, 'L'}, {v, 'L'}, {w, 'L'}}, true);
    Use(net);
    int prev = 0, next = 0;
    GetNeighbourTargets(s, t, prev, next, 0);
    EXPECT_EQ(next, u);
    EXPECT_EQ(prev, u);  // T is first: the backward walk starts at the last
    EXPECT_EQ(CountStationTargets(t), 1);
    GetNeighbourTargets(t, s, prev, next, 0);  // one target: no candidates
    EXPECT_EQ(prev, vemo::approx::kNoPoint);
    EXPECT_EQ(next, vemo::approx::kNoPoint);
    // Targets of the group are passed over.
    nPointStatus[v] = 0;
    GetNeighbourTargets(u, t, prev, next, 0);
    EXPECT_EQ(prev, s);
    EXPECT_EQ(next, w);
    nPointStatus[s] = 0;
    GetNeighbourTargets(u, t, prev, next, 0);
    EXPECT_EQ(prev, vemo::approx::kNoPoint);  // the backward walk passes the first observation
    EXPECT_EQ(next, w);
}

// A target observed twice: the last direction and the first measured
// distance count, and the neighbours are those of its first observation,
// whether the station's list is read through or looked up in the index a
// computation builds.
TEST_F(TriangleTest, RepeatedObservationsKeepTheirChoiceWithTheIndex) {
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
        int prev = 0, next = 0;
        GetNeighbourTargets(s, p, prev, next, 0);
        EXPECT_EQ(prev, o);
        EXPECT_EQ(next, q);
        vemo::approx::ClearIncoming();
    }
}

TEST_F(TriangleTest, ConstructionsPlaceThePointWhereGeometrySays) {
    // A and B given, P constructed from them; expected coordinates by hand.
    struct Case {
        const char* what;
        double ax, ay, bx, by;
        std::function<bool(int a, int b, int p)> construct;
        double x, y, xTolerance, yTolerance;
    };
    const Case cases[] = {
        {"forward intersection, 45° at both ends", 0, 0, 0, 1,
         [](int a, int b, int p) {
             return CalculateForwardIntersection(a, b, p, 45 * kDeg, 45 * kDeg);
         },
         0.5, 0.5, 1e-12, 1e-12},
        {"distance intersection", 0, 0, 0, 1,
         [](int a, int b, int p) {
             return CalculateDistanceIntersection(a, b, p, std::sqrt(0.5), std::sqrt(0.5));
         },
         0.5, 0.5, 1e-12, 1e-12},
        // The square root of a rounding-sized negative is 0.
        {"touching circles", 0, 0, 0, 1,
         [](int a, int b, int p) { return CalculateDistanceIntersection(a, b, p, 0.3, 0.7); }, 0.0,
         0.3, 1e-6, 1e-12},
        // Reference B at bearing 90° from A; turning 90° clockwise gives 180°.
        {"polar point turns clockwise from the reference", 100, 200, 100, 300,
         [](int a, int b, int p) { return CalculatePolarPoint(b, a, p, 50.0, 90 * kDeg); }, 50.0,
         200.0, 1e-9, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExactNetwork net;
        const int a = net.Add("A", c.ax, c.ay);
        const int b = net.Add("B", c.bx, c.by);
        const int p = net.Add("P", 7, 7);
        Use(net);
        ASSERT_TRUE(c.construct(a, b, p));
        EXPECT_NEAR(m_record.m_dX[p], c.x, c.xTolerance);
        EXPECT_NEAR(m_record.m_dY[p], c.y, c.yTolerance);
    }
}

TEST_F(TriangleTest, ImpossibleConstructionsLeaveThePointAlone) {
    ExactNetwork net;
    const int a = net.Add("A", 0, 0);
    const int b = net.Add("B", 0, 1);
    const int p = net.Add("P", 7, 8);
    const int q = net.Add("Q", 0, 0);  // coincides with A
    Use(net);
    struct Case {
        const char* what;
        bool placed;
    };
    const Case cases[] = {
        {"parallel rays (cot α + cot β = 0)",
         CalculateForwardIntersection(a, b, p, 60 * kDeg, 120 * kDeg)},
        {"zero angle", CalculateForwardIntersection(a, b, p, 0.0, 30 * kDeg)},
        {"circles apart", CalculateDistanceIntersection(a, b, p, 0.2, 0.3)},
        {"circle inside circle", CalculateDistanceIntersection(a, b, p, 5.0, 3.0)},
        {"unmeasured distance", CalculateDistanceIntersection(a, b, p, -50.0, 0.8)},
        {"coinciding centres", CalculateDistanceIntersection(a, q, p, 1.0, 1.0)},
        {"unmeasured polar distance", CalculatePolarPoint(b, a, p, -50.0, 1.0)},
        {"triangle step without distances", CalculateTriangleStep(a, b, p)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.placed) << c.what;
        EXPECT_EQ(m_record.m_dX[p], 7.0) << c.what;
        EXPECT_EQ(m_record.m_dY[p], 8.0) << c.what;
    }
}

TEST_F(TriangleTest, SineRuleOfAnInconsistentTriangleStillGivesAngles) {
    ExactNetwork net;
    const int a = net.Add("A", 0, 0);
    const int b = net.Add("B", 0, 100);
    Use(net);
    double third = 0;
    // |AB| sin 90° / 10 = 10: capped just below 1, the angle at P is ~90°.
    ASSERT_TRUE(CalculateSineRuleAngle(a, b, 90 * kDeg, 10.0, third));
    EXPECT_NEAR(third, 0.0, 1e-4);
    double first = 0;
    ASSERT_TRUE(CalculateSineRuleAngles(a, b, 30 * kDeg, 1000.0, first, third));
    EXPECT_NEAR(first, M_PI / 2, 1e-4);
    EXPECT_NEAR(third, M_PI / 3, 1e-4);
    // A consistent one: 3-4-5 triangle with the right angle at P.
    m_record.m_dY[b] = 5.0;
    ASSERT_TRUE(CalculateSineRuleAngles(a, b, 90 * kDeg, 3.0, first, third));
    EXPECT_NEAR(first, std::asin(0.6), 1e-12);
    EXPECT_NEAR(third, std::asin(0.8), 1e-12);
    EXPECT_FALSE(CalculateSineRuleAngle(a, b, 30 * kDeg, -50.0, third));
}

TEST_F(TriangleTest, ResectionFromThreeDirections) {
    // P observes the targets T0, T1, T2 and starts at (3, 3).
    struct Case {
        const char* what;
        double t[3][2], px, py;
        bool placed;
    };
    const Case cases[] = {
        // All four on the circle of radius 100 about the origin: P cannot be
        // told from its neighbours on the circle, and stays where it was.
        {"on the danger circle", {{100, 0}, {0, 100}, {-100, 0}}, 0, -100, false},
        {"off the circle", {{100, 0}, {0, 100}, {-100, 0}}, -30, -40, true},
        // Bearing T1 → P of exactly 90°: the tangent of the bearing is infinite.
        {"bearing at right angles", {{300, 0}, {0, 0}, {-200, 50}}, 0, 250, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExactNetwork net;
        for (int k = 0; k < 3; ++k) net.Add("T" + std::to_string(k), c.t[k][0], c.t[k][1]);
        const int p = net.Add("P", c.px, c.py);
        net.Station(p, {{0, 'L'}, {1, 'L'}, {2, 'L'}}, true);
        Use(net);
        m_record.m_dX[p] = m_record.m_dY[p] = 3.0;
        EXPECT_EQ(CalculateResection(p, {0, 1, 2}), c.placed);
        if (!c.placed) {
            EXPECT_EQ(m_record.m_dX[p], 3.0);
            EXPECT_EQ(m_record.m_dY[p], 3.0);
            continue;
        }
        EXPECT_NEAR(m_record.m_dX[p], c.px, 1e-9);
        EXPECT_NEAR(m_record.m_dY[p], c.py, 1e-9);
    }
}

TEST_F(TriangleTest, TriangleDataFindsATyingAzimuth) {
    ExactNetwork net;
    const int s = net.Add("S", 0, 0);
    const int t = net.Add("T", 100, 0);
    const int p = net.Add("P", 30, -40);
    net.Station(s, {{t, 'L'}, {p, 'S'}}, true);
    net.Station(p, {{s, 'A'}}, true);
    Use(net);
    const TriangleData data = GetTriangleData(s, t, p);
    EXPECT_EQ(data.tie, TriangleTie::AzimuthFromS);
    EXPECT_EQ(data.distanceCount, 1);
    EXPECT_NEAR(data.azimuth, net.Bearing(s, p), 1e-12);  // reversed azimuth P → S
    const int scratch = m_record.m_nPoint;
    ASSERT_TRUE(CalculateTrianglePoint(s, t, scratch, data));
    EXPECT_NEAR(m_record.m_dX[scratch], 30.0, 1e-9);
    EXPECT_NEAR(m_record.m_dY[scratch], -40.0, 1e-9);
}

}  // namespace
