// The digital-level conversion: the levelling lines of DNA raw files (.mdt),
// each from its STARTPT to the last set-up's point, summed into one levelling
// observation file (.IN1) in the raw files' folder.
#pragma once

#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/RawFileBatch.h"

namespace vemo {

inline constexpr const char* kDnaCaption = "DNA文件格式转换";

// The output's file name: the name typed, with ".IN1" unless it ends so in
// any case.
std::string DnaOutputName(const std::string& typed);

// Converts the chosen files; returns the file to show, empty after a
// reported failure.
std::vector<std::string> ConvertDnaFiles(Progress& progress, const RawConvertRequest& request);

}  // namespace vemo
