#include "vemodll/ApproxFix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vemodll/ApproxOrientation.h"
#include "vemodll/ApproxSigma.h"
#include "vemodll/VemoDll.h"

namespace vemo::approx {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

using Kind = Line::Kind;

// A few lines of the point's, without allocating: a subset of them is taken
// for every place judged.
struct LineSet {
    const Line* line[kMostLinesFixed];
    int count = 0;

    void Add(const Line* l) { line[count++] = l; }
    const Line* const* begin() const { return line; }
    const Line* const* end() const { return line + count; }
    bool Holds(const Line* l) const { return std::find(begin(), end(), l) != end(); }
};

// Which of the point's lines (by their place in its list) agree with a place.
using Agrees = uint64_t;
inline bool Agreeing(Agrees a, size_t i) {
    return (a >> i) & 1u;
}

// The base's error by direction; a line made without one (in a test) has
// the same error every way.
PlaceEllipse BaseEllipse(const Line& l) {
    return l.baseEllipse.Error() > 0.0 ? l.baseEllipse : PlaceEllipse::Round(l.baseError);
}

// The part of line l's base's error across the line where it passes p
// (metres): along the radius for a circle, square to the sight line for a
// direction.
double BaseAcross(const Line& l, PlanePoint p) {
    const double dx = p.x - l.at.x, dy = p.y - l.at.y, d = std::hypot(dx, dy);
    if (!(d > 0.0)) return l.baseError;
    const PlaceEllipse e = BaseEllipse(l);
    return l.kind == Kind::Circle ? e.Along(dx / d, dy / d) : e.Along(-dy / d, dx / d);
}

// The lines' standard errors with their bases' errors where they pass p
// (radians for rays and own directions, metres for circles).
double LineSigma(const Line& l, PlanePoint p) {
    double base = BaseAcross(l, p);
    if (l.kind != Kind::Circle) {
        const double length = PlaneDistance(l.at, p);
        base = length > 0.0 ? base / length : 0.0;
    }
    return std::sqrt(l.sigma * l.sigma + base * base);
}
// A circle's, before any place is known: its base's whole error.
double CircleSigma(const Line& l) {
    return std::sqrt(l.sigma * l.sigma + l.baseError * l.baseError);
}

// How far (metres, across the line) line l may miss the point at p, whose
// standard error is e, and still agree with it.
double Reach(const Line& l, PlanePoint p, double e) {
    const double places = 3.0 * (BaseAcross(l, p) + e);
    if (l.kind == Kind::Circle) return DistanceReach(l.sigma, l.value) + places;
    return DirectionReach(l.sigma) * PlaneDistance(l.at, p) + places;
}

// Normal equations of dx, dy (metres) and, with two or more own
// directions, the point's orientation dz (radians): packed 00 01 02 11 12 22.
struct Normals {
    double n[6] = {};
    double u[3] = {};
    double ll = 0.0;  // weighted square sum of the misclosures
    void Add(double a, double b, double c, double l, double w) {
        ll += w * l * l;
        const double row[3] = {a, b, c};
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            for (int m = i; m < 3; ++m) n[k++] += w * row[i] * row[m];
            u[i] += w * row[i] * l;
        }
    }
    // The orientation eliminated: the 2 × 2 system of dx, dy.
    bool Reduced(bool withOrientation, double& a, double& b, double& d, double& u0,
                 double& u1) const {
        a = n[0], b = n[1], d = n[3], u0 = u[0], u1 = u[1];
        if (!withOrientation) return true;
        if (!(n[5] > 0.0)) return false;
        a -= n[2] * n[2] / n[5];
        b -= n[2] * n[4] / n[5];
        d -= n[4] * n[4] / n[5];
        u0 -= n[2] * u[2] / n[5];
        u1 -= n[4] * u[2] / n[5];
        return true;
    }
};

// The lines of a fit: own directions only when two or more share the
// point's orientation unknown.
LineSet FitLines(const LineSet& lines, bool& withOrientation) {
    int own = 0;
    for (const Line* l : lines) own += l->kind == Kind::Own;
    withOrientation = own >= 2;
    LineSet used;
    for (const Line* l : lines)
        if (l->kind != Kind::Own || withOrientation) used.Add(l);
    return used;
}

