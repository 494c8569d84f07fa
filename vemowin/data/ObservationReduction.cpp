/*
 * Corrects observed directions (type 'L', radians) and distances (type 'S') for eccentric marks
 * and for the step from the ground to the projection plane. Both entry points walk a station's
 * observation range in the record, take sides, azimuths and heights from points, and write only to
 * obs. Both stop at the first warning, when obs may already be partly corrected, so a copy that
 * drew a warning must not be used. ReduceStation reads the ellipsoid and the project height from
 * the settings on every call.
 */
#include "vemowin/data/ObservationReduction.h"

#include <cctype>
#include <cmath>

#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/GaussKruger.h"

namespace {

constexpr double kRho = 206265.0;                         // arc seconds per radian
constexpr double kSecondToRadian = 4.848132257047972e-6;  // its inverse, as the corrections use it

// A distance with an a-priori error of 0.01 cm or less is a fixed side.
bool IsReducedDistance(const CRead& r, int j, double value) {
    return value > 0.0 && r.m_dSigma[j] > 0.01;
}

std::string SamePositionWarning(const CRead& r, int i, int k) {
    return vemo::FormatText("概算用文件中点%s与点%s的坐标相同!", r.m_strNames[i].c_str(),
                            r.m_strNames[k].c_str());
}

// Centring of observation j over the side of length D whose azimuth from the
// eccentric mark makes the angle phi with the direction to the reference.
std::string CentreObservation(const CRead& r, int j, double D, double phi, double e, double theta,
                              int from, int to, std::vector<double>& obs) {
    if (r.m_cObsType[j] == 'L') {
        if (!(D > 0.0)) return SamePositionWarning(r, from, to);
        // Sine rule in the triangle of mark, centre and far point. With e = 0.05 m, D = 1000 m and
        // phi + theta = 90°, v is 0.00005, about 10.3 arc seconds.
        const double v = e * std::sin(phi + theta) / D;
        // Written as a negated comparison so that a NaN also ends in the warning instead of
        // reaching asin.
        if (!(std::fabs(v) <= 1.0))
            return vemo::FormatText("归心元素错:点%s的偏心距大于它到点%s的距离!",
                                    r.m_strNames[from].c_str(), r.m_strNames[to].c_str());
        obs[j] += std::asin(v);
    } else if (r.m_cObsType[j] == 'S' && IsReducedDistance(r, j, obs[j])) {
        const double S = obs[j];
        // Cosine rule with phi + theta as the angle between S and e: at 0°, 1000 m and 0.05 m give
        // 999.95 m.
        obs[j] = std::sqrt(S * S + e * e - 2.0 * e * S * std::cos(phi + theta));
    }
    return {};
}

}  // namespace

std::string ApplyCentring(const CRead& r, const std::vector<CReductionPoint>& points,
                          const CCentringLine& line, std::vector<double>& obs) {
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line.kind)));
    if (kind != 'C' && kind != 'T') return {};
    const int P = line.point;
    const CReductionPoint& p = points[P];
    const double e = static_cast<double>(line.e * 0.01f);  // metres
    const double theta = DmsToRadian(line.theta);
    const double toReference =
        Azimuth(points[line.reference].x - p.x, points[line.reference].y - p.y);
    for (int i = 0; i < r.m_nPoint; ++i) {
        // Kind 'C' touches only the block of station P; kind 'T' has to scan every station, as any
        // of them may have aimed at P.
        if (!r.IsStation(i) || (kind == 'C' && i != P)) continue;
        for (int j = r.m_nFirstObs[i]; j <= r.m_nLastObs[i]; ++j) {
            const int k = r.m_nTarget[j];
            if (kind == 'T' && k != P) continue;
            const int other = kind == 'C' ? k : i;  // the far end seen from the eccentric mark
            const double dx = points[other].x - p.x, dy = points[other].y - p.y;
            double phi = Azimuth(dx, dy) - toReference;
            if (phi < 0.0) phi += 2.0 * PI;
            std::string warning =
                CentreObservation(r, j, std::hypot(dx, dy), phi, e, theta, P, other, obs);
            if (!warning.empty()) return warning;
        }
    }
    return {};
}

