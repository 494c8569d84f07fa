/*
 * Converts Gauss-Krüger plane coordinates to latitude and longitude, and gives the meridian
 * convergence, all angles in radians. The ellipsoid and central meridian are read from the
 * settings on each call, so the arc coefficients passed in must have been computed under the same
 * settings as the conversion that uses them.
 */
#include "vemowin/data/GaussKruger.h"

#include <cmath>

#include "platform/Settings.h"
#include "vemodll/VemoDll.h"

namespace {

struct Ellipsoid {
    double a;    // semi-major axis, metres
    double b;    // semi-minor axis, metres
    double e2;   // first eccentricity squared
    double ep2;  // second eccentricity squared
};

Ellipsoid SettingsEllipsoid() {
    const auto& s = vemo::AppSettings();
    const double a = s.m_dLongHalfAxis, b = s.m_dShortHalfAxis;
    return {a, b, (a * a - b * b) / (a * a), (a * a - b * b) / (b * b)};
}

double CentralMeridian() {
    return DmsToRadian(vemo::AppSettings().m_dCenterLongitude);
}

}  // namespace

// The arc from the equator to latitude B is a0·B + a2·sin 2B + a4·sin 4B + a6·sin 6B + a8·sin 8B.
// The divisors 2 to 8 come from integrating the cosine terms, and the series is cut after e2 to
// the fourth power. Equal axes give a0 = a and zero for the rest.
void ComputeMeridianArcCoefficients(double& a0, double& a2, double& a4, double& a6, double& a8) {
    const Ellipsoid el = SettingsEllipsoid();
    const double e2 = el.e2, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    const double A = 1 + 0.75 * e2 + 0.703125 * e4 + 0.68359375 * e6 + 0.67291259765625 * e8;
    const double B = 0.75 * e2 + 0.9375 * e4 + 1.025390625 * e6 + 1.07666015625 * e8;
    const double C = 0.234375 * e4 + 0.41015625 * e6 + 0.538330078125 * e8;
    const double D = 0.068359375 * e6 + 0.15380859375 * e8;
    const double E = 0.01922607421875 * e8;
    const double m = el.a * (1 - e2);
    a0 = m * A;
    a2 = -m * B / 2;
    a4 = m * C / 4;
    a6 = -m * D / 6;
    a8 = m * E / 8;
}

double ComputeFootpointLatitude(double x, double a0, double a2, double a4, double a6, double a8) {
    double B = x / a0;
    // The fixed point converges by a factor of about e² per step; the bound
    // only stops a run on input that is not a number.
    for (int step = 0; step < 100; ++step) {
        const double next = (x - (a2 * std::sin(2 * B) + a4 * std::sin(4 * B) +
                                  a6 * std::sin(6 * B) + a8 * std::sin(8 * B))) /
                            a0;
        // The tolerance of 1e-12 radian is a few micrometres on the ground. NaN fails this
        // comparison at every step, so it is returned after the loop and the caller has to test
        // for it.
        if (std::fabs(next - B) < 1e-12) return next;
        B = next;
    }
    return B;
}

void GaussXYToBL(double x, double y, double& B, double& L, double a0, double a2, double a4,
                 double a6, double a8) {
    const Ellipsoid el = SettingsEllipsoid();
    // The footpoint is the point on the central meridian with arc length x, and the series below
    // are expanded there. y must therefore be counted from the central meridian, without a false
    // easting; y = 0 returns Bf and the central meridian itself.
    const double Bf = ComputeFootpointLatitude(x, a0, a2, a4, a6, a8);
    const double t = std::tan(Bf), t2 = t * t, t4 = t2 * t2;
    const double cosBf = std::cos(Bf);
    const double eta2 = el.ep2 * cosBf * cosBf;
    const double W = std::sqrt(1 - el.e2 * std::sin(Bf) * std::sin(Bf));
    const double N = el.a / W;
    const double M = el.a * (1 - el.e2) / (W * W * W);
    const double y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y4 * y, y6 = y4 * y2;
    const double N3 = N * N * N, N5 = N3 * N * N;
    // Latitude uses even powers of y and longitude odd ones, so points at y and −y share B and lie
    // symmetrically about the central meridian.
    B = Bf - t * y2 / (2 * M * N) + t * y4 * (5 + 3 * t2 + eta2 - 9 * eta2 * t2) / (24 * M * N3) -
        t * y6 * (61 + 90 * t2 + 45 * t4) / (720 * M * N5);
    L = CentralMeridian() + y / (N * cosBf) - y3 * (1 + 2 * t2 + eta2) / (6 * N3 * cosBf) +
        y5 * (5 + 28 * t2 + 24 * t4 + 6 * eta2 + 8 * eta2 * t2) / (120 * N5 * cosBf);
}

double ComputeMeridianConvergence(double B, double L) {
    const Ellipsoid el = SettingsEllipsoid();
    const double l = L - CentralMeridian();
    const double t = std::tan(B);
    const double cosB = std::cos(B), sinB = std::sin(B);
    const double eta2 = el.ep2 * cosB * cosB;
    const double l2 = l * l, cos2 = cosB * cosB;
    // The result is zero on the central meridian and the equator, and changes sign with l. For l =
    // 0.02 and B = 30° the leading term is 0.01, and the cubic correction raises it to about
    // 0.010001.
    return l * sinB * (1 + (l2 * cos2 / 3) * (1 + 3 * eta2 + 2 * eta2 * eta2)) +
           (l2 * l2 * l / 15) * sinB * cos2 * cos2 * (2 - t * t);
}
