#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemowin/data/SplitString.h"

namespace {

using Fields = std::vector<std::string>;

TEST(SplitString, FieldsAtASeparator) {
    struct {
        std::string text;
        char sep;
        Fields expected;
    } cases[] = {
        {"   P1    L   0.0000 ", ' ', {"P1", "L", "0.0000"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"", ' ', {""}},
        {"   \r\n", ' ', {""}},
        {"P1\tL 1", ' ', {"P1\tL", "1"}},         // a tab joins two words
        {" x , y ,z\r\n", ',', {"x", "y", "z"}},  // fields trimmed of white space
        {"点1 S 100.0", ' ', {"点1", "S", "100.0"}},
        {"k1 L", ' ', {"k1", "L"}},  // no case change
    };
    for (const auto& c : cases) {
        Fields fields = {"stale"};
        EXPECT_EQ(SplitString(c.text, fields, c.sep), static_cast<int>(c.expected.size()))
            << c.text;
        EXPECT_EQ(fields, c.expected) << c.text;
    }
}

TEST(CountWords, BlankSeparatedRuns) {
    struct {
        std::string text;
        int expected;
    } cases[] = {
        {"a b c\r\n", 3},
        {"a\tb", 1},
        {"", 0},
        {" \r\n ", 0},
        {"\t", 1},
        {"  P1   L  1.0  ", 3},
        {std::string("a b\0c d", 7), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CountWords(c.text), c.expected) << c.text;
}

// The readers count a line's words and then take them apart: both must agree
// on every line, also where white space other than blanks stands inside a line
// or at its end.
TEST(CountWords, AgreesWithTheSplitOnEveryKindOfWhiteSpace) {
    const std::string texts[] = {
        "0 \v", ".\r\xd5",          "A\r10",  "A \r 10",   "a \t b", "a\v b", "a \f",
        "\v\v", "K2\t1 S 707.1068", " x\r\n", "a\tb\tc d",
    };
    for (const auto& text : texts) {
        Fields fields;
        EXPECT_EQ(CountWords(text), SplitString(text, fields, ' ')) << text;
    }
    EXPECT_EQ(CountWords("0 \v"), 1);
    EXPECT_EQ(CountWords("A\r10"), 1);
}

TEST(SplitString, EnormousLineHasNoLimit) {
    std::string line(200000, 'x');
    line += " y";
    Fields fields;
    EXPECT_EQ(SplitString(line, fields, ' '), 2);
    EXPECT_EQ(fields[0].size(), 200000u);
    EXPECT_EQ(CountWords(line), 2);
}

}  // namespace
