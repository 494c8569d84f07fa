// The standard error by which places are ranked, against the textbook
// formulas: a forward intersection σ·sqrt(a² + b²) / sin γ (a, b the rays'
// lengths, γ the angle at the point), a polar point sqrt((d·σ)² + σd²), a
// distance intersection sqrt(σa² + σb²) / sin γ. Directions 1″, distances
// 2 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vemodll/ApproxFix.h"

using namespace vemo::approx;

namespace {

constexpr double kSecond = 1.0 / 206264.80624709636;  // radians
constexpr double kMm2 = 0.002;                        // metres
constexpr PlanePoint kA{0, 0}, kB{0, 1000};

// The ray from `from` through p, and the circle about `around` through p.
Line Ray(PlanePoint from, PlanePoint p) {
    return {Line::Kind::Ray, 0, 0, from, Bearing(from, p), kSecond, 0.0};
}
Line Circle(PlanePoint around, PlanePoint p) {
    return {Line::Kind::Circle, 0, 1, around, PlaneDistance(around, p), kMm2, 0.0};
}

struct ErrorCase {
    std::string name;
    PlanePoint p;
    std::vector<Line> lines;
    double expected;  // metres; infinity when the lines do not fix the point
};

const double kNever = INFINITY;
const PlanePoint kP45{500, 500}, kP30{1866.0254037844386, 500}, kFar{1000, 0};

const ErrorCase kCases[] = {
    // a = b = 707.107, γ = 90°.
    {"rays crossing at a right angle", kP45, {Ray(kA, kP45), Ray(kB, kP45)}, 0.0048481368},
    // a = b = 1931.852, γ = 30°.
    {"rays crossing at 30 degrees", kP30, {Ray(kA, kP30), Ray(kB, kP30)}, 0.0264907122},
    // a = 1000, b = 500.009, sin γ = 3 / 500.009.
    {"rays crossing at a third of a degree",
     kFar,
     {Ray(kA, kFar), Ray({500, 3}, kFar)},
     0.9034164694},
    {"rays along one line", kFar, {Ray(kA, kFar), Ray({500, 0}, kFar)}, kNever},
    {"polar point 1 km out", kFar, {Ray(kA, kFar), Circle(kA, kFar)}, 0.0052444667},
    {"circles crossing at a right angle", kP45, {Circle(kA, kP45), Circle(kB, kP45)}, 0.0028284271},
    {"circles touching", kFar, {Circle(kA, kFar), Circle({500, 0}, kFar)}, kNever},
    // The ray A–P is the tangent of the circle about B at P.
    {"ray along the other end's circle", kP45, {Ray(kA, kP45), Circle(kB, kP45)}, kNever},
};

TEST(PlaceError, StandardErrorOfTwoLinesOfPosition) {
    for (const ErrorCase& c : kCases) {
        const double error = FitError(c.p, c.lines);
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(error)) << c.name << ": " << error;
        } else {
            EXPECT_NEAR(error, c.expected, 1e-7 * c.expected) << c.name;
        }
        // The order of the lines does not matter.
        const std::vector<Line> reversed(c.lines.rbegin(), c.lines.rend());
        EXPECT_EQ(error, FitError(c.p, reversed)) << c.name;
    }
}

TEST(PlaceError, AngleAtThePointWithOneDistance) {
    // P on the circle over A–B as diameter, seeing A and B by directions of
    // sigma 1e-5/√2 each: the angle A–P–B (sigma 1e-5 rad) changes by
    // 2 / AB = 0.002 rad per metre along the radius (x) and not along the
    // circle, so it fixes x to σx = 1e-5 / 0.002 = 5 mm; the distance from A
    // fixes (x + y) / √2 to 2 mm. y = √2·(x + y)/√2 − x: σy² = 2·(2 mm)² +
    // (5 mm)², σx² + σy² = 2·(2 mm)² + 2·(5 mm)².
    const double sigma = 1e-5 / std::sqrt(2.0);
    auto own = [&](PlanePoint target) {
        return Line{Line::Kind::Own, 0, 2, target, Bearing(kP45, target), sigma, 0.0};
    };
    EXPECT_NEAR(FitError(kP45, {own(kA), own(kB), Circle(kA, kP45)}),
                std::sqrt(2 * 4e-6 + 2 * 25e-6), 1e-9);
    // A distance along the only direction the angle leaves free fixes nothing.
    EXPECT_TRUE(std::isinf(FitError(kP45, {own(kA), own(kB), Circle({0, 500}, kP45)})));
}

}  // namespace
