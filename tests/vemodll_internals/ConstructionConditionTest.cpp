// The standard error by which constructions are ranked, against the
// textbook formulas: a forward intersection sqrt(a² + b²) / sin γ (a, b the
// rays' lengths, γ the angle at the point, unit angular sigma), a polar
// point sqrt(2)·d, a distance intersection the same as the forward one once
// each distance's sigma is its own length in radians.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vemodll/ApproxCondition.h"

using namespace vemo::approx;

namespace {

constexpr PositionLine::Kind kRay = PositionLine::Kind::RayFrom;
constexpr PositionLine::Kind kCircle = PositionLine::Kind::CircleAround;
constexpr PlanePoint kA{0, 0}, kB{0, 1000};

struct ConditionCase {
    std::string name;
    PlanePoint p;
    PositionLine first, second;
    double expected;  // metres per radian; infinity when the lines do not cross
};

const double kNever = INFINITY;

const ConditionCase kCases[] = {
    // a = b = 707.107, γ = 90°.
    {"rays crossing at a right angle", {500, 500}, {kRay, kA}, {kRay, kB}, 1000.0},
    // a = b = 1931.852, γ = 30°.
    {"rays crossing at 30 degrees", {1866.0254037844386, 500}, {kRay, kA}, {kRay, kB}, 5464.1016},
    // a = 1000, b = 500.009, sin γ = 3 / 500.009.
    {"rays crossing at a third of a degree", {1000, 0}, {kRay, kA}, {kRay, {500, 3}}, 186343.02},
    {"rays along one line", {1000, 0}, {kRay, kA}, {kRay, {500, 0}}, kNever},
    {"polar point 1 km out", {1000, 0}, {kRay, kA}, {kCircle, kA}, 1414.2136},
    {"circles crossing at a right angle", {500, 500}, {kCircle, kA}, {kCircle, kB}, 1000.0},
    {"circles touching", {1000, 0}, {kCircle, kA}, {kCircle, {500, 0}}, kNever},
    // The ray A–P is the tangent of the circle about B at P.
    {"ray along the other end's circle", {500, 500}, {kRay, kA}, {kCircle, kB}, kNever},
};

TEST(ConstructionCondition, StandardErrorOfTwoLinesOfPosition) {
    for (const ConditionCase& c : kCases) {
        const double error = PositionError(c.p, c.first, c.second);
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(error)) << c.name << ": " << error;
        } else {
            EXPECT_NEAR(error, c.expected, 1e-6 * c.expected) << c.name;
        }
        // The order of the two lines does not matter.
        EXPECT_EQ(error, PositionError(c.p, c.second, c.first)) << c.name;
    }
}

TEST(ConstructionCondition, AngleAtThePointWithOneDistance) {
    // P on the circle over A–B as diameter: the angle A–P–B changes by
    // 2 / AB = 0.002 rad per metre along the radius (x), the distance from A
    // by 1/a along A–P, a = 707.107 (scaled by 1/a for its sigma): normal
    // matrix [[5, 1], [1, 1]]·1e-6, trace / det = 6e-6 / 4e-12.
    EXPECT_NEAR(PositionErrorAngleAtPoint({500, 500}, kA, kB, {kCircle, kA}), std::sqrt(1.5e6),
                1e-6);
    // A distance along the only direction the angle leaves free fixes nothing.
    EXPECT_TRUE(std::isinf(PositionErrorAngleAtPoint({500, 500}, kA, kB, {kCircle, {0, 500}})));
}

}  // namespace
