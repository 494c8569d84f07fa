#include "vemodll/ApproxCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TextFormat.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

// Tolerances: a multiple of the sigma plus what approximate coordinates
// carry along a chain of constructions (a part of the length, an angle).
double DistanceTolerance(int j, double length, Tolerance t) {
    const double sigma = Record().m_dSigma[j] * 0.01;  // centimetres → metres
    return t == Tolerance::Construction ? 10.0 * sigma + 1e-4 * length + 0.001
                                        : 100.0 * sigma + 0.02 * length + 0.01;
}
double DirectionTolerance(int j, Tolerance t) {
    const double sigma = Record().m_dSigma[j] / kSecondsPerRadian;  // arc seconds → radians
    return t == Tolerance::Construction ? 10.0 * sigma + 20.0 / kSecondsPerRadian
                                        : 100.0 * sigma + 0.02;
}

// Coordinates of a point, with p put at `at`.
struct Placement {
    int p;
    PlanePoint at;
    PlanePoint operator()(int i) const { return i == p ? at : PointAt(i); }
};

// How many directions to placed targets, the first in the station's order,
// give a station its orientation. Approximate coordinates need it to a
// fraction of the tolerances above, which a full round of directions gives;
// on a radial survey, working it out from every placed point for each new
// one cost time growing with the square of the points.
constexpr size_t kOrientationDirections = 16;

// The bearing of station s's zero direction by each of its first directions
// to a placed target, in the station's order: checking every direction of a
// station against the others reuses them instead of working out every
// bearing again for each.
struct ZeroBearings {
    struct Entry {
        int target;
        double bearing;  // radians
    };
    int station = kNoPoint;
    std::vector<Entry> entries;

    void Collect(int s, int group, const Placement& where) {
        const CPlaneRecord& r = Record();
        station = s;
        entries.clear();
        for (int j = FirstObs(s); j < EndObs(s) && entries.size() < kOrientationDirections; ++j) {
            const int t = r.m_nTarget[j];
            if (r.m_cObsType[j] != 'L' || t == s || nPointStatus[t] != group) continue;
            entries.push_back({t, Bearing(where(s), where(t)) - r.m_dObs[j]});
        }
    }
    // Orientation of the station (bearing of its zero direction) from its
    // placed targets other than `skip`; false when it has none.
    bool Orientation(int skip, double& orientation) const {
        bool have = false;
        double reference = 0.0, sum = 0.0;
        int n = 0;
        for (const Entry& e : entries) {
            if (e.target == skip) continue;
            if (!have) reference = e.bearing, have = true;
            sum += WrapAngle(e.bearing - reference);
            ++n;
        }
        if (have) orientation = reference + sum / n;
        return have;
    }
};

bool Orientation(int s, int group, int skip, const Placement& where, double& orientation) {
    static ZeroBearings bearings;  // its room is reused: this runs for every tie of every point
    bearings.Collect(s, group, where);
    return bearings.Orientation(skip, orientation);
}

// Residual of direction j (station s → target t) over its tolerance; the
// bearings are those of station s once collected.
bool DirectionExcess(int j, int s, int t, int group, const Placement& where, Tolerance tol,
                     ZeroBearings& bearings, double& excess) {
    double orientation = 0.0;
    if (bearings.station != s) bearings.Collect(s, group, where);
    if (!bearings.Orientation(t, orientation)) return false;
    const double v = WrapAngle(Bearing(where(s), where(t)) - Record().m_dObs[j] - orientation);
    excess = std::fabs(v) - DirectionTolerance(j, tol);
    return true;
}

double DistanceExcess(int j, int s, int t, const Placement& where, Tolerance tol) {
    const double measured = Record().m_dObs[j];
    const double v = PlaneDistance(where(s), where(t)) - measured;
    return std::fabs(v) - DistanceTolerance(j, measured, tol);
}

// Observation j between s and t disagrees (excess > 0), agrees (≤ 0), or
// cannot be checked (false).
bool Excess(int j, int s, int group, bool scaleKnown, const Placement& where, Tolerance tol,
            ZeroBearings& bearings, double& excess) {
    const CPlaneRecord& r = Record();
    const int t = r.m_nTarget[j];
    if (t == s || (nPointStatus[s] != group && s != where.p)) return false;
    if (nPointStatus[t] != group && t != where.p) return false;
    switch (r.m_cObsType[j]) {
        case 'S':
            if (!scaleKnown || !(r.m_dObs[j] > 0.0)) return false;
            excess = DistanceExcess(j, s, t, where, tol);
            return true;
        case 'L':
            return DirectionExcess(j, s, t, group, where, tol, bearings, excess);
        default:
            return false;  // azimuths orient the frame; they are used as given
    }
}

}  // namespace

namespace {
COrientationsKept* g_kept = nullptr;  // the one living, if any
}

COrientationsKept::COrientationsKept() {
    g_kept = this;
}
COrientationsKept::~COrientationsKept() {
    g_kept = nullptr;
}

bool StationOrientation(int s, int group, int skip, double& orientation) {
    const bool keep = g_kept && (skip < 0 || nPointStatus[skip] != group);
    if (!keep) return Orientation(s, group, skip, Placement{-1, {}}, orientation);
    auto found = g_kept->m_kept.find(s);
    if (found == g_kept->m_kept.end() || found->second.group != group) {
        double value = 0.0;
        const bool have = Orientation(s, group, skip, Placement{-1, {}}, value);
        found =
            g_kept->m_kept.insert_or_assign(s, COrientationsKept::Kept{group, have, value}).first;
    }
    if (found->second.have) orientation = found->second.orientation;
    return found->second.have;
}

bool AgreesWithGroup(int p, PlanePoint at, int group, bool scaleKnown) {
    const Placement where{p, at};
    const IncomingObservations& in = Incoming();
    ZeroBearings bearings;
    // A coordinate that is not a number never agrees.
    auto disagrees = [&](int j, int s) {
        double excess = 0.0;
        return Excess(j, s, group, scaleKnown, where, Tolerance::Construction, bearings, excess) &&
               !(excess <= 0.0);
    };
    for (int j = FirstObs(p); j < EndObs(p); ++j)
        if (disagrees(j, p)) return false;
    for (int j : in.byTarget[p])
        if (disagrees(j, in.station[j])) return false;
    return true;
}

std::vector<Disagreement> FindDisagreements(Tolerance tolerance) {
    const CPlaneRecord& r = Record();
    const Placement where{-1, {}};
    std::vector<Disagreement> found;
    ZeroBearings bearings;
    for (int s = 0; s < r.m_nPoint; ++s) {
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            double excess = 0.0;
            const int group = nPointStatus[s];
            if (group < 0 || !Excess(j, s, group, true, where, tolerance, bearings, excess) ||
                excess <= 0.0)
                continue;
            found.push_back({j, excess,
                             FormatText("%s -> %s  %c", r.m_strNames[s].c_str(),
                                        r.m_strNames[r.m_nTarget[j]].c_str(), r.m_cObsType[j])});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Disagreement& a, const Disagreement& b) { return a.excess > b.excess; });
    return found;
}

}  // namespace vemo::approx
