/*
 * Gathers the rays that reach a point from placed points of its group, crosses them pair by pair
 * and puts the point at the crossing with the smallest estimated position error. Rays carry their
 * sigma along, so that precision as well as geometry decides between pairs. The record changes
 * only at the end, once some pair has crossed.
 */
#include "vemodll/ApproxRays.h"

#include <cmath>
#include <limits>
#include <vector>

#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxCondition.h"
#include "vemodll/ApproxRefine.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

struct Ray {
    int from;        // the placed point it starts at
    double bearing;  // radians, towards p
    double sigma;    // radians
};

double Sigma(int j) {
    return 1.0 / std::sqrt(ObservationWeight(j));
}

// Keeps a bearing from 0 to 2π within that range: 1.0 becomes 4.142, 4.0 becomes 0.858.
double Reverse(double bearing) {
    return bearing > PI ? bearing - PI : bearing + PI;
}

// Azimuths count only in the known frame, whose orientation they share.
std::vector<Ray> RaysTo(int p, int group) {
    const CPlaneRecord& r = Record();
    const bool knownFrame = group == 0;
    std::vector<Ray> rays;
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) {
        const int s = in.station[j];
        if (s == p || nPointStatus[s] != group) continue;
        double orientation = 0.0;
        if (r.m_cObsType[j] == 'A' && knownFrame)
            rays.push_back({s, r.m_dObs[j], Sigma(j)});
        else if (r.m_cObsType[j] == 'L' && StationOrientation(s, group, p, orientation))
            rays.push_back({s, r.m_dObs[j] + orientation, Sigma(j)});
    }
    // Azimuths observed at p are turned round, because a ray has to start at the placed point.
    for (int j = FirstObs(p); knownFrame && j < EndObs(p); ++j) {
        const int t = r.m_nTarget[j];
        if (r.m_cObsType[j] == 'A' && t != p && nPointStatus[t] == group)
            rays.push_back({t, Reverse(r.m_dObs[j]), Sigma(j)});
    }
    return rays;
}

// Where the two rays cross; false when they are parallel or cross behind
// either start.
bool Cross(const Ray& a, const Ray& b, PlanePoint& at) {
    const PlanePoint pa = PointAt(a.from), pb = PointAt(b.from);
    const double ux = std::cos(a.bearing), uy = std::sin(a.bearing);
    const double vx = std::cos(b.bearing), vy = std::sin(b.bearing);
    const double det = ux * vy - uy * vx;
    // det is the sine of the angle between the rays; the negated test turns away NaN too.
    if (!(std::fabs(det) > 1e-9)) return false;
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    // From (0, 0) at bearing 0 and (10, 10) at 3π/2, det is -1 and both lengths are 10: the rays
    // cross at (10, 0).
    const double along = (dx * vy - dy * vx) / det;   // metres from a
    const double alongB = (dx * uy - dy * ux) / det;  // metres from b
    if (!(along > 0.0) || !(alongB > 0.0)) return false;
    at = {pa.x + along * ux, pa.y + along * uy};
    return std::isfinite(at.x) && std::isfinite(at.y);
}

}  // namespace

bool PlaceOnTwoRays(int p, int group) {
    const std::vector<Ray> rays = RaysTo(p, group);
    using K = PositionLine::Kind;
    double best = std::numeric_limits<double>::infinity();
    PlanePoint chosen;
    for (size_t i = 0; i < rays.size(); ++i)
        for (size_t j = i + 1; j < rays.size(); ++j) {
            PlanePoint at;
            // Two rays from one point meet only at that point, which says nothing of p.
            if (rays[i].from == rays[j].from || !Cross(rays[i], rays[j], at)) continue;
            const double error =
                PositionError(at, {K::RayFrom, PointAt(rays[i].from), rays[i].sigma},
                              {K::RayFrom, PointAt(rays[j].from), rays[j].sigma});
            if (error < best) best = error, chosen = at;
        }
    // best stays infinite when no pair crossed, and p is then left untouched.
    return std::isfinite(best) && PutPoint(p, chosen);
}

}  // namespace vemo::approx
