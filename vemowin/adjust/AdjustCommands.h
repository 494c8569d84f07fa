// The commands of the 平差 menu below the window: each chooses its input
// through the platform, computes, writes its result files and returns the
// path of the report to show — nullopt when it stopped (the user was told, or
// cancelled). The shell adds only the busy state and shows the report; tests
// call the same functions with a scripted platform.
#pragma once

#include <optional>
#include <string>

namespace vemo {
class Progress;
}

// Plane network: choose and read the .IN2, reduce the observations when the
// settings ask for it, compute approximate coordinates, adjust. The report
// "<net>.ou2".
std::optional<std::string> RunPlaneAdjustment(vemo::Progress& progress);
// Plane network for the analyses: choose and read the .IN2, reduce the
// observations when the settings ask for it, compute approximate coordinates
// (which say themselves why they failed). False when it stopped.
bool PreparePlaneAnalysis(vemo::Progress& progress);
// Variance components of a plane network's precision groups: the report
// "<net>.ouf" (also "XYZ.dat" and, after rescaling, "<net>f.in2").
std::optional<std::string> RunVarianceComponentEstimation(vemo::Progress& progress);
// Free plane network with the datum weights of its .XY0 file: the report
// "<net>.ou2".
std::optional<std::string> RunPlaneFreeAdjustment(vemo::Progress& progress);
// Levelling network with known heights: the report "<net>.ou1".
std::optional<std::string> RunLevelAdjustment(vemo::Progress& progress);
// Free levelling network with its datum weights: the report "<net>.ou1".
std::optional<std::string> RunLevelFreeAdjustment(vemo::Progress& progress);
// Break-through errors from the intermediate file the last plane adjustment
// of the current network left: the report "<net>.gto".
std::optional<std::string> RunBreakthroughError(vemo::Progress& progress);
