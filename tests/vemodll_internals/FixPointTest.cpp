// Fixing a point from its lines of position: the place most lines agree on,
// a blunder outvoted, two places that nothing decides named, lines that
// agree on no place told apart from those that do. Lines are made from a
// true place, then spoiled where a case says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vemodll/ApproxFix.h"

using namespace vemo::approx;

namespace {

constexpr double kSecond = 1.0 / 206264.80624709636;  // radians
constexpr double kDeg = M_PI / 180.0;
constexpr PlanePoint kP{1800, 2300};  // the true place

// Lines through kP from placed points (observation numbers in order).
struct Lines {
    std::vector<Line> lines;
    Line& Ray(PlanePoint from) {
        return Add({Line::Kind::Ray, 0, 0, from, Bearing(from, kP), 1 * kSecond, 0.0});
    }
    Line& Circle(PlanePoint around) {
        return Add({Line::Kind::Circle, 0, 0, around, PlaneDistance(around, kP), 0.002, 0.0});
    }
    // The point's own direction to `target`, its zero direction at 37°.
    Line& Own(PlanePoint target) {
        return Add(
            {Line::Kind::Own, 0, 0, target, Bearing(kP, target) - 37 * kDeg, 1 * kSecond, 0.0});
    }
    Line& Add(Line l) {
        l.obs = static_cast<int>(lines.size());
        l.base = static_cast<int>(lines.size());  // every line from a point of its own
        lines.push_back(l);
        return lines.back();
    }
};

constexpr PlanePoint kA{1000, 2000}, kB{1300, 2900}, kC{2500, 2600}, kD{2400, 1500};

struct FixCase {
    const char* name;
    std::function<void(Lines&)> make;
    PointFix::Kind kind;
    std::vector<int> disagreeing;  // Ready: the observations left out
};

const FixCase kCases[] = {
    {"polar point: a ray and a circle from one point",
     [](Lines& l) {
         l.Ray(kA);
         l.Add({Line::Kind::Circle, 1, 0, kA, PlaneDistance(kA, kP), 0.002, 0.0});
         l.lines[1].base = 0;
     },
     PointFix::Kind::Ready,
     {}},
    {"two rays", [](Lines& l) { l.Ray(kA), l.Ray(kB); }, PointFix::Kind::Ready, {}},
    // The circle about B through P meets the ray from A through P again
    // farther on.
    {"a ray meeting a circle twice, nothing else",
     [](Lines& l) { l.Ray(kA), l.Circle(kB); },
     PointFix::Kind::Mirror,
     {}},
    {"a ray meeting a circle twice, decided by a ray",
     [](Lines& l) { l.Ray(kA), l.Circle(kB), l.Ray(kC); },
     PointFix::Kind::Ready,
     {}},
    {"two circles, decided by a third",
     [](Lines& l) { l.Circle(kA), l.Circle(kB), l.Circle(kC); },
     PointFix::Kind::Ready,
     {}},
    {"resection", [](Lines& l) { l.Own(kA), l.Own(kB), l.Own(kC); }, PointFix::Kind::Ready, {}},
    {"an angle at the point and a distance, decided by a ray",
     [](Lines& l) { l.Own(kA), l.Own(kB), l.Circle(kA), l.Ray(kD); },
     PointFix::Kind::Ready,
     {}},
    {"a ray 2 degrees off among four lines is outvoted",
     [](Lines& l) {
         l.Ray(kA), l.Ray(kB), l.Circle(kC);
         l.Ray(kD).value += 2 * kDeg;
     },
     PointFix::Kind::Ready,
     {3}},
    {"a circle 5 m off among four lines is outvoted",
     [](Lines& l) {
         l.Ray(kA), l.Ray(kB), l.Ray(kD);
         l.Circle(kC).value += 5.0;
     },
     PointFix::Kind::Ready,
     {3}},
    {"three lines, one 2 degrees off: no majority",
     [](Lines& l) {
         l.Ray(kA), l.Ray(kB);
         l.Ray(kC).value += 2 * kDeg;
     },
     PointFix::Kind::Conflict,
     {}},
};

TEST(FixPoint, TheMajorityPlacesThePoint) {
    for (const FixCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Lines l;
        c.make(l);
        const PointFix fix = FixPoint(l.lines, {}, FixOptions{});
        ASSERT_EQ(fix.kind, c.kind);
        if (c.kind == PointFix::Kind::Mirror) {
            // One of the two places is the true one; they lie metres apart.
            const double near = std::min(PlaneDistance(fix.at, kP), PlaneDistance(fix.other, kP));
            EXPECT_LT(near, 1e-6);
            EXPECT_GT(PlaneDistance(fix.at, fix.other), 1.0);
            continue;
        }
        // Which two of three disagreeing lines a conflict was placed from is
        // a guess; a ready point is where the majority puts it.
        if (c.kind == PointFix::Kind::Conflict) continue;
        EXPECT_NEAR(fix.at.x, kP.x, 1e-6);
        EXPECT_NEAR(fix.at.y, kP.y, 1e-6);
        EXPECT_EQ(fix.disagreeing, c.disagreeing);
    }
}

TEST(FixPoint, AChoiceMadeForATrialPicksOneOfTwoPlaces) {
    Lines l;
    l.Ray(kA), l.Circle(kB);
    const PointFix undecided = FixPoint(l.lines, {}, FixOptions{});
    ASSERT_EQ(undecided.kind, PointFix::Kind::Mirror);
    for (const int side : {0, 1}) {
        FixOptions options;
        options.side = side;
        const PointFix fix = FixPoint(l.lines, {}, options);
        ASSERT_EQ(fix.kind, PointFix::Kind::Ready);
        const PlanePoint expected = side == 0 ? undecided.at : undecided.other;
        EXPECT_NEAR(fix.at.x, expected.x, 1e-6);
        EXPECT_NEAR(fix.at.y, expected.y, 1e-6);
    }
}

TEST(FixPoint, TwoDistancesAloneOnlyWhenAllowed) {
    Lines l;
    l.Circle(kA), l.Circle(kB);
    FixOptions options;
    EXPECT_EQ(FixPoint(l.lines, {}, options).kind, PointFix::Kind::Mirror);
    options.twoDistances = false;
    EXPECT_EQ(FixPoint(l.lines, {}, options).kind, PointFix::Kind::None);
    // A triangle of the user's file puts the point on the left of A → B.
    const PointFix fromFile = FixPoint(l.lines, {{0, 1}}, FixOptions{});
    ASSERT_EQ(fromFile.kind, PointFix::Kind::Ready);
    EXPECT_LT((kB.x - kA.x) * (fromFile.at.y - kA.y) - (kB.y - kA.y) * (fromFile.at.x - kA.x), 0.0);
}

}  // namespace