// The mean zero bearing of the own directions among `lines` seen from p.
double OwnOrientation(const LineSet& lines, PlanePoint p) {
    double reference = 0.0, sum = 0.0;
    int n = 0;
    for (const Line* l : lines) {
        if (l->kind != Kind::Own) continue;
        const double z = Bearing(p, l->at) - l->value;
        if (n == 0) reference = z;
        sum += WrapAngle(z - reference);
        ++n;
    }
    return n > 0 ? reference + sum / n : 0.0;
}

// withBases: the lines' sigmas hold their bases' errors (how much each
// line is trusted); without, only the observations' (what the fit itself adds).
Normals NormalsAt(const LineSet& lines, PlanePoint p, double z, bool withBases = true) {
    Normals normals;
    for (const Line* l : lines) {
        const double dx = l->at.x - p.x, dy = l->at.y - p.y;
        const double d2 = dx * dx + dy * dy;
        if (!(d2 > 0.0)) continue;
        const double d = std::sqrt(d2);
        const double s = withBases ? LineSigma(*l, p) : l->sigma;
        switch (l->kind) {
            case Kind::Ray:  // bearing from the base to p
                normals.Add(dy / d2, -dx / d2, 0.0, WrapAngle(l->value - Bearing(l->at, p)),
                            1.0 / (s * s));
                break;
            case Kind::Own:
                normals.Add(dy / d2, -dx / d2, -1.0, WrapAngle(l->value - (Bearing(p, l->at) - z)),
                            1.0 / (s * s));
                break;
            case Kind::Circle:
                normals.Add(-dx / d, -dy / d, 0.0, l->value - d, 1.0 / (s * s));
                break;
        }
    }
    return normals;
}

// Standard error of p from the normals; infinite when they leave p loose.
double ErrorOf(const Normals& normals, bool withOrientation) {
    double a, b, d, u0, u1;
    if (!normals.Reduced(withOrientation, a, b, d, u0, u1)) return kInfinite;
    const double det = a * d - b * b;
    if (!(det > 1e-9 * (a + d) * (a + d)) || !std::isfinite(det)) return kInfinite;
    return std::sqrt((a + d) / det);
}

// The row of line l's equation at p in dx, dy and the point's orientation
// dz (radians per metre; metres per metre for a circle).
std::array<double, 3> RowOf(const Line& l, PlanePoint p) {
    const double dx = l.at.x - p.x, dy = l.at.y - p.y;
    const double d2 = dx * dx + dy * dy;
    if (!(d2 > 0.0)) return {0.0, 0.0, 0.0};
    if (l.kind == Kind::Circle) {
        const double d = std::sqrt(d2);
        return {-dx / d, -dy / d, 0.0};
    }
    return {dy / d2, -dx / d2, l.kind == Kind::Own ? -1.0 : 0.0};
}

// Inverse of the normal matrix packed 00 01 02 11 12 22, as a full 3 × 3
// (the orientation's row and column zero without one); false when singular.
bool Inverse(const Normals& normals, bool withOrientation, double inv[3][3]) {
    const double* n = normals.n;
    const double a[3][3] = {{n[0], n[1], n[2]}, {n[1], n[3], n[4]}, {n[2], n[4], n[5]}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv[i][j] = 0.0;
    if (!withOrientation) {
        const double det = a[0][0] * a[1][1] - a[0][1] * a[0][1];
        if (!(std::fabs(det) > 0.0)) return false;
        inv[0][0] = a[1][1] / det, inv[1][1] = a[0][0] / det,
        inv[0][1] = inv[1][0] = -a[0][1] / det;
        return true;
    }
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 0.0)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    return true;
}

