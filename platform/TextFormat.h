// printf-style formatting for the fixed-width text the suite writes. Widths
// and precisions of %s count the bytes the text takes in GB18030, so columns
// line up exactly as they do in the files on disk; every other conversion is
// the C library's own.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace vemo {

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);
// Appends what FormatTextV gives to out, for writers that gather their text
// in a buffer of their own; returns how many of the values it printed were
// not finite ("inf", "nan"), so that a writer never passes an overflowed
// result off as a number.
int AppendFormatTextV(std::string& out, const char* format, va_list args);
// How many values not finite the formatting has printed on this thread so
// far. A writer handed text it did not format reads a word "nan" or "inf"
// in it as a number only when this count moved since the text was begun:
// otherwise the word is a name (a point called NAN, 南), not an overflow.
unsigned long NonFiniteValuesFormatted();

// "文件'<path>'第<line>行数据格式错!": what a reader that has no message of
// its own says of a line it cannot take (such as CTextReader::BadLine).
std::string FileLineErrorText(const std::string& path, int line);

// Pads text with blanks to the given GB18030 width (left- or right-aligned);
// text already as wide is returned unchanged.
std::string PadRight(std::string_view text, int width);
std::string PadLeft(std::string_view text, int width);

// Blanks and CR/LF only (a tab is text): the library's notion of a blank line.
bool IsBlankLine(std::string_view text);

// Upper-cases ASCII letters only, so Chinese names stay as they stand.
std::string ToUpperAscii(std::string_view text);

// Removes blanks, tabs, CR and LF from both ends.
std::string Trim(std::string_view text);

// A line with its commas and full-width commas '，' turned into blanks, as
// the observation readers take it: line itself when it holds none, else the
// text put in scratch, whose room is reused from line to line.
std::string_view BlankCommas(std::string_view line, std::string& scratch);
// The same as a string of its own.
std::string CommasToBlanks(std::string_view text);

}  // namespace vemo
