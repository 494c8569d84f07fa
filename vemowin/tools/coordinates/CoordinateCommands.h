// The commands of the 坐标转换 menu that work on one input file: each chooses
// its file, shows it, converts or fits, writes its result and returns the
// path to show (nullopt on Cancel or failure, after the reason was shown).
#pragma once

#include <optional>
#include <string>

#include "vemodll/Progress.h"

namespace vemo {

std::optional<std::string> RunXyzToBlh(Progress& progress);
std::optional<std::string> RunBlhToXyz(Progress& progress);
std::optional<std::string> RunBlToXy(Progress& progress);
std::optional<std::string> RunXyToBl(Progress& progress);
std::optional<std::string> RunThreeParameterTransform(Progress& progress);
std::optional<std::string> RunHelmertTransform(Progress& progress);
std::optional<std::string> RunAffineTransform(Progress& progress);
std::optional<std::string> RunXyzToXyz(Progress& progress);

}  // namespace vemo
