/*
 * Checks the number parsers with tables of texts, and the range test with a few values. The two
 * parsers that yield a double share one signature, so a single helper runs the rows of either; the
 * whole-number parser takes limits as well and is checked directly. The tables differ mainly at
 * the edges: hexadecimal forms, overflow, underflow and stray characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/FiniteNumber.h"

namespace {

// For a refused text, value is not looked at, and the rows put 0 there.
struct Reading {
    const char* text;
    bool ok;
    double value;
};

// Each text is read by parse as the row says; a refused one leaves the value
// alone.
void ExpectReadings(bool (*parse)(std::string_view, double&), std::initializer_list<Reading> rows) {
    for (const Reading& r : rows) {
        // No row expects -1, so a value still at -1 shows that the parser wrote nothing. A row
        // expecting -1 could not tell a reading from an untouched value.
        double v = -1;
        EXPECT_EQ(parse(r.text, v), r.ok) << r.text;
        EXPECT_EQ(v, r.ok ? r.value : -1) << r.text;
    }
}

TEST(FiniteNumber, WholeTextMustBeOneFiniteNumber) {
    // Blanks around a number are accepted, but blanks alone or between two numbers are not. 3e500
    // is well formed yet beyond the largest double, about 1.8e308, so it is refused rather than
    // read as infinity.
    ExpectReadings(vemo::ParseFiniteNumber, {
                                                {" 12.5 ", true, 12.5},
                                                {"-3e2", true, -300.0},
                                                {"0", true, 0.0},
                                                {"", false, 0},
                                                {"  ", false, 0},
                                                {"1.2.3", false, 0},
                                                {"12abc", false, 0},
                                                {"abc", false, 0},
                                                {"inf", false, 0},
                                                {"-nan", false, 0},
                                                {"3e500", false, 0},
                                                {"1 2", false, 0},
                                            });
}

TEST(FiniteNumber, WholeNumbersWithinTheirRange) {
    long v = -1;
    EXPECT_TRUE(vemo::ParseWholeNumber(" 9600", 1, 115200, v));
    EXPECT_EQ(v, 9600);
    // A leading zero does not mean octal: +010 is 10, not 8.
    EXPECT_TRUE(vemo::ParseWholeNumber("+010", 1, 115200, v));
    EXPECT_EQ(v, 10);
    // 0 and 115201 lie just outside the limits 1 and 115200, and the long row of nines does not
    // fit in a long. A leading space is accepted above, but a vertical tab is not.
    for (const char* bad :
         {"", "0", "115201", "12.5", "x", "99999999999999999999999", "0x10", "\v5", "+-5", "1e3"})
        EXPECT_FALSE(vemo::ParseWholeNumber(bad, 1, 115200, v)) << bad;
    // The limits themselves are within the range. NaN compares false with every number, so it must
    // be refused even between very wide limits.
    EXPECT_TRUE(vemo::FiniteWithin(5.0, 0.0, 5.0));
    EXPECT_FALSE(vemo::FiniteWithin(5.1, 0.0, 5.0));
    EXPECT_FALSE(vemo::FiniteWithin(std::nan(""), -1e300, 1e300));
}

// Values the program stored itself are plain decimal numerals that a double
// holds; anything else is refused rather than read as some other number.
TEST(FiniteNumber, DecimalNumbersAreDecimalAndRepresentable) {
    // What counts is the value, not the size of the exponent: 0.000e-999 is exactly zero and is
    // read, while 1e-400 would become zero only by rounding and is refused. 0x10 must not come out
    // as 16, nor 1,5 as 1.
    ExpectReadings(
        vemo::ParseDecimalNumber,
        {
            {" 12.5 ", true, 12.5},
            {"+2.5", true, 2.5},
            {"010", true, 10.0},
            {"-.5", true, -0.5},
            {"5.", true, 5.0},
            {"1E3", true, 1000.0},
            {"2.2250738585072014e-308", true, 2.2250738585072014e-308},  // the least normal
            {"0.000e-999", true, 0.0},
            {"1.7976931348623157e308", true, 1.7976931348623157e308},
            {"0x10", false, 0},
            {"0x1p3", false, 0},
            {"1e-400", false, 0},
            {"-1e-400", false, 0},
            {"4.9e-324", false, 0},  // a subnormal
            {"1e-310", false, 0},
            {"1e309", false, 0},
            {"inf", false, 0},
            {"nan", false, 0},
            {"infinity", false, 0},
            {".", false, 0},
            {"e5", false, 0},
            {"1e", false, 0},
            {"1e+", false, 0},
            {"+", false, 0},
            {"1,5", false, 0},
            {"\v1", false, 0},
            {"", false, 0},
        });
}

}  // namespace
