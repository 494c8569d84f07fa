// The raw-file conversion commands of the 工具 menu. Each returns the files
// to show in the editor, in order; empty on Cancel or after a reported
// failure.
#pragma once

#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertParams.h"
#include "vemowin/tools/convert/RawFileChoice.h"

namespace vemo {

// 格式转换: a .PG0 into "<output>.in2" and "<output>.in1".
std::vector<std::string> RunConvertFieldBook(Progress& progress, const CConvertParams& params);
// 高差转换: a .SZ0 into "<output>.in1".
std::vector<std::string> RunConvertFieldBookLevel(Progress& progress, const CConvertParams& params);
// 斜距化平: chooses a .SV file and reduces it.
std::vector<std::string> RunReduceSlope(Progress& progress);
// The DNA and GTS conversions of the files chosen in their dialogs.
std::vector<std::string> RunDnaConvert(Progress& progress, const CRawFileChoice& choice,
                                       const std::string& outputName, bool weightBySetups);
std::vector<std::string> RunGtsConvert(Progress& progress, const CRawFileChoice& choice,
                                       const std::string& outputName);

}  // namespace vemo