namespace {

struct Ellipsoid {
    double e2, ep2, c;  // first and second eccentricity squared; polar radius of curvature a²/b
};

// Equal half axes give e2 = ep2 = 0 and c = a, which makes d2, d3 and the second part of d4 vanish
// in ReduceStation.
Ellipsoid SettingsEllipsoid() {
    const auto& s = vemo::AppSettings();
    const double a = s.m_dLongHalfAxis, b = s.m_dShortHalfAxis;
    return {1.0 - b * b / (a * a), a * a / (b * b) - 1.0, a * a / b};
}

// Radii of curvature at one end of a line: prime vertical N, meridian M, and
// the normal section in the line's geodetic azimuth A.
struct Radii {
    double N, M, R;
};

Radii RadiiAt(const Ellipsoid& el, double B, double A) {
    const double V = std::sqrt(1.0 + el.ep2 * std::cos(B) * std::cos(B));
    const double N = el.c / V, M = el.c / (V * V * V);
    const double sinA = std::sin(A), cosA = std::cos(A);
    // Euler's formula: R equals M along the meridian (A = 0) and N at right angles to it.
    return {N, M, N / (sinA * sinA + (N / M) * cosA * cosA)};
}

}  // namespace

std::string ReduceStation(const CRead& r, const std::vector<CReductionPoint>& points, int i,
                          std::vector<double>& obs) {
    if (!r.IsStation(i)) return {};
    const Ellipsoid el = SettingsEllipsoid();
    const double H0 = vemo::AppSettings().m_dProjectHeight;
    const CReductionPoint& pi = points[i];
    const double gamma = ComputeMeridianConvergence(pi.B, pi.L);
    for (int j = r.m_nFirstObs[i]; j <= r.m_nLastObs[i]; ++j) {
        const char type = r.m_cObsType[j];
        // Other types and fixed sides keep their values.
        if (type != 'L' && !(type == 'S' && IsReducedDistance(r, j, obs[j]))) continue;
        const int k = r.m_nTarget[j];
        const CReductionPoint& pk = points[k];
        const double dx = pk.x - pi.x, dy = pk.y - pi.y, D = std::hypot(dx, dy);
        // The convergence turns the grid azimuth into the geodetic one that the radii and d1 to d3
        // need.
        const double A = Azimuth(dx, dy) + gamma;
        const Radii ri = RadiiAt(el, pi.B, A), rk = RadiiAt(el, pk.B, A);
        const double RA = (ri.R + rk.R) / 2.0;
        const double Rm = (std::sqrt(ri.M * ri.N) + std::sqrt(rk.M * rk.N)) / 2.0;
        const double Bm = (pi.B + pk.B) / 2.0, ym = (pi.y + pk.y) / 2.0;
        if (type == 'S') {
            const double S = obs[j];
            const double Hm = (pi.H + pi.zeta + pk.H + pk.zeta) / 2.0 - H0;
            // The height term dominates: Hm = 637 m and RA = 6370 km shorten 1 km by 0.1 m, while
            // the chord-to-arc term adds about a micrometre.
            const double S0 = S * (1.0 - Hm / RA + S * S / (24.0 * RA * RA));
            // The scale grows with the distance from the central meridian: ym = 100 km lengthens 1
            // km by about 12 cm.
            obs[j] = S0 * (1.0 + ym * ym / (2.0 * RA * RA) + dy * dy / (24.0 * RA * RA) +
                           std::pow(ym, 4) / (24.0 * std::pow(RA, 4)));
            continue;
        }
        // Only directions need this check, since the distance branch above never divides by D.
        if (!(D > 0.0)) return SamePositionWarning(r, i, k);
        const double dh = (pk.H + pk.s) - (pi.H + pi.s);
        // No kRho here, unlike d2 to d4: eta and xi must already be in arc seconds for the sum
        // below.
        const double d1 = (pi.eta * std::cos(A) - pi.xi * std::sin(A)) * dh / D;
        const double cosBk = std::cos(pk.B), cosBi = std::cos(pi.B);
        const double d2 =
            0.5 * el.e2 * cosBk * cosBk * std::sin(2 * A) * kRho * (pk.H + pk.s + pk.zeta) / rk.M;
        const double d3 =
            kRho * el.e2 * D * D * std::sin(2 * A) * cosBi * cosBi / (12 * ri.N * ri.N);
        // For pk.x - pi.x = 5 km, both y at 100 km and Rm = 6370 km this gives about -1.27 arc
        // seconds.
        const double d4 =
            kRho *
            ((pi.x - pk.x) * (2 * pi.y + pk.y - ym * ym * ym / (Rm * Rm)) / (6 * Rm * Rm) -
             el.ep2 * std::sin(Bm) * std::cos(Bm) * (pk.y - pi.y) * ym * ym / (Rm * Rm * Rm));
        obs[j] += (d4 + d3 + d2 + d1) * kSecondToRadian;
    }
    return {};
}
