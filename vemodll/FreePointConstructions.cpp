// Constructions for a point that is not yet placed, from its own directions
// and distances to placed points (free-point sweep) or from a triangle of the
// user's triangle file.
#include <cmath>

#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"
#include "vemodll/TriangleConstructions.h"

using namespace vemo::approx;

namespace {

// Clockwise angle at the station from the direction u to the direction v.
double DirectionAngle(int u, int v) {
    const double angle = Record().m_dObs[v] - Record().m_dObs[u];
    return angle < 0.0 ? angle + 2.0 * PI : angle;
}

}  // namespace

bool CalculateDirectionDistancePoint(int p, const std::vector<int>& directions,
                                     const std::vector<int>& distances) {
    const CPlaneRecord& r = Record();
    if (directions.size() < 2) return false;
    int u = -1, v = -1;
    for (size_t a = 0; a < directions.size() && u < 0; ++a)
        for (size_t b = 0; b < distances.size(); ++b)
            if (r.m_nTarget[distances[b]] == r.m_nTarget[directions[a]]) {
                u = static_cast<int>(a), v = static_cast<int>(b);
                break;
            }
    if (u < 0) return false;

    const int T0 = r.m_nTarget[directions[0]];
    const int oDir = directions[u == 0 ? 1 : u];
    const int O = r.m_nTarget[oDir];
    const double theta = DirectionAngle(directions[0], oDir);  // at p, T0 → O
    const double d = r.m_dObs[distances[v]];
    double atO, atT0;
    // The sine rule gives first the angle opposite the measured side.
    const bool ok = u == 0 ? CalculateSineRuleAngles(T0, O, theta, d, atO, atT0)
                           : CalculateSineRuleAngles(T0, O, theta, d, atT0, atO);
    if (!ok || PlaneDistance(PointAt(T0), PointAt(O)) < 1.0) return false;
    if (theta < PI) return CalculateForwardIntersection(O, T0, p, atO, atT0);
    return CalculateForwardIntersection(T0, O, p, atT0, atO);
}

bool CalculateResection(int p, const std::vector<int>& directions) {
    const CPlaneRecord& r = Record();
    if (directions.size() < 3) return false;
    const PlanePoint t0 = PointAt(r.m_nTarget[directions[0]]);
    const PlanePoint t1 = PointAt(r.m_nTarget[directions[1]]);
    const PlanePoint t2 = PointAt(r.m_nTarget[directions[2]]);
    const double tanAlpha = std::tan(r.m_dObs[directions[1]] - r.m_dObs[directions[0]]);
    const double tanBeta = std::tan(r.m_dObs[directions[2]] - r.m_dObs[directions[1]]);
    if (tanAlpha == 0.0 || tanBeta == 0.0) return false;
    const double cotAlpha = 1.0 / tanAlpha, cotBeta = 1.0 / tanBeta;
    const double A = (t1.y - t2.y) * cotBeta - (t0.y - t1.y) * cotAlpha - (t0.x - t2.x);
    const double B = (t1.x - t2.x) * cotBeta - (t0.x - t1.x) * cotAlpha + (t0.y - t2.y);
    if (std::fabs(A) <= 0.01 && std::fabs(B) <= 0.01) return false;  // on the danger circle
    // With t = A/B the tangent of the bearing T1 → p, the offset from T1 is
    // N/(1+t²) · (1, t); written without dividing by B so a bearing of ±90°
    // is no special case.
    const double k =
        ((B * cotBeta - A) * (t1.y - t2.y) - (B + A * cotBeta) * (t1.x - t2.x)) / (A * A + B * B);
    const PlanePoint q{t1.x + k * B, t1.y + k * A};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    return PutPoint(p, q);
}

bool CalculateThreeDistancePoint(int p, const std::vector<int>& points,
                                 const std::vector<double>& distances) {
    if (points.size() < 3 || distances.size() < 3) return false;
    const PlanePoint s0 = PointAt(points[0]), s1 = PointAt(points[1]), s2 = PointAt(points[2]);
    const double d0 = distances[0], d1 = distances[1], d2 = distances[2];
    // q0, q1: the two meeting points of the circles about s0 and s1; q2, q3
    // those about s1 and s2. The pair closest together is the point.
    PlanePoint q0, q1, q2, q3;
    if (!IntersectCircles(s1, s0, d1, d0, q0) || !IntersectCircles(s0, s1, d0, d1, q1) ||
        !IntersectCircles(s2, s1, d2, d1, q2) || !IntersectCircles(s1, s2, d1, d2, q3))
        return false;
    PlanePoint choice = q0;
    double best = PlaneDistance(q0, q2);
    if (PlaneDistance(q0, q3) < best) best = PlaneDistance(q0, q3);
    if (PlaneDistance(q1, q2) < best) {
        best = PlaneDistance(q1, q2);
        choice = q1;
    }
    if (PlaneDistance(q1, q3) < best) choice = q1;
    return PutPoint(p, choice);
}

bool CalculateTriangleStep(int A, int B, int P) {
    return CalculateDistanceIntersection(A, B, P, GetDistance(A, P), GetDistance(B, P));
}
