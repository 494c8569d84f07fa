#include "vemodll/ApproxRefine.h"

#include <cmath>
#include <vector>

#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

enum class Kind { Bearing, OwnDirection, Distance };

// One observation tying p to the placed point `other`.
struct Tie {
    Kind kind;
    PlanePoint other;
    double value;   // bearing or own direction (radians), distance (metres)
    double weight;  // 1 / sigma², sigma in radians or metres
};

bool Placed(int t, int group, int p) {
    return t != p && nPointStatus[t] == group;
}

void CollectTies(int p, int group, bool scaleKnown, int& ownDirections, std::vector<Tie>& ties) {
    const CPlaneRecord& r = Record();
    ties.clear();
    ownDirections = 0;
    for (int j = FirstObs(p); j < EndObs(p); ++j) {
        const int t = r.m_nTarget[j];
        if (!Placed(t, group, p)) continue;
        if (r.m_cObsType[j] == 'L') {
            ties.push_back({Kind::OwnDirection, PointAt(t), r.m_dObs[j], ObservationWeight(j)});
            ++ownDirections;
        } else if (r.m_cObsType[j] == 'S' && scaleKnown && r.m_dObs[j] > 0.0) {
            ties.push_back({Kind::Distance, PointAt(t), r.m_dObs[j], ObservationWeight(j)});
        }
    }
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) {
        const int s = in.station[j];
        if (!Placed(s, group, p)) continue;
        double orientation = 0.0;
        if (r.m_cObsType[j] == 'L' && StationOrientation(s, group, p, orientation))
            ties.push_back(
                {Kind::Bearing, PointAt(s), r.m_dObs[j] + orientation, ObservationWeight(j)});
        else if (r.m_cObsType[j] == 'S' && scaleKnown && r.m_dObs[j] > 0.0)
            ties.push_back({Kind::Distance, PointAt(s), r.m_dObs[j], ObservationWeight(j)});
    }
}

// Normal equations of the corrections dx, dy (metres) and dz (radians, p's
// own orientation) in packed order 00 01 02 11 12 22.
struct Normals {
    double n[6] = {};
    double u[3] = {};
    void Add(double a, double b, double c, double l, double w) {
        const double row[3] = {a, b, c};
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            for (int m = i; m < 3; ++m) n[k++] += w * row[i] * row[m];
            u[i] += w * row[i] * l;
        }
    }
};

void AddTie(const Tie& tie, PlanePoint at, double z, Normals& normals) {
    const double dx = tie.other.x - at.x, dy = tie.other.y - at.y;
    const double d2 = dx * dx + dy * dy;
    if (!(d2 > 0.0)) return;
    switch (tie.kind) {
        case Kind::Bearing:  // bearing from the other point to p
            normals.Add(dy / d2, -dx / d2, 0.0, WrapAngle(tie.value - Bearing(tie.other, at)),
                        tie.weight);
            break;
        case Kind::OwnDirection:
            normals.Add(dy / d2, -dx / d2, -1.0,
                        WrapAngle(tie.value - (Bearing(at, tie.other) - z)), tie.weight);
            break;
        case Kind::Distance: {
            const double d = std::sqrt(d2);
            normals.Add(-dx / d, -dy / d, 0.0, tie.value - d, tie.weight);
            break;
        }
    }
}

// Solves for dx, dy (and dz when p's own orientation is an unknown); false
// when the observations leave the point badly determined.
bool Solve(Normals& s, bool withOrientation, double delta[3]) {
    double a = s.n[0], b = s.n[1], d = s.n[3], u0 = s.u[0], u1 = s.u[1];
    if (withOrientation) {
        if (!(s.n[5] > 0.0)) return false;
        a -= s.n[2] * s.n[2] / s.n[5];
        b -= s.n[2] * s.n[4] / s.n[5];
        d -= s.n[4] * s.n[4] / s.n[5];
        u0 -= s.n[2] * s.u[2] / s.n[5];
        u1 -= s.n[4] * s.u[2] / s.n[5];
    }
    const double det = a * d - b * b;
    // Both directions of the point must be fixed, not only their sum.
    if (!(det > 1e-6 * (a + d) * (a + d))) return false;
    delta[0] = (d * u0 - b * u1) / det;
    delta[1] = (a * u1 - b * u0) / det;
    delta[2] = withOrientation ? (s.u[2] - s.n[2] * delta[0] - s.n[4] * delta[1]) / s.n[5] : 0.0;
    return true;
}

double StartOrientation(const std::vector<Tie>& ties, PlanePoint at) {
    bool have = false;
    double reference = 0.0, sum = 0.0;
    int n = 0;
    for (const Tie& tie : ties) {
        if (tie.kind != Kind::OwnDirection) continue;
        const double o = Bearing(at, tie.other) - tie.value;
        if (!have) reference = o, have = true;
        sum += WrapAngle(o - reference);
        ++n;
    }
    return have ? reference + sum / n : 0.0;
}

}  // namespace

double ObservationWeight(int j) {
    const double given = Record().m_dSigma[j];
    const double sigma = Record().m_cObsType[j] == 'S'
                             ? (given > 0.0 ? given * 0.01 : 0.001)  // centimetres → metres
                             : (given > 0.0 ? given : 1.0) / kSecondsPerRadian;
    return 1.0 / (sigma * sigma);
}

PlanePoint RefineWithGroup(int p, PlanePoint start, int group, bool scaleKnown) {
    int ownDirections = 0;
    static std::vector<Tie> ties;  // its room is reused: every constructed point comes here
    CollectTies(p, group, scaleKnown, ownDirections, ties);
    const bool withOrientation = ownDirections >= 2;
    if (!withOrientation)
        std::erase_if(ties, [](const Tie& t) { return t.kind == Kind::OwnDirection; });
    if (ties.size() < 3u + withOrientation) return start;  // nothing to check the point with
    PlanePoint at = start;
    double z = StartOrientation(ties, at);
    for (int pass = 0; pass < 5; ++pass) {
        Normals normals;
        for (const Tie& tie : ties) AddTie(tie, at, z, normals);
        double delta[3];
        if (!Solve(normals, withOrientation, delta)) return start;
        at.x += delta[0];
        at.y += delta[1];
        z += delta[2];
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) return start;
        if (std::hypot(delta[0], delta[1]) < 1e-7) return at;
    }
    return start;  // did not settle: the construction stands as it is
}

}  // namespace vemo::approx
