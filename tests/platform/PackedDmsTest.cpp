#include "platform/PackedDms.h"

#include <gtest/gtest.h>

#include <cmath>

// Minutes and seconds of a packed value are two digits each, below 60.
TEST(PackedDms, MinutesAndSecondsBelowSixty) {
    const struct {
        double dms;
        bool valid;
    } cases[] = {
        {111.7, false},         // seventy minutes
        {111.60, false},        // sixty minutes
        {111.5959, true},       // 111°59'59"
        {111.59599999, true},   // 59.9999", still below a minute
        {111.0060, false},      // sixty seconds
        {0.0060, false},        // sixty seconds, no degrees
        {0.0059, true},         // 59"
        {111.3, true},          // 111.2999…: 30', not 29'99"
        {0.1, true},            // 0.0999…: 10'
        {359.5959999, true},    // 359°59'59.999"
        {-111.7, false},        // the sign is the angle's: the digits decide
        {-111.5959, true},      // -111°59'59"
        {-0.0060, false},       // sixty seconds
        {-0.3, true},           // -30'
        {12.345678, true},      // 34'56.78"
        {12.3460, false},       // 34'60"
        {std::nan(""), false},  // no angle
        {HUGE_VAL, false},      // nor an infinite one
    };
    for (const auto& c : cases) EXPECT_EQ(vemo::IsPackedDms(c.dms), c.valid) << c.dms;
}
