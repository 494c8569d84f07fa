#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/LineScanner.h"

namespace {

TEST(LineScanner, ReadsLikeScanf) {
    // A tab separates values here even though it joins words for the splitter.
    vemo::CLineScanner s("  P1\tl  -12.5e1 +3x 2.5");
    std::string word;
    char type = 0;
    double value = 0;
    int group = 0;
    float a = 0;
    ASSERT_TRUE(s.Word(word));
    EXPECT_EQ(word, "P1");
    ASSERT_TRUE(s.Char(type));
    EXPECT_EQ(type, 'l');
    ASSERT_TRUE(s.Double(value));
    EXPECT_EQ(value, -125.0);
    ASSERT_TRUE(s.Int(group));
    EXPECT_EQ(group, 3);       // an integer as far as it goes
    EXPECT_FALSE(s.Float(a));  // "x2.5" starts no number
    EXPECT_EQ(a, 0.0f);
}

TEST(LineScanner, EndsAndExtremes) {
    EXPECT_TRUE(vemo::CLineScanner(" \t\r\n").AtEnd());
    EXPECT_TRUE(vemo::CLineScanner(std::string("\0 1", 3)).AtEnd());  // a NUL ends the line

    struct {
        const char* text;
        int expected;
    } ints[] = {{"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"+7", 7}, {"-0", 0}};
    for (const auto& c : ints) {
        int v = 0;
        ASSERT_TRUE(vemo::CLineScanner(c.text).Int(v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    double d = 0;
    ASSERT_TRUE(vemo::CLineScanner("123.4567").Double(d));
    EXPECT_EQ(d, 123.4567);
    ASSERT_TRUE(vemo::CLineScanner("1e-400").Double(d));  // underflow is a tiny number
    EXPECT_EQ(d, 0.0);
}

// Numerals that are not finite are no reading: refused, the value left alone
// and the scanner still standing on them.
TEST(LineScanner, RefusesNumbersThatAreNotFinite) {
    for (const char* text :
         {"1e400", "-3e500", "inf", "-INF", "nan", "-nan", "infinity", "nan(1)"}) {
        vemo::CLineScanner s(text);
        double d = 7;
        EXPECT_FALSE(s.Double(d)) << text;
        EXPECT_EQ(d, 7) << text;
        std::string rest;
        ASSERT_TRUE(s.Word(rest)) << text;
        EXPECT_EQ(rest, text);
        float f = 7;
        EXPECT_FALSE(vemo::CLineScanner(text).Float(f)) << text;
    }
    float f = 7;
    EXPECT_FALSE(vemo::CLineScanner("1e39").Float(f));  // beyond float
}

}  // namespace
