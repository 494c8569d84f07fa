// Points that two distances put on either side of a base side, or that a
// ray meets twice on a circle, with no other observation yet to tell which. The sweeps pass them
// over and remember them; when nothing else can be placed, the computation tries both sides and
// keeps the one the rest of the network agrees with.
#pragma once

#include <map>

#include "vemodll/ApproxGroups.h"
#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

struct MirrorChoice {
    int S, T, c;  // base side S–T and the point c at its distances from S and T
    // Or c on the ray from S, at `angle` (radians) clockwise from T, and on
    // the circle of `radius` (metres) about T.
    bool ray = false;
    double angle = 0.0, radius = 0.0;
};

class CMirrorChoices {
public:
    void Remember(const MirrorChoice& choice) { m_choices[choice.c] = choice; }
    void Forget(int c) { m_choices.erase(c); }
    // The first remembered choice whose base lies in the current group and
    // whose point is unplaced or (link) in the group below, not yet linked.
    bool FirstOpen(const CLocalGroups& groups, MirrorChoice& choice) const;
    void Clear() { m_choices.clear(); }

private:
    std::map<int, MirrorChoice> m_choices;  // by point
};

CMirrorChoices& MirrorChoices();

// The two positions of c at its measured distances from S and T: on the
// left and on the right of S → T; for a ray, the nearer and the farther
// from S. False when the circles do not meet, or the ray does not meet its
// circle twice ahead of S.
bool MirrorPositions(const MirrorChoice& choice, PlanePoint& left, PlanePoint& right);
// Where the ray from `from` on `bearing` (radians) meets the circle of
// `radius` (metres) about `centre` twice ahead of `from`: near and far.
bool RayMeetsCircleTwice(PlanePoint from, double bearing, PlanePoint centre, double radius,
                         PlanePoint& near, PlanePoint& far);

}  // namespace vemo::approx
