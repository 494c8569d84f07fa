// The point conversions against GeographicLib: geocentric ↔ geodetic on the
// three ellipsoids the program offers, and the Gauss–Krüger projection and
// its inverse about a central meridian.
#include <gtest/gtest.h>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <random>

#include "vemowin/tools/coordinates/CoordTransform.h"

namespace {

// The inverse flattening goes to CCoordTransform as it stands, while GeographicLib takes the
// flattening itself, so the tests pass it 1 / invf.
struct Ellipsoid {
    const char* name;
    double a;     // metres
    double invf;  // inverse flattening
};

const Ellipsoid kEllipsoids[] = {
    {"Krassovsky", 6378245.0, 298.3},
    {"IAG-75", 6378140.0, 298.257},
    {"WGS-84", 6378137.0, 298.257223563},
};

constexpr double kDeg = M_PI / 180;
// Dividing an angle in radians by this gives arc seconds, the unit in which angles are compared
// with degrees × 3600.
constexpr double kSecond = M_PI / 180 / 3600;  // radians

// The returned transform keeps its ellipsoid and central meridian across calls. Each test writes
// the input fields, calls one conversion and reads the result from the other fields of the same
// object.
CCoordTransform MakeTransform(const Ellipsoid& e, double centralMeridianDeg = 0) {
    CCoordTransform t(0);
    t.m_dSemiMajor = e.a;
    t.m_dInvFlattening = e.invf;
    t.m_dCentralMeridian = centralMeridianDeg * kDeg;
    return t;
}

TEST(CoordinateConversionTest, GeocentricAndGeodeticAgreeWithGeographicLib) {
    std::mt19937 random(27);
    // Latitudes stop short of ±90° because longitude has no meaning on the axis, which has a test
    // of its own.
    std::uniform_real_distribution<double> lat(-89.999, 89.999), lon(-180, 180), h(-2000, 20000);
    for (const Ellipsoid& e : kEllipsoids) {
        const GeographicLib::Geocentric reference(e.a, 1 / e.invf);
        CCoordTransform t = MakeTransform(e);
        for (int k = 0; k < 2000; ++k) {
            const double B = lat(random), L = lon(random), H = h(random);
            double X, Y, Z;
            reference.Forward(B, L, H, X, Y, Z);
            t.m_dCoordX = X;
            t.m_dCoordY = Y;
            t.m_dCoordZ = Z;
            ASSERT_EQ(t.XYZToBLH(), 1) << e.name << " " << B << " " << L << " " << H;
            EXPECT_NEAR(t.m_dLatitude / kSecond, B * 3600, 1e-9) << e.name << " B " << B;
            // The difference is taken modulo a full circle, 360 × 3600 = 1296000 seconds, so that
            // -180° and 180° count as the same meridian.
            EXPECT_NEAR(std::remainder(t.m_dLongitude / kSecond - L * 3600, 1296000), 0, 1e-9)
                << e.name << " L " << L;
            EXPECT_NEAR(t.m_dEllHeight, H, 1e-6) << e.name << " H at " << B;

            // The inputs are set again from the drawn values, not left as XYZToBLH computed them,
            // so an error there cannot cancel one in BLHToXYZ.
            t.m_dLatitude = B * kDeg;
            t.m_dLongitude = L * kDeg;
            t.m_dEllHeight = H;
            ASSERT_EQ(t.BLHToXYZ(), 1);
            EXPECT_NEAR(t.m_dCoordX, X, 1e-6);
            EXPECT_NEAR(t.m_dCoordY, Y, 1e-6);
            EXPECT_NEAR(t.m_dCoordZ, Z, 1e-6);
        }
    }
}

TEST(CoordinateConversionTest, PointsOnThePolarAxisAreThePoles) {
    for (const Ellipsoid& e : kEllipsoids) {
        CCoordTransform t = MakeTransform(e);
        // Polar semi-axis b = a(1 - f); for WGS-84 about 6356752.314 m. A point at Z = ±(b + h) on
        // the axis therefore has ellipsoidal height h.
        const double b = (1 - 1 / e.invf) * e.a;
        for (double sign : {1.0, -1.0}) {
            t.m_dCoordX = t.m_dCoordY = 0.0;
            t.m_dCoordZ = sign * (b + 123.4567);
            ASSERT_EQ(t.XYZToBLH(), 1);
            EXPECT_DOUBLE_EQ(t.m_dLatitude, sign * M_PI / 2);
            // Longitude is undefined on the axis; the conversion is held to exactly zero there.
            EXPECT_EQ(t.m_dLongitude, 0.0);
            EXPECT_NEAR(t.m_dEllHeight, 123.4567, 1e-6);
        }
        // The centre of the earth: a depth of b below the north pole.
        t.m_dCoordX = t.m_dCoordY = t.m_dCoordZ = 0.0;
        ASSERT_EQ(t.XYZToBLH(), 1);
        EXPECT_NEAR(t.m_dEllHeight, -b, 1e-6);
    }
}

TEST(CoordinateConversionTest, IterationsStopAtTheirPassLimit) {
    CCoordTransform t = MakeTransform(kEllipsoids[0]);
    // Comparisons with NaN are false, so a convergence test on it can never succeed. The call must
    // still return, with 0 as its failure value.
    t.m_dCoordX = std::nan("");
    t.m_dCoordY = 1.0;
    t.m_dCoordZ = 1.0;
    EXPECT_EQ(t.XYZToBLH(), 0);
    t.m_dCoordX = std::numeric_limits<double>::infinity();
    t.m_dCoordY = 0.0;
    EXPECT_EQ(t.XYToBL(), 0);
}

// The projection series is of sixth order in the longitude difference: its error
// grows from well below a millimetre at 3° to centimetres at 6°.
TEST(CoordinateConversionTest, GaussKrugerAgreesWithGeographicLibWithinTheSeriesAccuracy) {
    std::mt19937 random(4107);
    std::uniform_real_distribution<double> lat(-80, 80), side(-1, 1);
    const struct {
        // Largest distance from the central meridian, to either side: with 6 and L0 = 111 the
        // longitudes run from 105° to 117°.
        double maxDegrees;
        double tolerance;  // metres
    } bands[] = {{3, 0.0005}, {4, 0.002}, {6, 0.02}};
    for (const Ellipsoid& e : kEllipsoids) {
        // The scale on the central meridian is 1.0, as Gauss–Krüger has it, not the 0.9996 of UTM.
        const GeographicLib::TransverseMercator reference(e.a, 1 / e.invf, 1.0);
        const double L0 = 111.0;
        CCoordTransform t = MakeTransform(e, L0);
        for (const auto& band : bands)
            for (int k = 0; k < 1000; ++k) {
                const double B = lat(random), L = L0 + band.maxDegrees * side(random);
                double easting, northing;
                reference.Forward(L0, B, L, easting, northing);
                t.m_dLatitude = B * kDeg;
                t.m_dLongitude = L * kDeg;
                ASSERT_EQ(t.BLToXY(), 1);
                // X is the northing and Y the easting, the reverse of the order in which
                // GeographicLib returns them.
                EXPECT_NEAR(t.m_dCoordX, northing, band.tolerance)
                    << e.name << " " << B << " " << L;
                EXPECT_NEAR(t.m_dCoordY, easting, band.tolerance) << e.name << " " << B << " " << L;
                // Beyond 3° only the forward projection is checked. Within it, XYToBL starts from
                // the X and Y that BLToXY has just left in the object, so this is a round trip;
                // 1e-4 seconds is about 3 mm on the ground.
                if (band.maxDegrees > 3) continue;
                ASSERT_EQ(t.XYToBL(), 1);
                EXPECT_NEAR(t.m_dLatitude / kSecond, B * 3600, 1e-4) << e.name << " " << B;
                EXPECT_NEAR(t.m_dLongitude / kSecond, L * 3600, 1e-4) << e.name << " " << L;
            }
    }
}

// The arc series stops at e⁸: what it leaves out is below 0.1 mm.
TEST(CoordinateConversionTest, OnTheCentralMeridianXIsTheMeridianArc) {
    for (const Ellipsoid& e : kEllipsoids) {
        const GeographicLib::TransverseMercator reference(e.a, 1 / e.invf, 1.0);
        CCoordTransform t = MakeTransform(e, 111.0);
        for (double B : {-60.0, -0.5, 0.0, 12.345, 45.0, 80.0}) {
            double easting, northing;
            reference.Forward(111.0, B, 111.0, easting, northing);
            t.m_dLatitude = B * kDeg;
            t.m_dLongitude = 111.0 * kDeg;
            t.BLToXY();
            // Exact equality holds because 111.0 * kDeg is formed the same way here and in
            // MakeTransform, so the longitude difference is exactly zero.
            EXPECT_EQ(t.m_dCoordY, 0.0);
            EXPECT_NEAR(t.m_dCoordX, northing, 1e-4) << e.name << " " << B;
        }
    }
}

}  // namespace
