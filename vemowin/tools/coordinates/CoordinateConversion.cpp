// The four point conversions of CCoordTransform, on the ellipsoid given by
// m_dSemiMajor and m_dInvFlattening.
#include <cmath>

#include "vemowin/tools/coordinates/CoordTransform.h"

namespace {

// Meridian arc series X(B) = a(1 − e²)·(A·B − (Bc/2)·sin 2B + (C/4)·sin 4B
// − (D/6)·sin 6B + (E/8)·sin 8B), in powers of e² up to e⁸.
struct MeridianArc {
    double m;  // a(1 − e²), metres
    double A, Bc, C, D, E;

    explicit MeridianArc(double a, double e2) : m(a * (1 - e2)) {
        const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
        A = 1 + 3.0 / 4 * e2 + 45.0 / 64 * e4 + 175.0 / 256 * e6 + 11025.0 / 16384 * e8;
        Bc = 3.0 / 4 * e2 + 15.0 / 16 * e4 + 525.0 / 512 * e6 + 2205.0 / 2048 * e8;
        C = 15.0 / 64 * e4 + 105.0 / 256 * e6 + 2205.0 / 4096 * e8;
        D = 35.0 / 512 * e6 + 315.0 / 2048 * e8;
        E = 315.0 / 16384 * e8;
    }
    // The periodic part S(B) of the arc, metres.
    double Periodic(double B) const {
        return m * (-Bc / 2 * std::sin(2 * B) + C / 4 * std::sin(4 * B) - D / 6 * std::sin(6 * B) +
                    E / 8 * std::sin(8 * B));
    }
    double Arc(double B) const { return m * A * B + Periodic(B); }
};

}  // namespace

void CCoordTransform::SetEllipsoidShape() {
    const double a = m_dSemiMajor;
    m_dSemiMinor = (1 - 1 / m_dInvFlattening) * a;
    const double ratio = m_dSemiMinor / a;
    m_dEccentricity = std::sqrt(1 - ratio * ratio);
}

int CCoordTransform::XYZToBLH() {
    SetEllipsoidShape();
    const double a = m_dSemiMajor, b = m_dSemiMinor;
    const double e2 = m_dEccentricity * m_dEccentricity;
    const double X = m_dCoordX, Y = m_dCoordY, Z = m_dCoordZ;
    const double p = std::sqrt(X * X + Y * Y);
    m_dLongitude = std::atan2(Y, X);
    if (p == 0.0) {
        // On the polar axis the latitude is a pole and the height is the
        // distance from it; the iteration below would divide by p = 0.
        m_dLatitude = (Z < 0 ? -0.5 : 0.5) * M_PI;
        m_dLongitude = 0.0;
        m_dEllHeight = std::fabs(Z) - b;
        return 1;
    }
    double H = std::sqrt(X * X + Y * Y + Z * Z) - std::sqrt(a * b);
    double B = std::atan((Z / p) / (1 - a * e2 / (a + H)));
    for (int pass = 0; pass < kMaxLatitudePasses; ++pass) {
        const double sinB = std::sin(B);
        const double N = a / std::sqrt(1 - e2 * sinB * sinB);
        // Near a pole p / cos B loses its digits; Z / sin B gives the same
        // height there without the cancellation.
        const double newH = std::fabs(B) < M_PI / 4 ? p / std::cos(B) - N : Z / sinB - N * (1 - e2);
        const double newB = std::atan((Z / p) / (1 - e2 * N / (N + newH)));
        const bool settled = std::fabs(newB - B) <= 1e-14 && std::fabs(newH - H) <= 0.0001;
        B = newB;
        H = newH;
        if (settled) {
            m_dLatitude = B;
            m_dEllHeight = H;
            return 1;
        }
    }
    return 0;
}

