// The user's approximate-coordinate file (.XY0) and triangle file (.net) as
// the approximate-coordinate computation reads them. Both are read whole
// before anything is used, so a malformed line changes nothing.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace vemo::approx {

struct ApproxLine {
    std::string name;  // upper case
    double x = 0.0;    // metres
    double y = 0.0;    // metres
};

// Point index of every name (the last point when names repeat).
using NameIndex = std::unordered_map<std::string, int>;
NameIndex IndexPointNames();

enum class FileRead { Ok, OpenFailed, LineError };

// Name, X and Y of every non-blank line; further words are ignored. On a
// line error, errorLine holds its 1-based number.
FileRead ReadApproxFile(const std::string& path, std::vector<ApproxLine>& lines, int& errorLine);

// Point indices of the three names of every non-blank line, kNoPoint for a name
// no point has.
FileRead ReadTriangleFile(const std::string& path, const NameIndex& names,
                          std::vector<std::array<int, 3>>& triangles, int& errorLine);

// Caption of the computation's messages.
inline constexpr const char* kApproxCaption = "近似坐标计算 VEMO-PLORIN";

// True for FileRead::Ok; otherwise shows why the file could not be read (it
// could not be opened, or the line errorLine cannot be read) and is false.
bool ReportFileRead(FileRead result, const std::string& path, int errorLine);

}  // namespace vemo::approx
