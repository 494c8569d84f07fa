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
    ASSERT_TRUE(vemo::CLineScanner("1e400").Double(d));
    EXPECT_TRUE(std::isinf(d));
    float f = 0;
    ASSERT_TRUE(vemo::CLineScanner("1e39").Float(f));
    EXPECT_TRUE(std::isinf(f));
    ASSERT_TRUE(vemo::CLineScanner("123.4567").Double(d));
    EXPECT_EQ(d, 123.4567);
}

}  // namespace
