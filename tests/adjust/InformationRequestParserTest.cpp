// Reading the request file: keywords in any case, pair lines with commas,
// point lists over several lines, and sections ended by keywords.
#include <gtest/gtest.h>

#include "vemowin/adjust/plane/InformationRequest.h"

namespace {

using Kind = CInformationSection::Kind;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

}  // namespace

// Traces one request through the parser. The bytes between C and D part the two names just as the
// ASCII comma in "a,b" does, and their literal is split because D is a hex digit that the escape
// would otherwise take in.
TEST(InformationRequestParser, SectionsInFileOrder) {
    const auto s = ParseInformationRequest({
        "  text before any keyword is ignored",
        "R_PRECISION",
        "a,b",
        "",
        "  C\xEF\xBC\x8C"
        "D  extra fields ignored  ",
        "Qxx_Matrix",
        "p1 p2  p3",
        "   ",
        "p4",
        "L_Constant",
        "l_constant",
        "r_precision",
        "e f",
        "single",
        "g h",
    });
    // Blank lines end neither the pair section nor the point list, and the repeated L_Constant
    // gives a second section instead of merging with the first.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].kind, Kind::kRelativePrecision);
    EXPECT_EQ(s[0].pairs, (Pairs{{"a", "b"}, {"C", "D"}}));
    EXPECT_EQ(s[1].kind, Kind::kCofactors);
    EXPECT_EQ(s[1].names, (Names{"p1", "p2", "p3", "p4"}));
    EXPECT_EQ(s[2].kind, Kind::kConstantTerms);
    EXPECT_EQ(s[3].kind, Kind::kConstantTerms);
    // A single-field line ends a pair section; the lines after it are outside.
    EXPECT_EQ(s[4].kind, Kind::kRelativePrecision);
    EXPECT_EQ(s[4].pairs, (Pairs{{"e", "f"}}));
}

TEST(InformationRequestParser, AnyKeywordEndsAPointList) {
    for (const char* keyword : {"R_Precision", "L_CONSTANT", "qxx_MATRIX"}) {
        const auto s = ParseInformationRequest({"qxx_matrix", "A B", keyword, "C D"});
        ASSERT_EQ(s.size(), 2u) << keyword;
        EXPECT_EQ(s[0].names, (Names{"A", "B"})) << keyword;
        // A constant-terms section holds neither pairs nor names, so there is nothing more to
        // check. After the other two keywords "C D" is one pair or two names.
        if (s[1].kind == Kind::kConstantTerms) continue;
        EXPECT_TRUE(s[1].pairs.size() == 1 || s[1].names.size() == 2) << keyword;
    }
}

TEST(InformationRequestParser, LongLinesAndOddBytesAreRead) {
    std::string names;
    for (int i = 0; i < 400; ++i) names += "P" + std::to_string(i) + " ";
    // The last line is a single field of odd bytes, so it adds neither a pair nor a third section.
    const auto s = ParseInformationRequest(
        {"qxx_matrix", names, "r_precision", std::string(300, 'X') + " Y", "\x01\xff\x80"});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].names.size(), 400u);
    ASSERT_EQ(s[1].pairs.size(), 1u);
    EXPECT_EQ(s[1].pairs[0].first.size(), 300u);
}
