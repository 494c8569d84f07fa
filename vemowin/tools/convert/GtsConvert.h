// The total-station conversion: stations, targets and face-left/face-right
// readings of GTS raw files (.dat) turned into a plane observation file
// (.in2, directions and horizontal distances) and a levelling observation
// file (.in1, trigonometric height differences).
#pragma once

#include <string>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/tools/convert/RawFileBatch.h"

namespace vemo {

inline constexpr const char* kGtsCaption = "GTS文件格式转换";

// One reading of a target.
struct GtsObservation {
    double hz = 0.0;  // horizontal circle, packed D.MMSS
    double z = 0.0;   // zenith angle, packed D.MMSS
    double sd = 0.0;  // slope distance, metres
};

// One point sighted from the current station.
struct CGtsTarget {
    std::string name;
    double height = 0.0;  // metres
    std::vector<GtsObservation> observations;
};

// A target reduced from its readings.
struct GtsReduced {
    double direction = 0.0;      // decimal degrees in [0, 360)
    double verticalAngle = 0.0;  // decimal degrees, positive upwards
    double slope = 0.0;          // metres
};

// Averages the face-left and face-right readings of a target (false when it
// has none). Horizontal readings are averaged across 0°/360°.
bool ReduceGtsTarget(const CGtsTarget& target, GtsReduced& reduced);

// The files' base path: the output name up to the last '.' of its file name,
// in the folder.
std::string GtsOutputBase(const std::string& folder, const std::string& typed);

// Converts the chosen files; returns the files to show (.in2, .in1), empty
// after a reported failure.
std::vector<std::string> ConvertGtsFiles(Progress& progress, const RawConvertRequest& request);

}  // namespace vemo