// What the errors of the points the lines start from move the place by.
// Each base moves the lines from it together, and the place follows through
// the lines' geometry: two circles meeting at a shallow angle move it far
// along them. Not less than the bases' mean error, though: bases placed
// from one another move together, which averaging over the lines does not
// remove.
PlaceEllipse BaseMoves(const LineSet& lines, PlanePoint p, const Normals& normals,
                       bool withOrientation) {
    double mean = 0.0;  // metres²
    for (const Line* l : lines) mean += l->baseError * l->baseError;
    if (lines.count > 0) mean /= lines.count;
    double inv[3][3];
    if (!Inverse(normals, withOrientation, inv)) return PlaceEllipse::Round(std::sqrt(mean));
    // Σ over the bases of U·C·Uᵀ, U = Σ w·row·(the row's dx, dy)ᵀ over its
    // lines, C the base's covariance.
    double m[3][3] = {};
    bool done[kMostLinesFixed] = {};
    for (int i = 0; i < lines.count; ++i) {
        if (done[i]) continue;
        double u[3][2] = {};
        for (int k = i; k < lines.count; ++k) {
            if (lines.line[k]->base != lines.line[i]->base) continue;
            done[k] = true;
            const Line& l = *lines.line[k];
            if (!(l.sigma > 0.0)) continue;
            const std::array<double, 3> row = RowOf(l, p);
            const double w = 1.0 / (l.sigma * l.sigma);  // as NormalsAt weighs it without bases
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 2; ++b) u[a][b] += w * row[a] * row[b];
        }
        const PlaceEllipse c = BaseEllipse(*lines.line[i]);
        for (int a = 0; a < 3; ++a) {
            const double ux = u[a][0], uy = u[a][1];
            for (int b = 0; b < 3; ++b)
                m[a][b] +=
                    ux * (c.xx * u[b][0] + c.xy * u[b][1]) + uy * (c.xy * u[b][0] + c.yy * u[b][1]);
        }
    }
    // The place's covariance N⁻¹·M·N⁻¹ in dx, dy.
    double cov[2][2] = {};
    for (int a = 0; a < 2; ++a)
        for (int d = 0; d < 2; ++d)
            for (int b = 0; b < 3; ++b)
                for (int c = 0; c < 3; ++c) cov[a][d] += inv[a][b] * m[b][c] * inv[c][d];
    PlaceEllipse moved{cov[0][0], cov[0][1], cov[1][1]};
    if (!std::isfinite(moved.Error())) return PlaceEllipse::Round(std::sqrt(mean));
    const double short_ = mean - Square(moved.Error());
    if (short_ > 0.0) moved.xx += short_ / 2.0, moved.yy += short_ / 2.0;
    return moved;
}

// The error of a place fixed by lines from placed points: what the
// observations leave, and what the errors of the points they start from
// move it by. Infinite when the lines leave the place loose.
PlaceEllipse PlaceError(const LineSet& lines, PlanePoint p, double z, bool withOrientation) {
    const Normals observations = NormalsAt(lines, p, z, false);
    double inv[3][3];
    if (!Inverse(observations, withOrientation, inv) ||
        !std::isfinite(ErrorOf(observations, withOrientation)))
        return PlaceEllipse::Round(kInfinite);
    const PlaceEllipse moved = BaseMoves(lines, p, observations, withOrientation);
    return {inv[0][0] + moved.xx, inv[0][1] + moved.xy, inv[1][1] + moved.yy};
}

PlaceEllipse SubsetError(PlanePoint p, const LineSet& lines) {
    bool withOrientation = false;
    const LineSet used = FitLines(lines, withOrientation);
    return PlaceError(used, p, OwnOrientation(used, p), withOrientation);
}

// Least squares from p over the lines; false when they do not fix a place.
// misfit: the weighted square sum of what the lines still miss by.
bool Fit(const LineSet& lines, PlanePoint& p, PlaceEllipse& ellipse, double& misfit) {
    bool withOrientation = false;
    const LineSet used = FitLines(lines, withOrientation);
    PlanePoint at = p;
    double z = OwnOrientation(used, at);
    for (int pass = 0; pass < 8; ++pass) {
        const Normals normals = NormalsAt(used, at, z);
        double a, b, d, u0, u1;
        if (!normals.Reduced(withOrientation, a, b, d, u0, u1)) return false;
        const double det = a * d - b * b;
        if (!std::isfinite(det)) return false;
        if (!(det > 1e-9 * (a + d) * (a + d))) {
            // Lines that touch where they meet (a circle touching a ray, or
            // the arc of an angle): the place stands as constructed, loose
            // along them by what a sigma moves a touching point, √(2·r·σ).
            if (pass > 0) return false;
            double radius = 0.0, sigma = 0.0;
            for (const Line* l : used) {
                const double length = PlaneDistance(l->at, at);
                radius = std::max(radius, length);
                sigma = std::max(sigma, l->kind == Kind::Circle ? LineSigma(*l, at)
                                                                : LineSigma(*l, at) * length);
            }
            ellipse = PlaceEllipse::Round(std::sqrt(2.0 * radius * sigma));
            misfit = normals.ll;
            return std::isfinite(ellipse.Error());
        }
        const double dx = (d * u0 - b * u1) / det, dy = (a * u1 - b * u0) / det;
        const double dz =
            withOrientation ? (normals.u[2] - normals.n[2] * dx - normals.n[4] * dy) / normals.n[5]
                            : 0.0;
        at.x += dx, at.y += dy, z += dz;
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) return false;
        if (dx * dx + dy * dy < 1e-14) break;
    }
    p = at;
    ellipse = PlaceError(used, at, z, withOrientation);
    misfit = NormalsAt(used, at, z).ll;
    return std::isfinite(ellipse.Error());
}

