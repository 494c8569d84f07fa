// The slope-distance reduction of a total-station file (.SV): known points,
// stations with their instrument height and weather, directions, azimuths
// and slope distances, turned into the plane file "<net>.in2" and the
// levelling file "<net>.in1" beside it.
#pragma once

#include <string>
#include <vector>

#include "vemodll/Progress.h"

namespace vemo {

// Pressure factor from millibars to the millimetres of mercury the
// meteorological correction takes.
inline constexpr double kMillibarToMmHg = 0.7502438292445045;

// Converts the .SV file at svPath; returns the files to show (.in2, .in1),
// empty after a reported failure.
std::vector<std::string> ReduceSlopeDistances(Progress& progress, const std::string& svPath);

}  // namespace vemo
