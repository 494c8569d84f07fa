// printf's "%.Nf" of a double without the C library: the reports print most
// of their figures this way, a few hundred thousand per file.
#pragma once

namespace vemo {

// Room FormatFixedDecimals needs at out: sign, 18 integer digits, the point
// and 15 decimals.
inline constexpr int kFixedDecimalsRoom = 40;

// Writes at out the text printf("%.*f", decimals, value) gives in the C
// locale under the default rounding (the exact binary value rounded half to
// even, "-" whenever the sign bit is set) and returns its end; nullptr, and
// nothing written, for a value it leaves to another path: not finite, more
// than 15 decimals, or |value| · 10^decimals of 10^18 or more.
char* FormatFixedDecimals(char* out, double value, int decimals);

// Widths FormatFixedDecimalsInWidth takes, and the room it needs at out.
inline constexpr int kWidthRoom = 32;
// Writes at out the width bytes printf("%*.*f", width, decimals, value)
// gives when its number takes no more than width (blanks, then the number);
// false where it does not, or where FormatFixedDecimals hands back, or for a
// width above kWidthRoom. out needs room for kWidthRoom bytes.
bool FormatFixedDecimalsInWidth(char* out, int width, double value, int decimals);

}  // namespace vemo