// Room the agreement of a point's places reuses, place after place.
struct AgreementRoom {
    std::vector<ZeroBearing> own;
    std::vector<int> ownLine;
    std::vector<char> member;
};

// Which lines agree with the point at p (standard error e): rays and circles
// one by one, own directions as the largest group whose zero bearings agree
// (counted less one, which only fixes the orientation). Returns the number
// of conditions met.
int Agreement(const std::vector<Line>& lines, PlanePoint p, double e, AgreementRoom& room,
              Agrees& agrees) {
    std::vector<ZeroBearing>& own = room.own;
    std::vector<int>& ownLine = room.ownLine;
    std::vector<char>& member = room.member;
    agrees = 0;
    own.clear();
    ownLine.clear();
    int met = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const double d = PlaneDistance(l.at, p);
        if (!(d > 0.0)) continue;
        const double reach = Reach(l, p, e);
        bool agreeing = false;
        switch (l.kind) {
            case Kind::Ray:
                agreeing = std::fabs(WrapAngle(Bearing(l.at, p) - l.value)) * d <= reach;
                break;
            case Kind::Circle:
                agreeing = std::fabs(d - l.value) <= reach;
                break;
            case Kind::Own: {
                const double s = LineSigma(l, p);
                own.push_back({Bearing(p, l.at) - l.value, 1.0 / (s * s), reach / d, l.obs});
                ownLine.push_back(static_cast<int>(i));
                break;
            }
        }
        if (agreeing) agrees |= Agrees{1} << i, ++met;
    }
    if (own.size() == 1) {
        agrees |= Agrees{1} << ownLine[0];  // one direction sets no condition: it cannot disagree
    } else if (own.size() >= 2) {
        const Consensus c = FindConsensus(own, &member);
        if (c.members >= 2) {
            for (size_t k = 0; k < own.size(); ++k)
                if (member[k]) agrees |= Agrees{1} << ownLine[k];
            met += c.members - 1;
        }
    }
    return met;
}

// The conditions the lines set: one per ray and circle, and one per own
// direction less one.
int Conditions(const std::vector<Line>& lines) {
    int n = 0, own = 0;
    for (const Line& l : lines) (l.kind == Kind::Own ? own : n) += 1;
    return n + std::max(own - 1, 0);
}

// A place the point may have, from the lines it was made of.
struct Candidate {
    PlanePoint at;
    double error;  // metres: of the lines it was made of
    PlaceEllipse ellipse;
    bool fromFile;  // the user's triangle file chose its side
    int pair;       // the construction it came from: its two places share it
    LineSet from;   // the lines it was made of
};

// A candidate judged: the place fitted to the lines that agree with it.
struct Judged {
    PlanePoint at;
    double error = kInfinite;
    PlaceEllipse ellipse;
    double misfit = 0.0;  // weighted square sum of what the agreeing lines miss by
    int met = 0;
    bool fromFile = false;
    int pair = -1;
    LineSet from;
    Agrees agrees = 0;
};

