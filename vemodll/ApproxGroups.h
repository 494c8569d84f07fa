// Local frames of the approximate-coordinate computation. Group 0 is the
// frame of the known points; a group k >= 1 is started from a point of group
// k - 1 when nothing more can be reached, grows in a frame of its own and is
// later carried into group k - 1 by a similarity transformation.
#pragma once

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

struct LocalGroup {
    int anchor = kNoPoint;  // point of group k - 1 it was started from; none for group 0
    int link = kNoPoint;    // point of group k - 1 it has placed as well; none until found
    GroupOrientation orientation = GroupOrientation::Fixed;
    GroupScale scale = GroupScale::Measured;

    bool ScaleKnown() const { return scale == GroupScale::Measured; }
};

class CLocalGroups {
public:
    CLocalGroups() : m_groups(1) {}

    int Current() const { return static_cast<int>(m_groups.size()) - 1; }
    LocalGroup& Top() { return m_groups.back(); }
    const LocalGroup& Top() const { return m_groups.back(); }

    // Opens group k + 1 from a point of group k towards an unplaced point;
    // false when no such pair exists.
    bool Open();
    // Carries the current group into the one below with scale s about its
    // anchor and rotation r (radians); the anchor keeps its coordinates.
    void Merge(double s, double r);
    // Merges the current group with the similarity that brings the scratch
    // position of its link onto the link's coordinates; false when the
    // scratch position coincides with the anchor.
    bool MergeThroughLink(int link, int scratch);
    // Rescales the current group by a measured distance inside it, when there
    // is one.
    void RescaleByMeasuredDistance();

private:
    std::vector<LocalGroup> m_groups;  // grows as needed
};

}  // namespace vemo::approx
