// Local frames of the approximate-coordinate computation. Group 0 is the
// frame of the known points; a group k >= 1 is started from a point of group
// k - 1 when nothing more can be reached, grows in a frame of its own and is
// later carried into group k - 1 by a similarity transformation. When no
// point of the known frame reaches an unplaced one (known points that are
// only sighted), a group is started between two unplaced points instead and
// carried onto the known points it places in its own frame, once there are
// two of them. Where a group starts is chosen by the points' names, never by
// their order in the file.
#pragma once

#include <functional>
#include <vector>

#include "vemodll/ApproxState.h"

namespace vemo::approx {

// Whether a group's frame is turned like the known points' (group 0) or
// arbitrarily, to be turned by an observed azimuth if it ends up holding
// the whole network.
enum class GroupOrientation { Fixed, Arbitrary };
// Whether a group's lengths are true (group 0, a group started along a
// measured distance, or rescaled by one), or rest on a first side assumed
// 1000 m long until a distance measured inside the group rescales it.
enum class GroupScale { Measured, Assumed };

// A point of the frame below, placed in the group's frame as well.
struct GroupLink {
    int point;
    PlanePoint inGroup;  // metres, the group's frame
};

// Where a group starts: its first point i, and t at a measured distance d
// from it, or at an assumed one when d is 0.
struct GroupStart {
    int i = kNoPoint, t = kNoPoint;
    double d = 0.0;
    int shared = -1;        // unplaced points tied to both i and t
    int anchor = kNoPoint;  // i, where it is a point of the frame below
};

struct LocalGroup {
    int anchor = kNoPoint;  // point of group k - 1 it was started from; none for group 0
    GroupOrientation orientation = GroupOrientation::Fixed;
    GroupScale scale = GroupScale::Measured;
    int origin = kNoPoint;  // the first point; lengths are rescaled about it
    int second = kNoPoint;  // the other end of the first side, which turns the frame
    // Points of the frame below the group has placed (a group without an
    // anchor keeps them until it has two), or tried to link through in vain.
    std::vector<GroupLink> links;

    bool ScaleKnown() const { return scale == GroupScale::Measured; }
    bool HasLink(int p) const;
};

class CLocalGroups {
public:
    CLocalGroups() : m_groups(1) {}

    int Current() const { return static_cast<int>(m_groups.size()) - 1; }
    LocalGroup& Top() { return m_groups.back(); }
    const LocalGroup& Top() const { return m_groups.back(); }

    // True when p has coordinates in the known points' frame: it is in
    // group 0, or it anchors a group opened from there (and so on up).
    bool InKnownFrame(int p) const;
    // An unplaced point, or a point of the group below not yet linked.
    bool Placeable(int p) const;
    // Opens group k + 1 from a point of group k towards an unplaced point,
    // or else (k = 0) between two unplaced points; false when neither exists.
    // Points for which `waiting` is true (their place is known but for a
    // choice a local frame cannot make) are not started from or towards.
    // Groups nest nine deep at most: one opened inside nine others that
    // could not reach their frames is not going to.
    bool Open(const std::function<bool(int)>& waiting);
    // Where a group may be opened, best first (Open takes the first).
    std::vector<GroupStart> Starts(const std::function<bool(int)>& waiting) const;
    void OpenAt(const GroupStart& start);
    // Carries the current group into the one below with scale s about its
    // anchor and rotation r (radians); the anchor keeps its coordinates.
    void Merge(double s, double r);
    // The current group has placed `link`, a point of the frame below, at
    // `inGroup`. A group with an anchor merges with the similarity that
    // brings that position onto the link's coordinates; one without keeps
    // the link and merges by the least-squares similarity onto its links
    // once it has two. True when the group was carried into the one below;
    // misfit then tells (metres) how far the group's own lengths miss what
    // the frame below holds (none for a group of assumed scale, which takes
    // its scale from the links).
    bool Link(int link, PlanePoint inGroup, double& misfit);
    // Rescales the current group about its first point by ratio.
    void Rescale(double ratio);

private:
    bool MergeThroughLink(int link, PlanePoint inGroup, double& misfit);
    double MergeOntoLinks();
    // Carries the current group into the one below: p → to + s·R(r)·(p − from).
    void Carry(PlanePoint from, PlanePoint to, double s, double r);

    std::vector<LocalGroup> m_groups;  // grows as needed
};

}  // namespace vemo::approx
