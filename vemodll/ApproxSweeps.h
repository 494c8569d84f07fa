// The sweeps of one pass of the approximate-coordinate computation. Each
// returns how many points it placed (a merge of local groups counts as one).
#pragma once

#include <array>
#include <vector>

#include "vemodll/ApproxGroups.h"

namespace vemo::approx {

// Places c, constructed at `built` in the current group's frame, after
// fixing it by its ties to the group and checking it against them; a point
// of the frame below links the group through it instead.
bool PlaceConstructed(CLocalGroups& groups, int c, PlanePoint built);
// From every station of the current group, along each base side to a target
// of the group, the neighbouring targets outside the group.
int StationSweep(CLocalGroups& groups);
// Frees what the station sweeps keep from visit to visit; at the end of a run.
void ForgetStations();
// Every unplaced point from its own directions and distances to the current
// group (and distances measured to it from the group). scaleKnown: the
// group's distances can be compared with measured ones.
int FreePointSweep(int group, bool scaleKnown);
// Triangles of the triangle file with two points in the current group.
int TriangleSweep(int group, bool scaleKnown, const std::vector<std::array<int, 3>>& triangles);

}  // namespace vemo::approx
