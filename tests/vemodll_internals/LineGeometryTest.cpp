// Where lines of position meet: rays, circles, an angle seen from the point
// with a distance, and three directions (the resection), against places
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemodll/ApproxLines.h"

using namespace vemo::approx;

namespace {

constexpr double kDeg = M_PI / 180.0;

struct Expected {
    int count;
    PlanePoint places[2];
};

void ExpectPlaces(int count, const PlanePoint* places, const Expected& e, double tolerance,
                  const std::string& what) {
    ASSERT_EQ(count, e.count) << what;
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(places[i].x, e.places[i].x, tolerance) << what << " place " << i;
        EXPECT_NEAR(places[i].y, e.places[i].y, tolerance) << what << " place " << i;
    }
}

TEST(LineGeometry, RaysCrossAheadOfBothStarts) {
    PlanePoint at;
    // From (0, 0) at 45° and from (0, 1) at 315°: the apex of the right
    // isosceles triangle over them.
    ASSERT_TRUE(CrossRays({0, 0}, 45 * kDeg, {0, 1}, 315 * kDeg, at));
    EXPECT_NEAR(at.x, 0.5, 1e-12);
    EXPECT_NEAR(at.y, 0.5, 1e-12);
    // Lines that cross behind a start, and parallel rays.
    EXPECT_FALSE(CrossRays({0, 0}, 45 * kDeg, {0, 1}, 135 * kDeg, at));
    EXPECT_FALSE(CrossRays({0, 0}, 90 * kDeg, {1, 0}, 90 * kDeg, at));
}

TEST(LineGeometry, RayMeetsCircle) {
    PlanePoint places[2];
    // Along +X from the origin through the circle of radius 5 about (10, 3):
    // x = 10 ∓ 4.
    Expected twice{2, {{6, 0}, {14, 0}}};
    ExpectPlaces(RayMeetsCircle({0, 0}, 0.0, {10, 3}, 5.0, 0.0, places), places, twice, 1e-12,
                 "two places, the nearer first");
    // A ray from inside the circle meets it once ahead.
    Expected once{1, {{14, 0}}};
    ExpectPlaces(RayMeetsCircle({8, 0}, 0.0, {10, 3}, 5.0, 0.0, places), places, once, 1e-12,
                 "from inside");
    // The polar point: the ray from the circle's own centre.
    Expected polar{1, {{0, 250}}};
    ExpectPlaces(RayMeetsCircle({0, 0}, 90 * kDeg, {0, 0}, 250.0, 0.0, places), places, polar, 1e-9,
                 "polar point");
    // Passing 2 cm outside: missed, or touched within a slack of 3 cm at the
    // foot of the perpendicular from the centre.
    EXPECT_EQ(RayMeetsCircle({0, 0}, 0.0, {10, 5.02}, 5.0, 0.0, places), 0);
    Expected touching{1, {{10, 0}}};
    ExpectPlaces(RayMeetsCircle({0, 0}, 0.0, {10, 5.02}, 5.0, 0.03, places), places, touching,
                 1e-12, "touching within the slack");
    // A circle behind the ray's start.
    EXPECT_EQ(RayMeetsCircle({0, 0}, 180 * kDeg, {10, 3}, 5.0, 0.0, places), 0);
}

TEST(LineGeometry, CirclesMeetOnEitherSide) {
    PlanePoint places[2];
    // Radii √0.5 about (0, 0) and (0, 1): (0.5, 0.5) on the left of A → B
    // (X north, Y east), (−0.5, 0.5) on the right.
    Expected both{2, {{0.5, 0.5}, {-0.5, 0.5}}};
    ExpectPlaces(CirclesMeet({0, 0}, std::sqrt(0.5), {0, 1}, std::sqrt(0.5), places), places, both,
                 1e-12, "two places");
    EXPECT_EQ(CirclesMeet({0, 0}, 0.2, {0, 1}, 0.3, places), 0);  // apart
    EXPECT_EQ(CirclesMeet({0, 0}, 5.0, {0, 1}, 3.0, places), 0);  // one inside the other
    EXPECT_EQ(CirclesMeet({0, 0}, 1.0, {0, 0}, 1.0, places), 0);  // one centre
}

TEST(LineGeometry, AngleSeenFromThePointAndADistance) {
    // A (0, 0), B (0, 100). From P, B lies 45° anticlockwise from A (the
    // clockwise angle −45°); the places that see it so lie on the arc of
    // radius 50√2 about (50, 50) through A and B. In the triangle P, A, B the
    // angle at P faces |AB| = 100: with |PA| = d the sine rule gives the
    // angle at B, asin(d·sin 45° / 100).
    PlanePoint places[2];
    // d = 100: the angle at B is 45° or 135°, and only 45° leaves an angle
    // at A (90°): P = (100, 0), bearing 180° to A and 135° to B.
    Expected one{1, {{100, 0}}};
    ExpectPlaces(AngleAndDistance({0, 0}, {0, 100}, -45 * kDeg, 100.0, places), places, one, 1e-9,
                 "one place");
    // d = 120 > |AB|: both angles at B leave one at A, two places on the
    // arc, each 120 m from A and seeing B at −45°.
    const int count = AngleAndDistance({0, 0}, {0, 100}, -45 * kDeg, 120.0, places);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(std::hypot(places[i].x, places[i].y), 120.0, 1e-9);
        EXPECT_NEAR(std::hypot(places[i].x - 50, places[i].y - 50), 50 * std::sqrt(2.0), 1e-9);
        const double seen = Bearing(places[i], {0, 100}) - Bearing(places[i], {0, 0});
        EXPECT_NEAR(WrapAngle(seen), -45 * kDeg, 1e-9);
    }
    EXPECT_GT(PlaneDistance(places[0], places[1]), 1.0);
    // d·sin 45° above |AB|: no triangle.
    EXPECT_EQ(AngleAndDistance({0, 0}, {0, 100}, -45 * kDeg, 200.0, places), 0);
}

TEST(LineGeometry, ResectionFromThreeDirections) {
    struct Case {
        const char* what;
        PlanePoint t[3], p;
        bool placed;
    };
    const Case cases[] = {
        // All four on the circle of radius 100 about the origin: P cannot be
        // told from its neighbours on the circle.
        {"on the danger circle", {{100, 0}, {0, 100}, {-100, 0}}, {0, -100}, false},
        {"off the circle", {{100, 0}, {0, 100}, {-100, 0}}, {-30, -40}, true},
        // Bearing T1 → P of exactly 90°: the tangent of the bearing is infinite.
        {"bearing at right angles", {{300, 0}, {0, 0}, {-200, 50}}, {0, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto direction = [&](PlanePoint t) { return Bearing(c.p, t); };
        const double alpha = direction(c.t[1]) - direction(c.t[0]);
        const double beta = direction(c.t[2]) - direction(c.t[1]);
        PlanePoint at{3, 3};
        EXPECT_EQ(Resect(c.t[0], c.t[1], c.t[2], alpha, beta, at), c.placed);
        if (!c.placed) continue;
        EXPECT_NEAR(at.x, c.p.x, 1e-9);
        EXPECT_NEAR(at.y, c.p.y, 1e-9);
    }
}

}  // namespace