Judged Judge(const std::vector<Line>& lines, const Candidate& c, AgreementRoom& room) {
    Judged j;
    j.at = c.at;
    j.fromFile = c.fromFile;
    j.pair = c.pair;
    j.from = c.from;
    j.met = Agreement(lines, c.at, c.error, room, j.agrees);
    // Made of the only two lines that agree with it: nothing to fit.
    Agrees made = 0;
    for (const Line* l : c.from) made |= Agrees{1} << (l - lines.data());
    if (j.met == 2 && j.agrees == made && c.from.count == 2 && std::isfinite(c.error)) {
        j.error = c.error;
        j.ellipse = c.ellipse;
        return j;
    }
    // Fitted to the lines that agree, then judged again from the fitted place.
    for (int round = 0; round < 2 && j.met >= 2; ++round) {
        LineSet used;
        for (size_t i = 0; i < lines.size(); ++i)
            if (Agreeing(j.agrees, i)) used.Add(&lines[i]);
        if (!Fit(used, j.at, j.ellipse, j.misfit)) {
            j.met = 0;
            break;
        }
        j.error = j.ellipse.Error();
        Agrees agrees = 0;
        const int met = Agreement(lines, j.at, j.error, room, agrees);
        if (agrees == j.agrees) break;
        j.agrees = agrees;
        j.met = met;
    }
    return j;
}

// Generates the candidates, best-founded lines first, handing each pair of
// places (or single place) to `judge`; stops when judge returns true.
class Candidates {
public:
    Candidates(const std::vector<Line>& lines, const std::vector<TriangleBase>& triangles,
               const FixOptions& options)
        : m_triangles(triangles), m_options(options) {
        for (const Line& l : lines) {
            (l.kind == Kind::Own ? m_own : m_fixed).Add(&l);
            m_circles += l.kind == Kind::Circle;
        }
        // Lines from the best-placed points first; the gathering order otherwise.
        auto byBase = [](const Line* a, const Line* b) { return a->baseError < b->baseError; };
        std::stable_sort(m_fixed.line, m_fixed.line + m_fixed.count, byBase);
        std::stable_sort(m_own.line, m_own.line + m_own.count, byBase);
    }

    template <class Judge>
    void Each(Judge&& judge) {
        if (FromFile(judge)) return;
        const int fixed = std::min(m_fixed.count, 6);
        for (int a = 0; a < fixed; ++a)
            for (int b = a + 1; b < fixed; ++b)
                if (Pair(*m_fixed.line[a], *m_fixed.line[b], judge)) return;
        if (m_own.count < 2) return;
        if (Transferred(judge) || WithDistance(judge)) return;
        const int own = std::min(m_own.count, 4);
        for (int a = 0; a < own; ++a)
            for (int b = a + 1; b < own; ++b)
                for (int c = b + 1; c < own; ++c)
                    if (Resection(*m_own.line[a], *m_own.line[b], *m_own.line[c], judge)) return;
    }

private:
    template <class Judge>
    bool Offer(const PlanePoint* places, int count, std::initializer_list<const Line*> from,
               Judge&& judge, bool fromFile = false) {
        if (count == 0) return false;
        LineSet lines;
        for (const Line* l : from) lines.Add(l);
        Candidate found[2];
        for (int i = 0; i < count; ++i) {
            const PlaceEllipse e = SubsetError(places[i], lines);
            found[i] = {places[i], e.Error(), e, fromFile, m_pairs, lines};
        }
        ++m_pairs;
        return judge(found, count);
    }

