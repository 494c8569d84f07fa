#include "vemodll/ApproxLines.h"

#include <cmath>

#include "vemodll/VemoDll.h"

namespace vemo::approx {

bool CrossRays(PlanePoint a, double bearingA, PlanePoint b, double bearingB, PlanePoint& at) {
    const double ux = std::cos(bearingA), uy = std::sin(bearingA);
    const double vx = std::cos(bearingB), vy = std::sin(bearingB);
    const double det = ux * vy - uy * vx;
    if (!(std::fabs(det) > 1e-9)) return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double alongA = (dx * vy - dy * vx) / det;  // metres from a
    const double alongB = (dx * uy - dy * ux) / det;  // metres from b
    if (!(alongA > 0.0) || !(alongB > 0.0)) return false;
    at = {a.x + alongA * ux, a.y + alongA * uy};
    return std::isfinite(at.x) && std::isfinite(at.y);
}

int RayMeetsCircle(PlanePoint from, double bearing, PlanePoint centre, double radius, double slack,
                   PlanePoint places[2]) {
    // Along the ray, s² − 2·b·s + (D² − r²) = 0, with b the projection of
    // from → centre on the ray and D their distance.
    const double ux = std::cos(bearing), uy = std::sin(bearing);
    const double dx = centre.x - from.x, dy = centre.y - from.y;
    const double b = ux * dx + uy * dy;
    const double discriminant = b * b - (dx * dx + dy * dy - radius * radius);
    if (!(radius > 0.0) || !std::isfinite(discriminant)) return 0;
    if (discriminant < 0.0) {
        // The ray passes the circle at |ux·dy − uy·dx| from its centre.
        const double miss = std::fabs(ux * dy - uy * dx) - radius;
        if (!(miss <= slack) || !(b > 0.0)) return 0;
        places[0] = PolarPoint(from, bearing, b);
        return 1;
    }
    const double half = std::sqrt(discriminant);
    int count = 0;
    for (const double s : {b - half, b + half})
        if (s > 0.0 && (count == 0 || half > 0.0)) places[count++] = PolarPoint(from, bearing, s);
    return count;
}

int CirclesMeet(PlanePoint a, double rA, PlanePoint b, double rB, PlanePoint places[2]) {
    if (!IntersectCircles(a, b, rA, rB, places[0])) return 0;
    if (!IntersectCircles(b, a, rB, rA, places[1])) return 0;
    return 2;
}

int AngleAndDistance(PlanePoint a, PlanePoint b, double angle, double d, PlanePoint places[2]) {
    // In the triangle of the point P, A and B: the angle at P (folded into
    // the triangle) and the side P–A = d, opposite the angle at B.
    const double side = PlaneDistance(a, b);
    const double atP = std::fabs(WrapAngle(angle));
    if (!(side > 0.0) || !(d > 0.0) || !(atP > 0.0) || !(atP < PI)) return 0;
    // A triangle whose observations miss closing by their noise alone still
    // gives the place where the circle touches the angle's arc.
    double sine = d * std::sin(atP) / side;
    if (!(sine <= 1.001)) return 0;
    sine = std::min(sine, 1.0);
    const double toB = Bearing(a, b);
    int count = 0;
    for (const double atB : {std::asin(sine), PI - std::asin(sine)}) {
        const double atA = PI - atP - atB;
        if (!(atA > 0.0)) continue;
        for (const double turn : {atA, -atA}) {
            const PlanePoint p = PolarPoint(a, toB + turn, d);
            // The one whose angle is the observed one, not its mirror image.
            const double seen = WrapAngle(Bearing(p, b) - Bearing(p, a) - angle);
            if (!(std::fabs(seen) < 1e-3)) continue;
            if (count == 1 && PlaneDistance(places[0], p) < 1e-6) continue;
            if (count < 2) places[count++] = p;
        }
    }
    return count;
}

bool Resect(PlanePoint t0, PlanePoint t1, PlanePoint t2, double alpha, double beta,
            PlanePoint& at) {
    const double tanAlpha = std::tan(alpha), tanBeta = std::tan(beta);
    if (tanAlpha == 0.0 || tanBeta == 0.0) return false;
    const double cotAlpha = 1.0 / tanAlpha, cotBeta = 1.0 / tanBeta;
    const double A = (t1.y - t2.y) * cotBeta - (t0.y - t1.y) * cotAlpha - (t0.x - t2.x);
    const double B = (t1.x - t2.x) * cotBeta - (t0.x - t1.x) * cotAlpha + (t0.y - t2.y);
    if (std::fabs(A) <= 0.01 && std::fabs(B) <= 0.01) return false;  // on the danger circle
    // With t = A/B the tangent of the bearing T1 → P, the offset from T1 is
    // N/(1+t²) · (1, t); written without dividing by B so a bearing of ±90°
    // is no special case.
    const double k =
        ((B * cotBeta - A) * (t1.y - t2.y) - (B + A * cotBeta) * (t1.x - t2.x)) / (A * A + B * B);
    const PlanePoint q{t1.x + k * B, t1.y + k * A};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    at = q;
    return true;
}

}  // namespace vemo::approx
