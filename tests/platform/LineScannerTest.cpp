#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// Every numeral reads to the double strtod gives, bit for bit, and ends where
// strtod ends: short decimals, long ones, exponents, hexadecimal and forms
// with a bare point or sign.
TEST(LineScanner, NumbersReadAsStrtodReadsThem) {
    std::vector<std::string> texts = {"5.",
                                      ".5",
                                      "-.5",
                                      "+1.25",
                                      "-0",
                                      "-0.0",
                                      "0x10",
                                      "0x1p3",
                                      "1e5",
                                      "1.5e-3",
                                      "2.5E+2",
                                      "1.5e",
                                      "7x",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "9007199254740993",
                                      "1.2.3",
                                      "+-5",
                                      "00012.50"};
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 2 ? "-" : "";
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::string line = text + " rest";
        char* end = nullptr;
        const double expected = std::strtod(line.c_str(), &end);
        const size_t length = static_cast<size_t>(end - line.c_str());
        vemo::CLineScanner s(line);
        double value = 0;
        ASSERT_EQ(s.Double(value), length > 0) << text;
        if (length == 0) continue;
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
        std::string after;
        ASSERT_TRUE(s.Word(after)) << text;
        EXPECT_EQ(after, length == text.size() ? "rest" : text.substr(length)) << text;
    }
}

}  // namespace
