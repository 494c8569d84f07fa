// Plane constructions on bare coordinates (X grid north, Y east; bearings
// clockwise from +X). Each returns false instead of a coordinate that is not
// a number or that rests on a sentinel value, so a caller can leave the
// point unplaced.
#pragma once

namespace vemo::approx {

struct PlanePoint {
    double x = 0.0;  // metres, north
    double y = 0.0;  // metres, east
};

inline constexpr double kSecondsPerRadian = 206264.80624709636;

// An angle difference brought into (−π, π], radians.
double WrapAngle(double radians);
// Bearing from a to b, radians, atan2(ΔY, ΔX).
double Bearing(PlanePoint a, PlanePoint b);
double PlaneDistance(PlanePoint a, PlanePoint b);
// The point at the given distance (metres) from a along the bearing (radians).
PlanePoint PolarPoint(PlanePoint a, double bearing, double distance);

// P at distance dA from A and dB from B (metres), on the left of A → B.
// Fails for a distance that is not positive, coinciding centres or circles
// that do not meet (beyond rounding, which is taken as touching).
bool IntersectCircles(PlanePoint a, PlanePoint b, double dA, double dB, PlanePoint& p);

}  // namespace vemo::approx
