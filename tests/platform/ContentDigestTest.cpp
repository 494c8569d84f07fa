// The digest by which the editor tells whether a file still holds what it
// read or wrote: the same bytes give the same value however they arrive, and
// any one byte changed, the length changed, or the same bytes in another
// order give another.
#include "platform/ContentDigest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "tests/support/ScopedFolder.h"

namespace {

using vemo::CContentDigest;

std::uint64_t DigestOf(const std::string& bytes, size_t piece) {
    CContentDigest digest;
    for (size_t at = 0; at < bytes.size(); at += piece)
        digest.Add(std::string_view(bytes).substr(at, piece));
    return digest.Value();
}

std::string Text() {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "P" + std::to_string(i) + " 1234.5678 9876.5432\r\n";
    return text;
}

TEST(ContentDigest, TheSameBytesCutIntoAnyPiecesGiveOneValue) {
    const std::string text = Text();
    const std::uint64_t whole = DigestOf(text, text.size());
    for (size_t piece : {1, 3, 7, 8, 9, 64, 1000}) EXPECT_EQ(DigestOf(text, piece), whole) << piece;
}

TEST(ContentDigest, AnyOneByteChangedOrAddedGivesAnotherValue) {
    const std::string text = Text();
    const std::uint64_t whole = DigestOf(text, text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] ^= 0x20;
        ASSERT_NE(DigestOf(changed, changed.size()), whole) << at;
    }
    EXPECT_NE(DigestOf(text + '\0', text.size() + 1), whole);
    EXPECT_NE(DigestOf(text.substr(0, text.size() - 1), text.size()), whole);
    // Two lines swapped: the same bytes in another order.
    std::string swapped = text;
    const size_t first = text.find('\n') + 1, second = text.find('\n', first) + 1;
    swapped = text.substr(first, second - first) + text.substr(0, first) + text.substr(second);
    ASSERT_EQ(swapped.size(), text.size());
    EXPECT_NE(DigestOf(swapped, swapped.size()), whole);
}

TEST(ContentDigest, AFileGivesTheDigestOfItsBytesAndNothingWhenItIsGone) {
    const ScopedFolder folder;
    const std::string path = folder.File("net.IN2");
    std::ofstream(path, std::ios::binary) << Text();
    ASSERT_TRUE(vemo::DigestOfFile(path));
    EXPECT_EQ(*vemo::DigestOfFile(path), DigestOf(Text(), 5));
    errno = 0;
    EXPECT_FALSE(vemo::DigestOfFile(folder.File("none.IN2")));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
