// Radians → packed D.MMSS → degrees must give the angle back, and the packed
// value's minutes and seconds must be real minutes and seconds, for angles
// drawn at random and for angles crowding the whole seconds, minutes and
// degrees from both sides (where the rounding guards act).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "vemodll/VemoDll.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Minutes and seconds as the suite reads a packed value: the minute from the
// value printed to five decimals, the seconds from what is left.
void ReadPacked(double packed, double& units, double& minutes, double& seconds) {
    const double a = std::fabs(packed);
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", a);
    units = 0;
    int mm = 0;
    std::sscanf(text, "%lf", &units);
    units = std::floor(units);
    const char* point = std::strchr(text, '.');
    mm = (point[1] - '0') * 10 + (point[2] - '0');
    minutes = mm;
    seconds = (a - units - mm * 0.01) * 10000;
}

void CheckAngle(double degrees) {
    const double packed = RadianToDms(degrees * kPi / 180.0);
    ASSERT_NEAR(DmsToDegree(packed), degrees, 1e-9) << std::to_string(degrees);
    double units, minutes, seconds;
    ReadPacked(packed, units, minutes, seconds);
    ASSERT_GE(minutes, 0) << packed;
    ASSERT_LT(minutes, 60) << packed;
    // A value that rounds to a whole minute may leave a second a hair below
    // zero: at most a microsecond of arc (plus the rounding of this read),
    // far below the finest digit any file prints.
    ASSERT_GE(seconds, -2e-6) << std::to_string(packed);
    ASSERT_LT(seconds, 60) << std::to_string(packed);
}

TEST(PackedAngleProperty, UniformAngles) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> angle(-360.0, 360.0);
    for (int i = 0; i < 1000000; ++i) CheckAngle(angle(random));
}

TEST(PackedAngleProperty, AnglesBesideWholeSecondsMinutesAndDegrees) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> seconds(0, 360 * 3600 - 1);
    std::uniform_real_distribution<double> logOffset(-12.0, -3.0);  // 1e-12 … 1e-3 arc seconds
    for (int i = 0; i < 400000; ++i) {
        const int whole = seconds(random);
        // A whole second, minute or degree.
        const int step[] = {1, 60, 3600};
        const double boundary = whole / step[i % 3] * step[i % 3];
        const double offset = std::pow(10.0, logOffset(random));
        for (double sign : {-1.0, 1.0})
            for (double side : {-1.0, 1.0}) CheckAngle(sign * (boundary + side * offset) / 3600.0);
    }
}

// A packed value is read by the minute its printed digits show, also when the
// double lies a hair beside a whole minute or degree (file values with four
// to six decimals, and values just short of what five decimals round up).
TEST(PackedAngleProperty, PackedValuesBesideWholeMinutesReadAsPrinted) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> minutes(0, 360 * 60 - 1);
    std::uniform_real_distribution<double> logOffset(-17.0, -4.0);
    for (int i = 0; i < 200000; ++i) {
        const int whole = minutes(random);
        const double boundary = whole / 60 + (whole % 60) * 0.01;
        const double offset = std::pow(10.0, logOffset(random));
        for (double sign : {-1.0, 1.0})
            for (double side : {-1.0, 1.0}) {
                const double packed = sign * (boundary + side * offset);
                double units, mm, seconds;
                ReadPacked(packed, units, mm, seconds);
                const double degrees = units + mm / 60.0 + seconds / 3600.0;
                ASSERT_NEAR(DmsToDegree(packed), std::copysign(degrees, packed), 1e-9)
                    << std::to_string(packed);
            }
    }
}

TEST(PackedAngleProperty, GonJustBelowAWholeGon) {
    // 99.99999995 gon: 99 gon, 99 centesimal minutes, 99.9995 seconds.
    const double packed = gRadianToDms(99.99999995 * kPi / 200.0);
    EXPECT_NEAR(packed, 99.99999995, 1e-9);
    EXPECT_NEAR(gDmsToDegree(packed), 99.99999995, 1e-10);
}

}  // namespace
