// Points placed one after another each rest on the points placed before
// them: on a large network the small errors of every step add up along the
// way (a group marched across thousands of points bends and turns a little
// on the way to the known points it meets last). Once every point is placed
// in the frame of the known points, all of them are fixed together by least
// squares to all observations, which spreads what was carried along the way
// over the whole network.
#pragma once

#include <vector>

namespace vemo::approx {

// Moves every placed point that is not a known point to the least-squares
// fit of all directions (each station with an orientation of its own),
// distances and azimuths between placed points of the known points' frame.
// The observations in `suspect` (sorted), which disagreed with the others
// while the points were placed, start with no weight, and every observation
// is weighed by how well it fits as the fit goes, so that a blunder does not
// smear into the points around it. The coordinates stay as they were when
// the fit does not bring the observations closer.
void SmoothKnownFrame(const std::vector<int>& suspect);

}  // namespace vemo::approx
