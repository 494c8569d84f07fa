// FormatFixedDecimals against the C library's "%.*f", the reference it must
// equal to the last character: halfway cases at every precision (the binary
// value exactly between two printed ones rounds to even), the values just
// either side of them, carries into a new integer digit, signs and zeros,
// subnormals, and the edge where it hands a value back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "platform/FixedDecimals.h"

using vemo::FormatFixedDecimals;

namespace {

std::string Printf(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The fast text, or "(handed back)" where it declines.
std::string Fast(double value, int decimals) {
    char text[vemo::kFixedDecimalsRoom];
    const char* end = FormatFixedDecimals(text, value, decimals);
    return end ? std::string(text, static_cast<size_t>(end - text)) : "(handed back)";
}

// Well inside the range the fast path takes (|value| · 10^decimals < 10^18).
bool Covered(double value, int decimals) {
    return std::fabs(value) * std::pow(10.0, decimals) < 9e17;
}

void ExpectLikePrintf(double value, int decimals) {
    EXPECT_EQ(Fast(value, decimals), Printf(value, decimals))
        << "%." << decimals << "f of " << Printf(value, 30);
}

}  // namespace

TEST(FixedDecimals, HalfwayValuesRoundToEvenAsPrintfDoes) {
    // odd / 2^(d+1) is exactly halfway between two d-decimal numbers.
    for (int d = 0; d <= 15; ++d) {
        const double unit = std::ldexp(1.0, -(d + 1));
        for (double whole : {0.0, 1.0, 2.0, 7.0, 123.0, 99999.0, 1048575.0}) {
            if (!Covered(whole, d)) continue;
            for (int odd = 1; odd < 64; odd += 2) {
                const double tie = whole + odd * unit;
                for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
                    ExpectLikePrintf(v, d);
                    ExpectLikePrintf(-v, d);
                }
            }
        }
    }
}

TEST(FixedDecimals, SignsZerosCarriesAndTinyValues) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            2.5,
                            0.125,
                            0.375,
                            -0.0004,
                            9.9995,
                            99.995,
                            0.045,
                            2.675,
                            4.35,
                            999.9999,
                            9999999.5,
                            0.1,
                            -123.456,
                            1e-300,
                            -1e-300,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min()};
    for (int d = 0; d <= 15; ++d)
        for (double v : cases)
            if (Covered(v, d)) ExpectLikePrintf(v, d);
}

// Values over every magnitude the reports print, with few or many binary
// digits (short ones are the likeliest to sit on a halfway point).
TEST(FixedDecimals, RandomValuesMatchPrintf) {
    std::mt19937_64 rng(20261217);
    std::uniform_int_distribution<int> exponent(-40, 60), decimals(0, 15), bits(1, 53);
    for (int n = 0; n < 200000; ++n) {
        const int b = bits(rng);
        const double mantissa = static_cast<double>(rng() >> (64 - b));
        const double v = std::ldexp(mantissa, exponent(rng) - b) * (n % 2 ? -1 : 1);
        const int d = decimals(rng);
        if (Covered(v, d)) ExpectLikePrintf(v, d);
    }
}

// Values whose scaled fraction lies a little either side of one half, and
// their neighbouring doubles, at magnitudes up to the edge where the double
// product is no longer used (2^52 once scaled) and beyond it.
TEST(FixedDecimals, ValuesNearHalfwayAtEveryMagnitudeMatchPrintf) {
    const double offsets[] = {0x1p-14, 0x1p-13, 0x1p-12, 0x1.1p-12, 0x1p-11, 0x1p-9};
    const double wholes[] = {0, 7, 123456, 0x1p30, 0x1p40 + 6, 0x1p51 + 3, 0x1p52 - 2, 0x1p52 + 8};
    for (int d = 0; d <= 15; ++d) {
        const double scale = std::pow(10.0, d);
        for (double whole : wholes)
            for (double offset : offsets)
                for (double sign : {-1.0, 1.0}) {
                    const double v = (whole + 0.5 + sign * offset) / scale;
                    if (!Covered(v, d)) continue;
                    ExpectLikePrintf(v, d);
                    ExpectLikePrintf(std::nextafter(v, 0.0), d);
                    ExpectLikePrintf(std::nextafter(v, 1e300), d);
                }
    }
}

// In a width: the C library's "%*.*f" whenever the number fits the width
// (and the width the room), handed back exactly where it does not.
TEST(FixedDecimals, InAWidthMatchesPrintfWhereTheNumberFits) {
    std::mt19937_64 rng(20261218);
    std::uniform_int_distribution<int> exponent(-12, 62), decimals(0, 15), bits(1, 53),
        width(0, 34);
    const double edges[] = {0.0, -0.0, 9.9995, 99.995, -9.5, 0.5, 999999.5, 1e17, -1e17, 0.125};
    for (int n = 0; n < 200000; ++n) {
        const int b = bits(rng), d = decimals(rng), w = width(rng);
        double v = n < 2000 ? edges[n % 10] * (1 + n / 10)
                            : std::ldexp(static_cast<double>(rng() >> (64 - b)), exponent(rng) - b);
        if (n % 2) v = -v;
        char expected[512];
        const int length = std::snprintf(expected, sizeof expected, "%*.*f", w, d, v);
        char text[vemo::kWidthRoom + 8];
        const bool written = vemo::FormatFixedDecimalsInWidth(text, w, v, d);
        const bool fits = length == w && w <= vemo::kWidthRoom && Fast(v, d) != "(handed back)";
        ASSERT_EQ(written, fits) << "%" << w << "." << d << "f of " << Printf(v, 30);
        if (written) {
            ASSERT_EQ(std::string(text, w), expected);
        }
    }
}

TEST(FixedDecimals, HandsBackWhatItDoesNotCover) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Fast(inf, 2), "(handed back)");
    EXPECT_EQ(Fast(-inf, 2), "(handed back)");
    EXPECT_EQ(Fast(std::nan(""), 2), "(handed back)");
    EXPECT_EQ(Fast(1.5, 16), "(handed back)");
    EXPECT_EQ(Fast(1.5, -1), "(handed back)");
    EXPECT_EQ(Fast(1e18, 0), "(handed back)");
    EXPECT_EQ(Fast(1e14, 4), "(handed back)");
    // Just inside the edge the digits are still exact.
    ExpectLikePrintf(std::nextafter(1e18, 0.0), 0);
    ExpectLikePrintf(-std::nextafter(1e18, 0.0), 0);
    ExpectLikePrintf(std::nextafter(1e3, 0.0), 15);
    ExpectLikePrintf(999999999999.99987, 6);
}
