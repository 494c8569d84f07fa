#include "vemodll/ApproxMirrors.h"

#include <cmath>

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

bool RayMeetsCircleTwice(PlanePoint from, double bearing, PlanePoint centre, double radius,
                         PlanePoint& near, PlanePoint& far) {
    // Along the ray, s² − 2·b·s + (D² − r²) = 0 with b the projection of
    // from → centre on the ray and D their distance: two roots ahead of
    // `from` when b > 0 and `from` lies outside the circle.
    const double ux = std::cos(bearing), uy = std::sin(bearing);
    const double dx = centre.x - from.x, dy = centre.y - from.y;
    const double b = ux * dx + uy * dy;
    const double outside = dx * dx + dy * dy - radius * radius;
    const double discriminant = b * b - outside;
    if (!(b > 0.0) || !(outside > 0.0) || !(discriminant > 0.0)) return false;
    const double half = std::sqrt(discriminant);
    near = PolarPoint(from, bearing, b - half);
    far = PolarPoint(from, bearing, b + half);
    return true;
}

bool MirrorPositions(const MirrorChoice& m, PlanePoint& left, PlanePoint& right) {
    if (m.ray)
        return RayMeetsCircleTwice(PointAt(m.S), Bearing(PointAt(m.S), PointAt(m.T)) + m.angle,
                                   PointAt(m.T), m.radius, left, right);
    const double dS = GetDistance(m.S, m.c), dT = GetDistance(m.T, m.c);
    return IntersectCircles(PointAt(m.S), PointAt(m.T), dS, dT, left) &&
           IntersectCircles(PointAt(m.T), PointAt(m.S), dT, dS, right);
}

}  // namespace vemo::approx
