// Points placed one after another each rest on the points placed before
// them: on a large network the small errors of every step add up along the
// way (a front marched across thousands of points bends and turns a little
// on the way to the known points it meets last). The points of a frame are
// therefore fixed together by least squares to all observations between
// them, which spreads what was carried along the way over the whole frame:
// now and then while they are placed, and at the end.
#pragma once

#include <vector>

namespace vemo::approx {

struct SmoothOptions {
    int passes = 4;  // Gauss–Newton passes at most
    // How far a pass brings its equations' residual (squared): the first,
    // which takes out what the placing carried along, and the later ones,
    // which mend what linearising and weighing left.
    double firstReduction = 1e-4;
    double laterReduction = 1e-2;
};

// Moves every point of `frame` not `held` (per point) to the least-squares
// fit of all directions (each station with an orientation of its own),
// distances and (in the known points' frame) azimuths between points of the
// frame. Every observation is weighed by how well it fits, so that a blunder
// pulls no harder than a few sigmas' worth and does not smear into the
// points around it. The coordinates stay as they were when the fit does not
// bring the observations closer.
void SmoothFrame(int frame, const std::vector<char>& held, const SmoothOptions& options);

// The weighted square sum of what the observations between points of
// `frame` miss by, each station's directions taken about their mean: how
// well the coordinates as they stand fit the observations.
double FrameMisfit(int frame);

}  // namespace vemo::approx
