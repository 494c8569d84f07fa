// The slope reduction against textbook relations: a horizontal sight over the
// curved earth rises by (1 − k)·D²/2R; without constants and on a flat earth
// D = S·sin z and dh = S·cos z + i − v; each instrument and weather constant
// scales or shifts the distance as its definition says.
#include <gtest/gtest.h>

#include <cmath>

#include "vemowin/tools/convert/SlopeReduction.h"

using vemo::ReduceSlopeDistance;

namespace {

constexpr double kFlat = 1e15;  // an earth radius that makes the earth flat
constexpr double kDeg = M_PI / 180.0;

}  // namespace

TEST(SlopeReduction, FlatEarthWithoutConstantsIsPlainTrigonometry) {
    struct Case {
        double S, zDeg, i, v;
    } cases[] = {{1000.0, 90.0, 0.0, 0.0},
                 {523.417, 87.5, 1.45, 1.60},
                 {1834.2, 93.25, 1.62, 2.0},
                 {75.0, 120.0, 1.5, 1.5}};
    for (const Case& c : cases) {
        double dh = 0;
        const double D =
            ReduceSlopeDistance(c.S, c.zDeg, 760, 20, 0, 0, 0, 0, 0, c.i, c.v, &dh, 0, kFlat);
        EXPECT_NEAR(D, c.S * std::sin(c.zDeg * kDeg), 1e-8) << c.zDeg;
        EXPECT_NEAR(dh, c.S * std::cos(c.zDeg * kDeg) + c.i - c.v, 1e-8) << c.zDeg;
    }
}

TEST(SlopeReduction, HorizontalSightRisesByCurvatureLessRefraction) {
    const double R = 6371810.0, D = 1000.0;
    for (double k : {0.0, 0.14, 0.2}) {
        double dh = 0;
        const double reduced = ReduceSlopeDistance(D, 90.0, 0, 0, 0, 0, 0, 0, k, 0, 0, &dh, 0, R);
        EXPECT_NEAR(dh, (1 - k) * D * D / (2 * R), 2e-6) << k;
        EXPECT_NEAR(reduced, D, 1e-4) << k;
    }
    // The field book's reduction uses the same earth radius.
    double dh = 0;
    vemo::ReduceFieldBookSlopeDistance(D, 90.0, 0, 0, 0, 0, 0, 0, 0.14f, 0, 0, &dh, 0);
    EXPECT_NEAR(dh, 0.86 * D * D / (2 * R), 2e-6);
}

TEST(SlopeReduction, SecondFaceAndNearZenithReadingsCountAsTheirFirstFaceOrHorizontal) {
    double dhFace1 = 0, dhFace2 = 0, dhHorizontal = 0, dhNearZenith = 0;
    const double a =
        ReduceSlopeDistance(800, 88.0, 0, 0, 0, 0, 0, 0, 0, 1.5, 1.6, &dhFace1, 0, kFlat);
    const double b =
        ReduceSlopeDistance(800, 272.0, 0, 0, 0, 0, 0, 0, 0, 1.5, 1.6, &dhFace2, 0, kFlat);
    EXPECT_DOUBLE_EQ(a, b);
    EXPECT_DOUBLE_EQ(dhFace1, dhFace2);
    // 270° is 90° on the first face; 5° is no usable reading and counts as 90°.
    const double c =
        ReduceSlopeDistance(800, 270.0, 0, 0, 0, 0, 0, 0, 0, 1.5, 1.6, &dhHorizontal, 0, kFlat);
    const double d =
        ReduceSlopeDistance(800, 5.0, 0, 0, 0, 0, 0, 0, 0, 1.5, 1.6, &dhNearZenith, 0, kFlat);
    EXPECT_NEAR(c, 800.0, 1e-9);
    EXPECT_NEAR(d, 800.0, 1e-9);
    EXPECT_NEAR(dhHorizontal, -0.1, 1e-9);
    EXPECT_NEAR(dhNearZenith, -0.1, 1e-9);
}

TEST(SlopeReduction, InstrumentAndWeatherConstantsActAsDefined) {
    const double S = 1500.0;
    double dh = 0;
    // Additive constant 5 mm and scale error 10 ppm: S + 0.005 + S·10⁻⁵.
    EXPECT_NEAR(ReduceSlopeDistance(S, 90, 0, 0, 0, 0, 5, 10, 0, 0, 0, &dh, 0, kFlat),
                S + 0.005 + S * 1e-5, 1e-9);
    // The weather: K − p·F·10⁻⁴/(1 + 0.00366·t) ppm of the distance.
    const double p = 760, t = 25, K = 279.7, F = 3.9;
    const double ppm = K - p * F * 1e-4 / (1 + 0.00366 * t);
    EXPECT_NEAR(ReduceSlopeDistance(S, 90, p, t, K, F, 0, 0, 0, 0, 0, &dh, 0, kFlat),
                S * (1 + ppm * 1e-6), 1e-9);
    // An axis offset q adds q·sin α·cos α: nothing on a level sight, q/2
    // millimetres at 45°.
    EXPECT_NEAR(ReduceSlopeDistance(S, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, &dh, 20, kFlat), S, 1e-9);
    EXPECT_NEAR(ReduceSlopeDistance(S, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, &dh, 20, kFlat),
                S * std::sin(45 * kDeg) + 0.010, 1e-9);
}
