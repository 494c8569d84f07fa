#include <gtest/gtest.h>

#include <string>

#include "platform/Encoding.h"
#include "platform/EscapedText.h"

using namespace std::string_literals;

namespace {

TEST(EscapedText, ControlBytesAndBrokenUtf8AreWrittenOut) {
    struct {
        std::string text;
        std::string message;  // EscapeText(text, false)
    } cases[] = {
        {"/数据/测量 2024/", "/数据/测量 2024/"},
        {"a\0b"s, "a\\0b"},
        {"\x1B[31m", "\\x1B[31m"},
        {"CR\rLF\nTAB\tDEL\x7F", "CR\\x0DLF\\x0ATAB\\x09DEL\\x7F"},
        {"\xFF\xE6\xB5", "\\xFF\\xE6\\xB5"},  // a stray byte, a cut-off character
        {"C:\\work\\x41", "C:\\work\\x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(vemo::EscapeText(c.text, false), c.message);
        EXPECT_EQ(vemo::HoldsEscapedBytes(c.text), c.message != c.text);
        EXPECT_EQ(vemo::UnescapeText(vemo::EscapeText(c.text, true)), c.text);
    }
    EXPECT_EQ(vemo::EscapeText("a\\b\n", true), "a\\\\b\\x0A");
    // A backslash that begins no escape is taken as it stands.
    EXPECT_EQ(vemo::UnescapeText("C:\\data\\x4G\\"), "C:\\data\\x4G\\");
}

// However long the value, the message quotes a few dozen characters of it,
// cut between two characters.
TEST(EscapedText, MessageExcerptIsShortAndCutBetweenCharacters) {
    EXPECT_EQ(vemo::MessageExcerpt("abc"), "abc");
    EXPECT_EQ(vemo::MessageExcerpt(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(vemo::MessageExcerpt(std::string(1 << 20, 'x')), std::string(40, 'x') + "…");

    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "测";
    const std::string excerpt = vemo::MessageExcerpt(chinese, 5);
    EXPECT_EQ(excerpt, "测测测测测…");
    EXPECT_TRUE(vemo::IsValidUtf8(excerpt));

    // An escaped byte counts as one character.
    EXPECT_EQ(vemo::MessageExcerpt("\0\x1B"s + std::string(100, 'y'), 4), "\\0\\x1Byy…");
}

}  // namespace
