// A constructed point rests on two or three observations; rounding and
// noise in them would be carried, and magnified, into every point built on
// it. Fixing the point by all its observations to points already placed
// keeps the errors of a long chain of constructions from growing by a factor
// per step.
#pragma once

#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

// Point p, constructed at `start`, fixed by least squares to its
// observations to points of the group: directions of placed stations (each
// oriented on its other placed targets), p's own directions (with an
// orientation of their own, when it has two or more) and, when the group's
// scale is known, distances. Returns `start` when these do not fix the point.
PlanePoint RefineWithGroup(int p, PlanePoint start, int group, bool scaleKnown);

// Weight 1 / sigma² of observation j, sigma in metres for a distance and in
// radians for a direction or an azimuth.
double ObservationWeight(int j);

}  // namespace vemo::approx
