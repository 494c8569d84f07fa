// Where a point may stand in two places that the observations placed so
// far fit alike, each place is tried in turn and the rest of the network
// placed on from it; a trial is given up as soon as its observations
// disagree more than another trial's (or than a bound that is raised only
// when every trial has run past it), so a wrong place costs the few points
// it takes for an observation to contradict it. The place the network
// agrees with is kept; when both do alike, the point is named. The trials
// nest: a point undecided inside a trial is tried the same way.
#pragma once

#include "vemodll/ApproxEnding.h"

namespace vemo::approx {

// Runs the placement to its end, trying every choice it leaves.
Ending SearchPlacement(CPlacement placement);

}  // namespace vemo::approx
