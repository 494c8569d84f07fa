// Angles brought into (−π, π]: the result lies there and differs from the
// angle by whole turns, exactly as the C library's remainder leaves it, on
// both sides of one, two and many turns (where the reduction takes other
// ways) and at whole turns, whose remainder keeps the angle's sign.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vemodll/PlaneGeometry.h"
#include "vemodll/VemoDll.h"

using namespace vemo::approx;

namespace {

// The remainder of the angle by a turn, moved into (−π, π].
double ByLibraryRemainder(double radians) {
    const double turn = 2.0 * PI;
    double r = std::fmod(radians, turn);
    if (r > PI) r -= turn;
    if (r <= -PI) r += turn;
    return r;
}

TEST(WrapAngle, WholeTurnsOffByTheLibraryRemainder) {
    const double turn = 2.0 * PI;
    std::vector<double> angles = {0.0, -0.0, 1.0, -1.0, PI, -PI, 1e-300, 1e6, -1e6, 1e300};
    for (double base : {turn, 2.0 * turn, 3.0 * turn, 0.5 * turn, 1.5 * turn, 2.5 * turn})
        for (double sign : {-1.0, 1.0}) {
            const double a = sign * base;
            angles.insert(angles.end(), {a, std::nextafter(a, 0.0), std::nextafter(a, 2.0 * a),
                                         a + 0.25, a - 0.25});
        }
    for (double a : angles) {
        const double wrapped = WrapAngle(a);
        const double expected = ByLibraryRemainder(a);
        EXPECT_EQ(std::memcmp(&wrapped, &expected, sizeof wrapped), 0)
            << std::to_string(a) << " gives " << wrapped << ", not " << expected;
        EXPECT_GT(wrapped, -PI - 1e-15) << a;
        EXPECT_LE(wrapped, PI) << a;
        if (std::fabs(a) < 1e6) {
            EXPECT_NEAR(std::remainder(a - wrapped, turn), 0.0, 1e-9) << a;
        }
    }
}

}  // namespace
