/*
 * Checks the angle conversions and small text helpers of the library against values worked out by
 * hand. A packed sexagesimal angle holds degrees before the point, then two digits of minutes, two
 * of seconds and the decimals of the seconds, so 30.3015 is 30°30'15". The functions with a g
 * prefix work in gon, 400 to the circle, where packed and decimal forms are the same number. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "vemodll/VemoDll.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;  // radians per degree, independent of PI

struct PackedCase {
    double packed;
    double decimal;
    double tolerance;
};

TEST(Angles, PackedSexagesimalToDegrees) {
    // The sign applies to the whole angle: -45.0030 is -(45°00'30"). In 12.0000005 the last digits
    // are 0.005 seconds.
    const PackedCase cases[] = {
        {-0.3, -0.5, 1e-14},
        {30.3, 30.5, 1e-14},
        {30.3015, 30.0 + 30.0 / 60 + 15.0 / 3600, 1e-12},
        {-45.0030, -(45.0 + 30.0 / 3600), 1e-12},
        {359.5959, 359.0 + 59.0 / 60 + 59.0 / 3600, 1e-11},
        {0.0, 0.0, 0.0},
        // The printed text decides the minute: just below a whole minute the
        // minute of the file is kept and the seconds go slightly negative.
        {1.5959999999, 1.99999999972, 1e-10},
        {12.0000005, 12.0 + 0.005 / 3600, 1e-11},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DmsToDegree(c.packed), c.decimal, c.tolerance) << c.packed;
}

TEST(Angles, PackedToRadians) {
    EXPECT_DOUBLE_EQ(DmsToRadian(180.0), PI);
    // 90.3 is 90°30', hence 90.5 degrees; the gon value -50.5 below is taken as a plain decimal.
    EXPECT_NEAR(DmsToRadian(90.3), 90.5 * kDeg, 1e-15);
    EXPECT_NEAR(gDmsToRadian(100.0), PI / 2, 1e-15);
    EXPECT_NEAR(gDmsToRadian(-50.5), -50.5 * PI / 200, 1e-15);
    EXPECT_NEAR(DegreeToRadian(45.0), PI / 4, 1e-15);
    EXPECT_NEAR(gDegreeToRadian(50.0), PI / 4, 1e-15);
    EXPECT_NEAR(gDmsToDegree(123.4567), 123.4567, 1e-12);
}

TEST(Angles, RadiansToPackedSexagesimal) {
    EXPECT_NEAR(RadianToDms(PI), 180.0, 1e-12);
    EXPECT_NEAR(RadianToDms(-PI / 2), -90.0, 1e-12);
    EXPECT_NEAR(RadianToDms((30.0 + 30.0 / 60 + 15.25 / 3600) * kDeg), 30.301525, 1e-10);
    // Just below a whole degree: 29°59'59.9982", never a minute of -1.
    EXPECT_NEAR(RadianToDms(29.9999995 * kDeg), 29.59599982, 1e-9);
    EXPECT_NEAR(RadianToDms(-359.9999999 * kDeg), -359.595999964, 1e-9);
    // Round trip through both directions, with values just below a whole degree, such as 1.999
    // (1°59'56.4"), and a negative one.
    for (double deg : {0.0, 0.25, 1.999, 45.123456, 179.999, 271.5, -33.3}) {
        EXPECT_NEAR(DmsToDegree(RadianToDms(deg * kDeg)), deg, 1e-9) << deg;
    }
}

TEST(Angles, DegreesToPackedInPlace) {
    // The fields swap roles here: packed holds the decimal degrees going in, decimal the packed
    // result. The results lie 1e-9 further from zero than the plain form, as 30.5 gives
    // 30.300000001, and the tolerances are tight enough to pin that offset of 0.00001 seconds.
    const PackedCase cases[] = {
        {-12.25, -12.150000001, 1e-12},
        {29.99999999, 29.9999999974, 1e-12},
        {30.5, 30.300000001, 1e-12},
        {0.0, 0.000000001, 1e-15},
    };
    for (const auto& c : cases) {
        double v = c.packed;
        // Overwrites its argument, so a copy is passed and the failure message can still print the
        // input.
        DegreeToDms(&v);
        EXPECT_NEAR(v, c.decimal, c.tolerance) << c.packed;
    }
}

TEST(Angles, GonPackedFormEqualsDecimalGon) {
    EXPECT_NEAR(gRadianToDms(-PI / 2), 100.0, 1e-12);
    EXPECT_NEAR(gRadianToDms(PI / 2), 100.0, 1e-12);
    EXPECT_NEAR(gRadianToDms(1.5 * PI), 300.0, 1e-10);
    for (double g : {100.255, -50.5, 0.0, 399.9999, 12.0001})
        EXPECT_NEAR(gDegreeToDms(g), g, 1e-12) << g;
}

TEST(Angles, AzimuthQuadrants) {
    struct {
        double dX, dY, expected;
    } cases[] = {
        {0, 0, 0},           {0.000009, -0.000009, 0},
        {-1, 0, PI},         {0, -1, 3 * PI / 2},
        {1, 0, 0},           {0, 1, PI / 2},
        {1, 1, PI / 4},      {-1, -1, 5 * PI / 4},
        {1, -1, 7 * PI / 4}, {3, 4, std::atan(4.0 / 3.0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Azimuth(c.dX, c.dY), c.expected, 1e-15) << c.dX << " " << c.dY;
    EXPECT_EQ(Square(-3.0), 9.0);
}

TEST(TextHelpers, BlankAndNumericStrings) {
    // -1 means blank and 0 not blank. The empty string counts as blank, a tab does not.
    EXPECT_EQ(IsSpaceString(""), -1);
    EXPECT_EQ(IsSpaceString("  \r\n "), -1);
    EXPECT_EQ(IsSpaceString("\t"), 0);
    EXPECT_EQ(IsSpaceString(" a "), 0);

    // A result of 1 speaks for the characters, not for a valid number: "1-2" and the empty string
    // pass, while an exponent, a comma or a leading space does not.
    struct {
        const char* text;
        int expected;
    } digits[] = {{"", 1},    {"-12.5", 1}, {"1-2", 1}, {"+3", 1},
                  {"1e5", 0}, {"12a", 0},   {" 1", 0},  {"1,5", 0}};
    for (const auto& d : digits) EXPECT_EQ(IsDigit(d.text), d.expected) << d.text;
}

TEST(TextHelpers, FormatSpace) {
    EXPECT_EQ(FormatSpace(0), "");
    EXPECT_EQ(FormatSpace(-3), "");
    EXPECT_EQ(FormatSpace(5), "     ");
    EXPECT_EQ(FormatSpace(300).size(), 300u);  // no fixed buffer
}

TEST(TextHelpers, DirectoryOfAFileName) {
    // Preset to show that a name without a folder returns 0 and leaves the output alone; otherwise
    // the folder comes back with its final slash.
    std::string dir = "unchanged";
    EXPECT_EQ(GetPathFromFileName("b.in2", dir), 0);
    EXPECT_EQ(dir, "unchanged");
    EXPECT_EQ(GetPathFromFileName("/data/a/b.in2", dir), 1);
    EXPECT_EQ(dir, "/data/a/");
    EXPECT_EQ(GetPathFromFileName("rel/net.IN2", dir), 1);
    EXPECT_EQ(dir, "rel/");

    std::string launched;
    GetLaunchedDir(launched);
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(launched + "test_vemodll"));
}

}  // namespace
