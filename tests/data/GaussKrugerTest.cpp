// Inverse Gauss-Krüger projection and grid convergence against an exact
// transverse Mercator (reference values computed once with GeographicLib's
// TransverseMercatorProj, scale 1 on the central meridian).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Settings.h"
#include "vemowin/data/GaussKruger.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

struct Reference {
    double x, y;         // metres, y from the central meridian
    double B, L, gamma;  // degrees
};

class GaussKrugerTest : public ::testing::Test {
protected:
    // The projection functions take the ellipsoid and central meridian from the global settings,
    // so each test changes them; the copy put back in TearDown keeps one test's ellipsoid out of
    // the next.
    void SetUp() override { m_saved = vemo::AppSettings(); }
    void TearDown() override { vemo::AppSettings() = m_saved; }
    void UseEllipsoid(double a, double inverseFlattening, double centralMeridianDms) {
        auto& s = vemo::AppSettings();
        s.m_dLongHalfAxis = a;
        // b = a(1 − 1/298.3) gives 6356863.019 m for a = 6378245 m.
        s.m_dShortHalfAxis = a * (1.0 - 1.0 / inverseFlattening);
        s.m_dCenterLongitude = centralMeridianDms;
    }
    // UseEllipsoid must have run before, since the arc coefficients are computed here from the
    // settings in force. The convergence is taken at the computed B and L, not at the reference
    // ones, so an error of the inverse projection reaches it too. 1e-9 rad is about 6 mm on the
    // ground.
    void ExpectMatches(const Reference& ref) {
        double a0, a2, a4, a6, a8, B, L;
        ComputeMeridianArcCoefficients(a0, a2, a4, a6, a8);
        GaussXYToBL(ref.x, ref.y, B, L, a0, a2, a4, a6, a8);
        EXPECT_NEAR(B, ref.B * kDeg, 1e-9) << ref.x << " " << ref.y;
        EXPECT_NEAR(L, ref.L * kDeg, 1e-9) << ref.x << " " << ref.y;
        EXPECT_NEAR(ComputeMeridianConvergence(B, L), ref.gamma * kDeg, 1e-9)
            << ref.x << " " << ref.y;
    }
    vemo::CVemowinSettings m_saved;
};

TEST_F(GaussKrugerTest, KrasovskyAcrossAThreeDegreeZone) {
    UseEllipsoid(6378245.0, 298.3, 111.0);
    // Points west of the central meridian have negative y and γ, so a lost sign shows.
    const Reference refs[] = {
        {3400000, 120000, 30.714028517145643, 112.252696385785654, 0.6398954706711624},
        {2500000, -150000, 22.590796349774308, 109.541403480274724, -0.5604204911662454},
        {4500000, 100000, 40.627876047239852, 112.181908252295287, 0.7696555475212148},
        {3000000, 0, 27.111153725947872, 111.0, 0.0},  // on the central meridian: γ = 0
        {5500000, -80000, 49.626589927863385, 109.892733697605166, -0.8436030992795999},
        {2200000, 140000, 19.882921663936230, 112.336727872914324, 0.4546944268563111},
    };
    for (const Reference& ref : refs) ExpectMatches(ref);
}

TEST_F(GaussKrugerTest, CentralMeridianIsPackedDegreesMinutesSeconds) {
    // 111.3 is 111°30'.
    UseEllipsoid(6378245.0, 298.3, 111.3);
    // Read as decimal degrees, 111.3 would move L by 0.2°, far outside the tolerance.
    ExpectMatches({3400000, 60000, 30.718561357545248, 112.126395526620897, 0.3199858319560204});
}

TEST_F(GaussKrugerTest, OtherEllipsoid) {
    UseEllipsoid(6378137.0, 298.257222101, 117.0);
    ExpectMatches({3400000, 60000, 30.719106155568944, 117.626409576394863, 0.3199981300651038});
}

TEST_F(GaussKrugerTest, FootpointLatitudeInvertsTheMeridianArc) {
    UseEllipsoid(6378245.0, 298.3, 111.0);
    double a0, a2, a4, a6, a8;
    ComputeMeridianArcCoefficients(a0, a2, a4, a6, a8);
    for (double B : {0.0, 0.3, 0.9, 1.3}) {
        // The forward series gives the arc length x for a known B; the footpoint latitude of x
        // must lead back to that B.
        const double x = a0 * B + a2 * std::sin(2 * B) + a4 * std::sin(4 * B) +
                         a6 * std::sin(6 * B) + a8 * std::sin(8 * B);
        EXPECT_NEAR(ComputeFootpointLatitude(x, a0, a2, a4, a6, a8), B, 1e-11);
    }
    // The quarter meridian of the Krasovsky ellipsoid by Helmert's series in
    // n = (a - b)/(a + b): π/2 · (a + b)/2 · (1 + n²/4 + n⁴/64).
    EXPECT_NEAR(a0 * M_PI / 2, 10002137.4975, 0.001);
}

}  // namespace
