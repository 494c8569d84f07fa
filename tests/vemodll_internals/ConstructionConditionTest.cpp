// The standard error by which constructions are ranked, against the
// textbook formulas: a forward intersection σ·sqrt(a² + b²) / sin γ (a, b
// the rays' lengths, γ the angle at the point), a polar point
// sqrt((d·σ)² + σd²), a distance intersection sqrt(σa² + σb²) / sin γ.
// Directions 1″, distances 2 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemodll/ApproxCondition.h"

using namespace vemo::approx;

namespace {

constexpr double kSecond = 1.0 / 206264.80624709636;  // radians
constexpr double kMm2 = 0.002;                        // metres
constexpr PlanePoint kA{0, 0}, kB{0, 1000};

PositionLine Ray(PlanePoint from) {
    return {PositionLine::Kind::RayFrom, from, kSecond};
}
PositionLine Circle(PlanePoint around) {
    return {PositionLine::Kind::CircleAround, around, kMm2};
}

struct ConditionCase {
    std::string name;
    PlanePoint p;
    PositionLine first, second;
    double expected;  // metres; infinity when the lines do not cross
};

const double kNever = INFINITY;

const ConditionCase kCases[] = {
    // a = b = 707.107, γ = 90°.
    {"rays crossing at a right angle", {500, 500}, Ray(kA), Ray(kB), 0.0048481368},
    // a = b = 1931.852, γ = 30°.
    {"rays crossing at 30 degrees", {1866.0254037844386, 500}, Ray(kA), Ray(kB), 0.0264907122},
    // a = 1000, b = 500.009, sin γ = 3 / 500.009.
    {"rays crossing at a third of a degree", {1000, 0}, Ray(kA), Ray({500, 3}), 0.9034164694},
    {"rays along one line", {1000, 0}, Ray(kA), Ray({500, 0}), kNever},
    {"polar point 1 km out", {1000, 0}, Ray(kA), Circle(kA), 0.0052444667},
    {"circles crossing at a right angle", {500, 500}, Circle(kA), Circle(kB), 0.0028284271},
    {"circles touching", {1000, 0}, Circle(kA), Circle({500, 0}), kNever},
    // The ray A–P is the tangent of the circle about B at P.
    {"ray along the other end's circle", {500, 500}, Ray(kA), Circle(kB), kNever},
};

TEST(ConstructionCondition, StandardErrorOfTwoLinesOfPosition) {
    for (const ConditionCase& c : kCases) {
        const double error = PositionError(c.p, c.first, c.second);
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(error)) << c.name << ": " << error;
        } else {
            EXPECT_NEAR(error, c.expected, 1e-7 * c.expected) << c.name;
        }
        // The order of the two lines does not matter.
        EXPECT_EQ(error, PositionError(c.p, c.second, c.first)) << c.name;
    }
}

TEST(ConstructionCondition, AngleAtThePointWithOneDistance) {
    // P on the circle over A–B as diameter: the angle A–P–B (sigma 1e-5 rad)
    // changes by 2 / AB = 0.002 rad per metre along the radius (x) and not
    // along the circle, so it fixes x to σx = 1e-5 / 0.002 = 5 mm; the
    // distance from A fixes (x + y) / √2 to 2 mm. y = √2·(x + y)/√2 − x:
    // σy² = 2·(2 mm)² + (5 mm)², σx² + σy² = 2·(2 mm)² + 2·(5 mm)².
    EXPECT_NEAR(PositionErrorAngleAtPoint({500, 500}, kA, kB, 1e-5, Circle(kA)),
                std::sqrt(2 * 4e-6 + 2 * 25e-6), 1e-9);
    // A distance along the only direction the angle leaves free fixes nothing.
    EXPECT_TRUE(std::isinf(PositionErrorAngleAtPoint({500, 500}, kA, kB, 1e-5, Circle({0, 500}))));
}

}  // namespace
