#include "vemodll/ApproxCondition.h"

#include <cmath>
#include <limits>

namespace vemo::approx {
namespace {

struct Row {
    double x = 0.0, y = 0.0;  // derivative of the observation by p, per metre
};

// Derivative of the bearing from `from` to p (radians per metre).
Row BearingRow(PlanePoint from, PlanePoint p) {
    const double dx = p.x - from.x, dy = p.y - from.y;
    const double d2 = dx * dx + dy * dy;
    return {-dy / d2, dx / d2};
}

// A line of position as a row of unit weight: a distance's sigma is its
// length in radians, so its row is the unit vector divided by the length.
Row LineRow(PlanePoint p, PositionLine line) {
    if (line.kind == PositionLine::Kind::RayFrom) return BearingRow(line.from, p);
    const double dx = p.x - line.from.x, dy = p.y - line.from.y;
    const double d2 = dx * dx + dy * dy;
    return {dx / d2, dy / d2};
}

// sqrt(trace((AᵀA)⁻¹)) for the two rows a, b.
double ErrorOfRows(Row a, Row b) {
    const double n00 = a.x * a.x + b.x * b.x;
    const double n01 = a.x * a.y + b.x * b.y;
    const double n11 = a.y * a.y + b.y * b.y;
    const double det = n00 * n11 - n01 * n01;
    if (!(det > 1e-12 * (n00 + n11) * (n00 + n11)) || !std::isfinite(det))
        return std::numeric_limits<double>::infinity();
    return std::sqrt((n00 + n11) / det);
}

}  // namespace

double PositionError(PlanePoint p, PositionLine first, PositionLine second) {
    return ErrorOfRows(LineRow(p, first), LineRow(p, second));
}

double PositionErrorAngleAtPoint(PlanePoint p, PlanePoint a, PlanePoint b, PositionLine distance) {
    // The angle a–p–b is bearing(p→b) − bearing(p→a); moving p turns each
    // bearing the opposite way to moving its target.
    const Row toA = BearingRow(a, p), toB = BearingRow(b, p);
    return ErrorOfRows({toB.x - toA.x, toB.y - toA.y}, LineRow(p, distance));
}

}  // namespace vemo::approx
