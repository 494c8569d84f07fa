// Reading the words and numbers of one line of a small user-made file
// (approximate coordinates, triangles, reduction inputs) the way the C
// library's "%s" and "%lf" conversions read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vemodll/VemoDll.h"

namespace vemo {

// Words separated by blanks, tabs, CR or LF.
VEMODLL_API std::vector<std::string> ScanWords(std::string_view line);

// The longest numeric prefix of the word; false when the word does not begin
// with a number or the number is not finite.
VEMODLL_API bool ScanNumber(const std::string& word, double& value);

}  // namespace vemo
