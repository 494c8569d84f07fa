// Whether approximate coordinates agree with the observations. A chain of
// constructions can go wrong without failing: a mirror solution, a nearly
// degenerate triangle that magnifies rounding, a group rescaled by a bad
// scale. Every point is checked against its observations to the points
// already placed before it is kept, and the whole network once more at the
// end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

// How far beyond its sigma an observation may disagree: Loose for the final
// check, which only catches coordinates gone plainly wrong.
enum class Tolerance { Construction, Final };

// True when point p, put at `at`, agrees with every observation that ties it
// to a point of the group (directions after orienting each station on its
// other placed targets; distances only when the group's scale is known).
bool AgreesWithGroup(int p, PlanePoint at, int group, bool scaleKnown);

// Orientation of station s (bearing of its zero direction, radians) from
// its targets placed in the group other than `skip`; false when it has none.
bool StationOrientation(int s, int group, int skip, double& orientation);

// Puts p into the group: its status, the points to look at again, and the
// orientations of the stations that observe it. Every point a sweep places
// joins through here.
void JoinGroup(int p, int group);
// Placed points moved, or left or entered a group otherwise than by
// JoinGroup (a run's start, a group opened, rescaled or merged, a try
// undone, the frame smoothed): orientations are worked out afresh.
void FrameChanged();
// A local group was opened from `anchor` (which keeps its place in the frame
// below) towards `other`: nothing placed moved.
void GroupOpened(int anchor, int other);
// The points of a local group, `carried`, were put into the group `below`
// (the anchor, if any, back at its place there): they join it as JoinGroup
// would join them, and the points of that group stay where they were.
void CarriedDown(const std::vector<int>& carried, int anchor, int below);
// Placed point p moved on its own from `from`: the orientations of p and of
// the stations observing it follow.
void PointMoved(int p, PlanePoint from);
// Counts the calls of FrameChanged: what was built on the frame before
// another call is to be built again.
uint64_t FrameEpoch();

// One observation whose coordinates disagree with it.
struct Disagreement {
    int observation;
    double excess;  // residual over its tolerance
    std::string text;
};
// The observations between placed points of one frame that disagree
// beyond the tolerance, worst first.
std::vector<Disagreement> FindDisagreements(Tolerance tolerance);

}  // namespace vemo::approx
