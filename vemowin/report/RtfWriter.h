// Writes a report document as RTF: plain ASCII, every other character as a
// Unicode escape, so the file reads the same whatever code page the reader
// assumes.
#pragma once

#include <string>

#include "vemowin/report/WordDocument.h"

namespace vemo {

std::string WriteRtf(const word::DocumentData& doc);

}  // namespace vemo