int CCoordTransform::BLHToXYZ() {
    SetEllipsoidShape();
    const double e2 = m_dEccentricity * m_dEccentricity;
    const double sinB = std::sin(m_dLatitude), cosB = std::cos(m_dLatitude);
    const double eSinB = m_dEccentricity * sinB;
    const double N = m_dSemiMajor / std::sqrt(1 - eSinB * eSinB);
    const double H = m_dEllHeight;
    m_dCoordX = (N + H) * cosB * std::cos(m_dLongitude);
    m_dCoordY = (N + H) * cosB * std::sin(m_dLongitude);
    m_dCoordZ = (N + H) * sinB - N * e2 * sinB;
    return 1;
}

namespace {

// The quantities both projection directions take at one latitude.
struct AtLatitude {
    double sinB, cosB, t, t2, t4;
    double eta2;  // e′²·cos²B
    double W;     // √(1 − e²·sin²B)
    double N;     // radius of curvature in the prime vertical, metres

    AtLatitude(double B, double a, double e2, double ep2)
        : sinB(std::sin(B)),
          cosB(std::cos(B)),
          t(std::tan(B)),
          t2(t * t),
          t4(t2 * t2),
          eta2(ep2 * cosB * cosB),
          W(std::sqrt(1 - e2 * sinB * sinB)),
          N(a / W) {}
};

}  // namespace

int CCoordTransform::BLToXY() {
    SetEllipsoidShape();
    const double a = m_dSemiMajor, b = m_dSemiMinor;
    const double e2 = m_dEccentricity * m_dEccentricity;
    const AtLatitude k(m_dLatitude, a, e2, a * a / (b * b) - 1);
    const double t = k.t, t2 = k.t2, t4 = k.t4, eta2 = k.eta2, eta4 = eta2 * eta2, N = k.N;
    const double m = (m_dLongitude - m_dCentralMeridian) * k.cosB;
    const double m2 = m * m, m3 = m2 * m, m4 = m2 * m2, m5 = m4 * m, m6 = m4 * m2;
    const MeridianArc arc(a, e2);
    m_dCoordX = arc.Arc(m_dLatitude) + N * t *
                                           (m2 / 2 + m4 / 24 * (5 - t2 + 9 * eta2 + 4 * eta4) +
                                            m6 / 720 * (61 - 58 * t2 + t4));
    m_dCoordY = N * (m + m3 / 6 * (1 - t2 + eta2) +
                     m5 / 120 * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * eta2 * t2));
    return 1;
}

int CCoordTransform::XYToBL() {
    SetEllipsoidShape();
    const double a = m_dSemiMajor, b = m_dSemiMinor;
    const double e2 = m_dEccentricity * m_dEccentricity;
    const MeridianArc arc(a, e2);
    const double x = m_dCoordX, y = m_dCoordY;
    double Bf = x / (arc.m * arc.A);
    bool settled = false;
    for (int pass = 0; pass < kMaxFootpointPasses && !settled; ++pass) {
        const double next = (x - arc.Periodic(Bf)) / (arc.m * arc.A);
        settled = std::fabs(next - Bf) <= 1e-11;
        Bf = next;
    }
    if (!settled) return 0;
    const AtLatitude k(Bf, a, e2, a * a / (b * b) - 1);
    const double t = k.t, t2 = k.t2, t4 = k.t4, eta2 = k.eta2, N = k.N, cosBf = k.cosB;
    const double M = a * (1 - e2) / (k.W * k.W * k.W);
    const double N3 = N * N * N, N5 = N3 * N * N;
    const double y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y4 * y, y6 = y4 * y2;
    m_dLatitude = Bf - t * y2 / (2 * M * N) +
                  t * y4 * (5 + 3 * t2 + eta2 - 9 * eta2 * t2) / (24 * M * N3) -
                  t * y6 * (61 + 90 * t2 + 45 * t4) / (720 * M * N5);
    m_dLongitude = m_dCentralMeridian + y / (N * cosBf) -
                   y3 * (1 + 2 * t2 + eta2) / (6 * N3 * cosBf) +
                   y5 * (5 + 28 * t2 + 24 * t4 + 6 * eta2 + 8 * eta2 * t2) / (120 * N5 * cosBf);
    return 1;
}
