/*
 * Turns text with control characters or broken UTF-8 into printable text and back.
 * PlainCharacterLength alone decides what stands as it is, so escaping, the check and the excerpt
 * agree. UnescapeText surely restores the original only if backslashes were doubled; otherwise a
 * literal \0 in the text would come back as a NUL byte.
 */
#include "platform/EscapedText.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Bytes of the character that starts at text[i] when it is one that stands as
// it is; 0 for a byte that is escaped.
size_t PlainCharacterLength(std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Tabs and line breaks fall under this too: a newline is written as \x0A.
    if (c < 0x20 || c == 0x7F) return 0;
    if (c < 0x80) return 1;
    const size_t n = Utf8SequenceLength(c);
    if (n == 0 || i + n > text.size() || !IsValidUtf8(text.substr(i, n))) return 0;
    return n;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string EscapeText(std::string_view text, bool escapeBackslash) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = PlainCharacterLength(text, i)) {
            if (escapeBackslash && text[i] == '\\') out += '\\';
            out.append(text, i, n);
            i += n;
            continue;
        }
        // Only one byte is taken, so the bytes after a broken lead byte are judged afresh: E4
        // followed by A gives \xE4A.
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        out += c == 0 ? std::string("\\0") : FormatText("\\x%02X", c);
    }
    return out;
}

std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        // Both backslashes are consumed, so the second cannot start an escape: \\x41 gives \x41,
        // not a backslash and A.
        if (rest.starts_with("\\\\")) {
            out += '\\';
            ++i;
        } else if (rest.starts_with("\\0")) {
            out += '\0';
            ++i;
        } else if (rest.size() >= 4 && rest.starts_with("\\x") && HexValue(rest[2]) >= 0 &&
                   HexValue(rest[3]) >= 0) {
            out += static_cast<char>(HexValue(rest[2]) * 16 + HexValue(rest[3]));
            i += 3;
        } else {
            // A backslash that starts no complete escape, such as a final \x4, is kept literally.
            out += text[i];
        }
    }
    return out;
}

bool HoldsEscapedBytes(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = PlainCharacterLength(text, i);
        if (n == 0) return true;
        i += n;
    }
    return false;
}

std::string MessageExcerpt(std::string_view text, size_t maxCharacters) {
    size_t end = 0;
    // An escaped byte counts as one character though it prints as up to four, and the minimum of 1
    // keeps the loop moving.
    for (size_t shown = 0; end < text.size() && shown < maxCharacters; ++shown)
        end += std::max<size_t>(PlainCharacterLength(text, end), 1);
    std::string excerpt = EscapeText(text.substr(0, end), false);
    if (end < text.size()) excerpt += "…";
    return excerpt;
}

}  // namespace vemo