    // Two lines from two points (a ray and a circle may share one: the polar point).
    template <class Judge>
    bool Pair(const Line& a, const Line& b, Judge&& judge) {
        PlanePoint places[2];
        if (a.kind == Kind::Ray && b.kind == Kind::Ray) {
            return a.base != b.base && CrossRays(a.at, a.value, b.at, b.value, places[0]) &&
                   Offer(places, 1, {&a, &b}, judge);
        }
        if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
            if (a.base == b.base || !(m_options.twoDistances || m_circles >= 3)) return false;
            return Offer(places, CirclesMeet(a.at, a.value, b.at, b.value, places), {&a, &b},
                         judge);
        }
        const Line& ray = a.kind == Kind::Ray ? a : b;
        const Line& circle = a.kind == Kind::Ray ? b : a;
        const double slack = 3.0 * (CircleSigma(circle) + ray.baseError);
        return Offer(places,
                     RayMeetsCircle(ray.at, ray.value, circle.at, circle.value, slack, places),
                     {&ray, &circle}, judge);
    }

    // A ray from a point the point also sights orients the point's own
    // directions: each of the others is then a ray from its target.
    template <class Judge>
    bool Transferred(Judge&& judge) {
        for (const Line* ray : m_fixed) {
            if (ray->kind != Kind::Ray) continue;
            for (const Line* back : m_own) {
                if (back->base != ray->base) continue;
                const double orientation = ray->value + PI - back->value;
                for (const Line* own : m_own) {
                    if (own->base == ray->base) continue;
                    PlanePoint place;
                    const double fromTarget = orientation + own->value - PI;
                    if (CrossRays(ray->at, ray->value, own->at, fromTarget, place) &&
                        Offer(&place, 1, {ray, back, own}, judge))
                        return true;
                }
                break;
            }
        }
        return false;
    }

    // Two own directions and the distance to one of their targets.
    template <class Judge>
    bool WithDistance(Judge&& judge) {
        const int own = std::min(m_own.count, 4);
        for (int a = 0; a < own; ++a)
            for (int b = 0; b < own; ++b) {
                const Line& from = *m_own.line[a];
                const Line& to = *m_own.line[b];
                if (a == b || from.base == to.base) continue;
                for (const Line* circle : m_fixed) {
                    if (circle->kind != Kind::Circle || circle->base != from.base) continue;
                    PlanePoint places[2];
                    const int count = AngleAndDistance(from.at, to.at, to.value - from.value,
                                                       circle->value, places);
                    if (Offer(places, count, {&from, &to, circle}, judge)) return true;
                    break;
                }
            }
        return false;
    }

    template <class Judge>
    bool Resection(const Line& a, const Line& b, const Line& c, Judge&& judge) {
        if (a.base == b.base || b.base == c.base || a.base == c.base) return false;
        PlanePoint place;
        return Resect(a.at, b.at, c.at, b.value - a.value, c.value - b.value, place) &&
               Offer(&place, 1, {&a, &b, &c}, judge);
    }

    // The triangles of the user's file: the side is the file's.
    template <class Judge>
    bool FromFile(Judge&& judge) {
        for (const TriangleBase& t : m_triangles) {
            const Line* ends[2] = {nullptr, nullptr};
            for (const Line* l : m_fixed)
                for (int e = 0; e < 2; ++e)
                    if (!ends[e] && l->kind == Kind::Circle && l->base == (e == 0 ? t.A : t.B))
                        ends[e] = l;
            if (!ends[0] || !ends[1]) continue;
            PlanePoint place;
            if (IntersectCircles(ends[0]->at, ends[1]->at, ends[0]->value, ends[1]->value, place) &&
                Offer(&place, 1, {ends[0], ends[1]}, judge, true))
                return true;
        }
        return false;
    }

    const std::vector<TriangleBase>& m_triangles;
    const FixOptions& m_options;
    LineSet m_fixed, m_own;
    int m_circles = 0;
    int m_pairs = 0;
};

// Two judged places are one when they lie within a centimetre, or within
// their errors of each other (two constructions giving one place), or
// within what a line that agrees with both, other than those they were made
// of, allows: nothing the network holds can tell them apart.
bool SamePlace(const Judged& a, const Judged& b, const std::vector<Line>& lines) {
    const double apart = PlaneDistance(a.at, b.at);
    if (apart <= 0.01) return true;
    if (a.pair != b.pair && apart <= 3.0 * (a.error + b.error)) return true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line* l = &lines[i];
        if (!Agreeing(a.agrees, i) || !Agreeing(b.agrees, i) || l->kind == Kind::Own) continue;
        if (a.from.Holds(l) || b.from.Holds(l)) continue;
        if (apart <= std::min(Reach(*l, a.at, a.error), Reach(*l, b.at, b.error))) return true;
    }
    return false;
}

// The lines two places agree with fit one of them plainly better (by more
// than three sigmas' worth): the other is only within the tolerances.
constexpr double kPlainlyBetter = 9.0;

bool Better(const Judged& a, const Judged& b) {
    if (a.met != b.met) return a.met > b.met;
    if (std::fabs(a.misfit - b.misfit) > kPlainlyBetter) return a.misfit < b.misfit;
    return a.error < b.error;
}

// j and `place` are one place: the better-founded fit, chosen by the file
// if either was.
void Merge(Judged& place, const Judged& j) {
    const bool file = j.fromFile || place.fromFile;
    if (Better(j, place)) place = j;
    place.fromFile = file;
}

