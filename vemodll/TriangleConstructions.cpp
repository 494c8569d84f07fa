// Plane constructions that place one point from two points of the current
// frame and the angles and distances observed between them.
#include "vemodll/TriangleConstructions.h"

#include <cmath>
#include <utility>

#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"

using namespace vemo::approx;

namespace {

// An angle above π stands for its explement inside the triangle.
double FoldAngle(double angle) {
    return angle > PI ? 2.0 * PI - angle : angle;
}

// An arcsine argument above 1 comes from an inconsistent triangle; it still
// gives an angle (near 90°) so the point can be placed approximately.
double CappedSine(double v) {
    return v >= 1.0 ? 0.9999999999 : v;
}

}  // namespace

bool CalculateForwardIntersection(int A, int B, int P, double alpha, double beta) {
    PlanePoint p;
    return ForwardIntersect(PointAt(A), PointAt(B), alpha, beta, p) && PutPoint(P, p);
}

bool CalculateDistanceIntersection(int A, int B, int P, double dA, double dB) {
    PlanePoint p;
    return IntersectCircles(PointAt(A), PointAt(B), dA, dB, p) && PutPoint(P, p);
}

bool CalculatePolarPoint(int ref, int station, int P, double distance, double angle) {
    if (!(distance > 0.0) || !std::isfinite(distance)) return false;
    const PlanePoint s = PointAt(station);
    return PutPoint(P, PolarPoint(s, Bearing(s, PointAt(ref)) + angle, distance));
}

bool CalculateSineRuleAngle(int A, int B, double angle, double distance, double& third) {
    if (!(angle >= 0.0) || !(distance > 0.0)) return false;
    const double theta = FoldAngle(angle);
    const double v = CappedSine(PlaneDistance(PointAt(A), PointAt(B)) * std::sin(theta) / distance);
    third = PI - (theta + std::asin(v));
    return std::isfinite(third);
}

bool CalculateSineRuleAngles(int A, int B, double angle, double distance, double& first,
                             double& third) {
    const double side = PlaneDistance(PointAt(A), PointAt(B));
    if (!(angle >= 0.0) || !(distance > 0.0) || !(side > 0.0)) return false;
    const double theta = FoldAngle(angle);
    first = std::asin(CappedSine(distance * std::sin(theta) / side));
    third = PI - (theta + first);
    return std::isfinite(first) && std::isfinite(third);
}

bool CalculateTriangleIntersection(int S, int T, int P, const TriangleData& data) {
    // d[0], d[1]: the angles at A and B; d[2]: the angle at P.
    double d[3] = {data.angleAtS, data.angleAtT, data.angleAtP};
    int A = S, B = T;
    // P on the right of S → T is on the left of T → S.
    if ((d[0] > 0.0 && d[0] < PI) || d[1] > PI) {
        std::swap(A, B);
        std::swap(d[0], d[1]);
    }
    if ((d[0] < 0.0) + (d[1] < 0.0) + (d[2] < 0.0) > 1) return false;
    for (double& angle : d) angle = FoldAngle(angle);
    if (d[0] < 0.0)
        d[0] = PI - d[1] - d[2];
    else if (d[1] < 0.0)
        d[1] = PI - d[0] - d[2];
    else if (d[2] < 0.0)
        d[2] = PI - d[0] - d[1];
    const double misclosure = PI - (d[0] + d[1] + d[2]);
    d[0] += misclosure * 0.3333333333333333;
    d[1] += misclosure * 0.3333333333333333;
    return CalculateForwardIntersection(A, B, P, d[0], d[1]);
}

namespace {

// One observed angle at S or T with the side opposite it: the sine rule gives
// the other angle at the base S–T. angleAtS tells where the observed one is.
bool PlaceBySineRule(int S, int T, int P, double observed, double opposite, bool angleAtS) {
    double other;
    if (!CalculateSineRuleAngle(S, T, observed, opposite, other)) return false;
    const double atS = angleAtS ? observed : other;
    const double atT = angleAtS ? other : observed;
    // A clockwise angle below π at T (S → P) puts P left of S → T; at S (T → P)
    // it puts P right of S → T.
    const bool leftOfST = angleAtS ? observed > PI : observed < PI;
    if (leftOfST) return CalculateForwardIntersection(S, T, P, FoldAngle(atS), FoldAngle(atT));
    return CalculateForwardIntersection(T, S, P, FoldAngle(atT), FoldAngle(atS));
}

// The angle at P with one side to P.
bool PlaceByAngleAtP(int S, int T, int P, const TriangleData& d) {
    double first, third, atS, atT;
    if (d.distanceS > 0.0) {
        if (!CalculateSineRuleAngles(S, T, d.angleAtP, d.distanceS, first, third)) return false;
        atT = first, atS = third;
    } else {
        if (!CalculateSineRuleAngles(S, T, d.angleAtP, d.distanceT, first, third)) return false;
        atS = first, atT = third;
    }
    if (d.angleAtP < PI) return CalculateForwardIntersection(S, T, P, atS, atT);
    return CalculateForwardIntersection(T, S, P, atT, atS);
}

}  // namespace

bool CalculateTrianglePoint(int S, int T, int P, const TriangleData& d) {
    if (d.ByAzimuth()) {
        const bool fromS = d.tie == TriangleTie::AzimuthFromS;
        const double side = fromS ? d.distanceS : d.distanceT;
        if (!(side > 0.0)) return false;
        return PutPoint(P, PolarPoint(PointAt(fromS ? S : T), d.azimuth, side));
    }
    if (d.tie != TriangleTie::OneAngle) return false;
    if (d.angleAtS > 0.0 && d.distanceS > 0.0)
        return CalculatePolarPoint(T, S, P, d.distanceS, d.angleAtS);
    if (d.angleAtT > 0.0) {
        if (d.distanceT > 0.0) return CalculatePolarPoint(S, T, P, d.distanceT, d.angleAtT);
        return PlaceBySineRule(S, T, P, d.angleAtT, d.distanceS, false);
    }
    if (d.angleAtS > 0.0) return PlaceBySineRule(S, T, P, d.angleAtS, d.distanceT, true);
    if (d.angleAtP > 0.0) return PlaceByAngleAtP(S, T, P, d);
    return false;
}
