#include "vemodll/ApproxMirrors.h"

#include "vemodll/ApproxState.h"

namespace vemo::approx {

CMirrorChoices& MirrorChoices() {
    static CMirrorChoices choices;
    return choices;
}

bool CMirrorChoices::FirstOpen(const CLocalGroups& groups, MirrorChoice& choice) const {
    const int group = groups.Current();
    for (const auto& [c, m] : m_choices) {
        if (nPointStatus[m.S] != group || nPointStatus[m.T] != group || !groups.Placeable(c))
            continue;
        choice = m;
        return true;
    }
    return false;
}

bool MirrorPositions(const MirrorChoice& m, PlanePoint& left, PlanePoint& right) {
    const double dS = GetDistance(m.S, m.c), dT = GetDistance(m.T, m.c);
    return IntersectCircles(PointAt(m.S), PointAt(m.T), dS, dT, left) &&
           IntersectCircles(PointAt(m.T), PointAt(m.S), dT, dS, right);
}

}  // namespace vemo::approx
