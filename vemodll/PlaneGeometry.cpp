#include "vemodll/PlaneGeometry.h"

#include <cmath>

#include "vemodll/VemoDll.h"

namespace vemo::approx {

double WrapAngle(double radians) {
    // fmod is exact: an angle within a turn comes back unchanged, and one
    // of more than one turn and less than two loses a turn exactly as by a
    // subtraction (Sterbenz: the difference of two doubles within a factor
    // of two of each other is exact). Only the rest, and a whole turn, whose
    // remainder keeps the angle's sign, need the call.
    const double kTurn = 2.0 * PI;
    const double size = std::fabs(radians);
    if (size > kTurn && size < 2.0 * kTurn)
        radians -= std::copysign(kTurn, radians);
    else if (!(size < kTurn))
        radians = std::fmod(radians, kTurn);
    if (radians > PI) radians -= 2.0 * PI;
    if (radians <= -PI) radians += 2.0 * PI;
    return radians;
}

double Bearing(PlanePoint a, PlanePoint b) {
    return std::atan2(b.y - a.y, b.x - a.x);
}

double PlaneDistance(PlanePoint a, PlanePoint b) {
    // Coordinate differences of a network are far from overflowing a square.
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

PlanePoint PolarPoint(PlanePoint a, double bearing, double distance) {
    return {a.x + distance * std::cos(bearing), a.y + distance * std::sin(bearing)};
}

bool IntersectCircles(PlanePoint a, PlanePoint b, double dA, double dB, PlanePoint& p) {
    if (!(dA > 0.0) || !(dB > 0.0) || !std::isfinite(dA) || !std::isfinite(dB)) return false;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double s = std::hypot(dx, dy);
    if (!(s > 0.0)) return false;
    const double f = (s * s + dA * dA - dB * dB) / (2.0 * s);  // along A → B
    double h2 = dA * dA - f * f;                               // squared offset to the left
    if (h2 < 0.0) {
        // Touching circles come out slightly negative from rounding alone.
        if (h2 < -1e-12 * (dA * dA + f * f)) return false;
        h2 = 0.0;
    }
    const double h = std::sqrt(h2);
    const PlanePoint q{a.x + (f * dx + h * dy) / s, a.y + (f * dy - h * dx) / s};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    p = q;
    return true;
}

}  // namespace vemo::approx
