// Text put where a raw control byte would do harm: a message box that quotes
// a stored value, or a line of the settings profile. A NUL is written \0,
// every other control byte (below 0x20, and 0x7F) and every byte that begins
// no valid UTF-8 character \xHH; a character of any other kind stands as it
// is, so Chinese text stays readable.
#pragma once

#include <string>
#include <string_view>

namespace vemo {

// text with its control bytes escaped; with escapeBackslash a backslash is
// written \\ too, so that UnescapeText gives text back exactly.
std::string EscapeText(std::string_view text, bool escapeBackslash);

// Undoes EscapeText(text, true): \\, \0 and \xHH become their bytes; a
// backslash that begins none of them stands as it is.
std::string UnescapeText(std::string_view text);

// True when EscapeText(text, false) would change text.
bool HoldsEscapedBytes(std::string_view text);

// A stored value as a message quotes it: escaped, and cut after
// maxCharacters characters (between two characters, never inside one) with
// "…" after the cut, so that a value of a megabyte makes a line, not a
// megabyte of message.
std::string MessageExcerpt(std::string_view text, size_t maxCharacters = 40);

}  // namespace vemo