// The best place found so far, and the best one elsewhere.
struct Places {
    Judged best, rival;
    bool haveBest = false, haveRival = false;

    void Consider(const Judged& j, const std::vector<Line>& lines) {
        if (j.met < 2 || !std::isfinite(j.error)) return;
        if (!haveBest) {
            best = j;
            haveBest = true;
        } else if (SamePlace(j, best, lines)) {
            Merge(best, j);
        } else if (haveRival && SamePlace(j, rival, lines)) {
            Merge(rival, j);
            if (Better(rival, best)) std::swap(best, rival);
        } else if (Better(j, best)) {
            rival = best;
            haveRival = true;
            best = j;
        } else if (!haveRival || Better(j, rival)) {
            rival = j;
            haveRival = true;
        }
    }
    // A rival as good as the best: as many conditions met, no plainly better fit.
    bool Even() const {
        return haveRival && rival.met == best.met && !(rival.misfit - best.misfit > kPlainlyBetter);
    }
};

}  // namespace

double FitError(PlanePoint p, const std::vector<Line>& lines) {
    LineSet all;
    for (const Line& l : lines)
        if (all.count < kMostLinesFixed) all.Add(&l);
    return SubsetError(p, all).Error();
}

PointFix FixPoint(const std::vector<Line>& lines, const std::vector<TriangleBase>& triangles,
                  const FixOptions& options) {
    PointFix fix;
    if (lines.size() > static_cast<size_t>(kMostLinesFixed)) return fix;
    const int conditions = Conditions(lines);
    Places places;
    AgreementRoom room;
    Candidates(lines, triangles, options).Each([&](const Candidate* found, int count) {
        for (int i = 0; i < count; ++i) {
            places.Consider(Judge(lines, found[i], room), lines);
        }
        // Every condition met, by a place nothing rivals: no other can do better.
        return places.haveBest && places.best.met == conditions && conditions >= 3 &&
               !(places.haveRival && places.rival.met == places.best.met);
    });
    if (!places.haveBest) return fix;
    Judged& best = places.best;
    Judged& rival = places.rival;
    // The user's triangle file chooses between two places as good.
    if (places.Even() && rival.fromFile && !best.fromFile) std::swap(best, rival);
    const bool even = places.Even() && !(best.fromFile && !rival.fromFile);
    // Two places as good as each other: undecided when each meets every
    // condition. When a line rules out both, the lines conflict: a place
    // that an observation misses far beyond its sigma is no place the
    // point may have, whatever the rest of the network holds.
    const bool tied = even && best.met == conditions;
    if (tied) {
        const bool firstIsBest =
            best.at.x != rival.at.x ? best.at.x < rival.at.x : best.at.y < rival.at.y;
        if (options.side < 0) {
            fix.kind = PointFix::Kind::Mirror;
            fix.at = firstIsBest ? best.at : rival.at;
            fix.other = firstIsBest ? rival.at : best.at;
            fix.error = firstIsBest ? best.error : rival.error;
            fix.ellipse = firstIsBest ? best.ellipse : rival.ellipse;
            return fix;
        }
        if ((options.side == 0) != firstIsBest) std::swap(best, rival);
    }
    const bool conflict = !tied && ((best.met < 3 && conditions > best.met) || even);
    fix.kind = conflict ? PointFix::Kind::Conflict : PointFix::Kind::Ready;
    fix.at = best.at;
    fix.error = best.error;
    fix.ellipse = best.ellipse;
    fix.checked = best.met >= 3;
    bool oneBase = true;  // every agreeing line starts from one point
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool agreeing = Agreeing(best.agrees, i);
        if (!agreeing) fix.disagreeing.push_back(lines[i].obs);
        if (agreeing || conflict) fix.depth = std::max(fix.depth, lines[i].baseDepth + 1);
        if (agreeing && fix.parent >= 0 && fix.parent != lines[i].base) oneBase = false;
        if (agreeing) fix.parent = lines[i].base;
        if (conflict || (agreeing && !fix.checked)) fix.resting.push_back(lines[i].obs);
    }
    if (!oneBase) fix.parent = -1;
    return fix;
}

}  // namespace vemo::approx
