// The approximate-coordinate computation from the points placed so far
// (known points, the user's approximate coordinates) outward.
#pragma once

#include <array>
#include <vector>

namespace vemo::approx {

// True when every point was placed in the known points' frame and agrees
// with the observations; otherwise shows why (the points left over, the
// observations the coordinates contradict, or a point whose mirror image
// fits the observations as well) and is false. triangles: those of the
// user's triangle file (none when there is no file).
// Shows how far it came (ApproxProgress.h), and stops with Cancelled.
bool BuildCoordinates(const std::vector<std::array<int, 3>>& triangles);

}  // namespace vemo::approx
