// The approximate-value file "<net>.xyh" that the observation reduction
// reads: the approximate coordinates of a plane network, with the
// approximate heights of the levelling file of the same network where there
// is one.
#pragma once

#include <optional>
#include <string>

namespace vemo {
class Progress;
}

// Chooses and reads the .IN2, computes the approximate coordinates, takes the
// heights from "<net>.in1" when it can, and writes "<net>.xyh" whole. Returns
// its path; nullopt after the user cancelled or was told why it stopped.
std::optional<std::string> RunMakeApproximateFile(vemo::Progress& progress);
