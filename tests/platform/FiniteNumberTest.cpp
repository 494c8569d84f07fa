#include <gtest/gtest.h>

#include <cmath>

#include "platform/FiniteNumber.h"

namespace {

TEST(FiniteNumber, WholeTextMustBeOneFiniteNumber) {
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {" 12.5 ", true, 12.5}, {"-3e2", true, -300.0}, {"0", true, 0.0},    {"", false, 0},
        {"  ", false, 0},       {"1.2.3", false, 0},    {"12abc", false, 0}, {"abc", false, 0},
        {"inf", false, 0},      {"-nan", false, 0},     {"3e500", false, 0}, {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(vemo::ParseFiniteNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
    }
}

TEST(FiniteNumber, WholeNumbersWithinTheirRange) {
    long v = -1;
    EXPECT_TRUE(vemo::ParseWholeNumber(" 9600", 1, 115200, v));
    EXPECT_EQ(v, 9600);
    for (const char* bad : {"", "0", "115201", "12.5", "x", "99999999999999999999999"})
        EXPECT_FALSE(vemo::ParseWholeNumber(bad, 1, 115200, v)) << bad;
    EXPECT_TRUE(vemo::FiniteWithin(5.0, 0.0, 5.0));
    EXPECT_FALSE(vemo::FiniteWithin(5.1, 0.0, 5.0));
    EXPECT_FALSE(vemo::FiniteWithin(std::nan(""), -1e300, 1e300));
}

}  // namespace
