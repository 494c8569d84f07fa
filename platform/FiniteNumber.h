// The one rule by which every reader takes a number from text: a value is a
// number only when it is finite. "inf", "nan" and numerals beyond the range of
// a double (3e500) are not readings of any survey quantity; a reader that
// meets one reports a bad line, never computes with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vemo {

// value from the whole of text (blanks around it allowed, '.' as decimal
// point whatever the locale); false, leaving value alone, when text is empty,
// holds anything beside one number, or the number is not finite.
bool ParseFiniteNumber(std::string_view text, double& value);

// The same for a whole number within [lo, hi], written in decimal (an
// optional sign and digits; "010" is ten).
bool ParseWholeNumber(std::string_view text, long lo, long hi, long& value);

// The stricter rule for values the program stored itself (the settings
// profile): text is one plain decimal numeral (optional sign, digits with at
// most one '.', optional exponent) whose value a double holds. Hexadecimal,
// "inf", "nan", a value beyond the range of a double, and a numeral with a
// non-zero digit that comes out as 0 or as a subnormal (1e-400) are refused.
bool ParseDecimalNumber(std::string_view text, double& value);

// True when value is finite and lo <= value <= hi.
bool FiniteWithin(double value, double lo, double hi);

// True for what printf writes for a value that is not finite: "inf", "nan",
// "infinity", with or without a sign, in either case.
bool IsNonFiniteWord(std::string_view word);

// Where the first such word stands in text, npos when none does. A word here
// is a run of ASCII letters, digits and '_' not preceded by a backslash (an RTF
// control word), so "Information", "nano", "nan1" and "\info" are text.
size_t FindNonFiniteWord(std::string_view text);

}  // namespace vemo
