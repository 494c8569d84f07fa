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

// A line of position as a row of unit weight (divided by its sigma).
Row LineRow(PlanePoint p, PositionLine line) {
    if (line.kind == PositionLine::Kind::RayFrom) {
        const Row r = BearingRow(line.from, p);
        return {r.x / line.sigma, r.y / line.sigma};
    }
    const double dx = p.x - line.from.x, dy = p.y - line.from.y;
    const double d = std::hypot(dx, dy) * line.sigma;
    return {dx / d, dy / d};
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

double PositionErrorAngleAtPoint(PlanePoint p, PlanePoint a, PlanePoint b, double angleSigma,
                                 PositionLine distance) {
    // The angle a–p–b is bearing(p→b) − bearing(p→a); moving p turns each
    // bearing the opposite way to moving its target.
    const Row toA = BearingRow(a, p), toB = BearingRow(b, p);
    return ErrorOfRows({(toB.x - toA.x) / angleSigma, (toB.y - toA.y) / angleSigma},
                       LineRow(p, distance));
}

}  // namespace vemo::approx
