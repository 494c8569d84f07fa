#include "vemodll/ApproxCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/TextFormat.h"
#include "vemodll/ApproxChanges.h"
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

// The zero bearings (bearing of the station's zero direction) that the
// station's directions to placed targets give, summed about the first one:
// their mean is the station's orientation. Kept per station and brought up
// to date as points join, an orientation from every placed direction costs a
// lookup instead of a pass over a list that, on a radial survey, holds every
// point.
struct ZeroBearings {
    int group = kUnplaced;
    uint64_t epoch = 0;                 // the state of the frame they were taken in
    double reference = 0.0, sum = 0.0;  // radians
    int referenceObs = -1;              // the direction that gave the reference
    int count = 0;

    void Add(double bearing, int obs) {
        if (count == 0) reference = bearing, referenceObs = obs;
        sum += WrapAngle(bearing - reference);
        ++count;
    }
};

// Direction j of station s counts towards its orientation in the group.
bool Orients(int j, int s, int group) {
    const CPlaneRecord& r = Record();
    const int t = r.m_nTarget[j];
    return r.m_cObsType[j] == 'L' && t != s && nPointStatus[t] == group;
}
double ZeroBearing(int j, int s, const Placement& where) {
    return Bearing(where(s), where(Record().m_nTarget[j])) - Record().m_dObs[j];
}

// In list order, leaving out the directions to `skip`.
ZeroBearings CollectZeroBearings(int s, int group, const Placement& where, int skip = kNoPoint) {
    ZeroBearings all;
    all.group = group;
    for (int j = FirstObs(s); j < EndObs(s); ++j)
        if (Orients(j, s, group) && Record().m_nTarget[j] != skip)
            all.Add(ZeroBearing(j, s, where), j);
    return all;
}

// Every station's zero bearings in the frame as it stands. Points joining a
// group are added as they join; anything else that moves placed points or
// changes their status starts the frame afresh. Each station keeps those in
// the known points' frame apart from those in a local group, so that a
// station that starts a local group and is carried back finds its sums of
// the frame below as it left them.
struct OrientationCache {
    std::vector<ZeroBearings> known, local;
    uint64_t epoch = 1;

    std::vector<ZeroBearings>& Slots(int group) { return group == 0 ? known : local; }
    // The station's sums for the group when they are up to date, else null.
    ZeroBearings* Kept(int s, int group) {
        std::vector<ZeroBearings>& slots = Slots(group);
        if (static_cast<size_t>(s) >= slots.size()) return nullptr;
        ZeroBearings& kept = slots[static_cast<size_t>(s)];
        return kept.group == group && kept.epoch == epoch ? &kept : nullptr;
    }
    void Forget(std::vector<ZeroBearings>& slots, int s) {
        if (static_cast<size_t>(s) < slots.size()) slots[static_cast<size_t>(s)].group = kUnplaced;
    }
    void Forget(int s) {
        Forget(known, s);
        Forget(local, s);
    }
    ZeroBearings& Of(int s, int group) {
        std::vector<ZeroBearings>& slots = Slots(group);
        if (slots.size() < static_cast<size_t>(Record().m_nPoint))
            slots.resize(static_cast<size_t>(Record().m_nPoint));
        ZeroBearings& kept = slots[static_cast<size_t>(s)];
        if (kept.group != group || kept.epoch != epoch) {
            kept = CollectZeroBearings(s, group, Placement{-1, {}});
            kept.epoch = epoch;
        }
        return kept;
    }
};
OrientationCache g_orientations;

// Orientation of station s from its zero bearings less those by its
// directions to `skip`; false when no other direction is left. The others
// are wrapped about the reference of the sums; when that is one of the
// directions left out (a blunder, maybe half a turn off), they are summed
// afresh about one that stays, or the wraps would split them.
bool OrientationWithout(const ZeroBearings& all, int s, int skip, int group, const Placement& where,
                        double& orientation) {
    double less = 0.0;
    int lessCount = 0;
    bool lessReference = false;
    if (skip >= 0 && skip != s && nPointStatus[skip] == group)
        FindObservationTo(s, skip, false, [&](int j) {
            if (Orients(j, s, group)) {
                less += WrapAngle(ZeroBearing(j, s, where) - all.reference);
                ++lessCount;
                lessReference = lessReference || j == all.referenceObs;
            }
            return false;
        });
    if (all.count - lessCount <= 0) return false;
    if (lessReference) {
        const ZeroBearings rest = CollectZeroBearings(s, group, where, skip);
        orientation = rest.reference + rest.sum / rest.count;
        return true;
    }
    orientation = all.reference + (all.sum - less) / (all.count - lessCount);
    return true;
}

// The zero bearings of station s: those of the frame, or for the point being
// tried, from where it would stand (worked out once per try).
struct TryBearings {
    int station = kNoPoint;
    ZeroBearings own;

    const ZeroBearings& Of(int s, int group, const Placement& where) {
        if (s != where.p) return g_orientations.Of(s, group);
        if (station != s) own = CollectZeroBearings(s, group, where), station = s;
        return own;
    }
};

// Residual of direction j (station s → target t) over its tolerance.
bool DirectionExcess(int j, int s, int t, int group, const Placement& where, Tolerance tol,
                     TryBearings& bearings, double& excess) {
    double orientation = 0.0;
    if (!OrientationWithout(bearings.Of(s, group, where), s, t, group, where, orientation))
        return false;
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
            TryBearings& bearings, double& excess) {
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

bool StationOrientation(int s, int group, int skip, double& orientation) {
    const Placement none{-1, {}};
    return OrientationWithout(g_orientations.Of(s, group), s, skip, group, none, orientation);
}

namespace {
// Adds p's directions, p now in the group, to the sums of its observers.
void AddToObservers(int p, int group) {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) {
        const int s = in.station[j];
        if (s == p || r.m_cObsType[j] != 'L') continue;
        if (ZeroBearings* kept = g_orientations.Kept(s, group))
            kept->Add(ZeroBearing(j, s, Placement{-1, {}}), j);
    }
}
}  // namespace

void JoinGroup(int p, int group) {
    nPointStatus[p] = group;
    ChangedPoints().MarkStatusChanged(p);
    ChangedPoints().Joined(p);
    g_orientations.Forget(p);  // p itself has moved
    AddToObservers(p, group);
}

void GroupOpened(int anchor, int other) {
    g_orientations.Forget(g_orientations.local, anchor);
    g_orientations.Forget(other);
}

void CarriedDown(const std::vector<int>& carried, int anchor, int below) {
    for (const int p : carried) g_orientations.Forget(g_orientations.local, p);
    for (const int p : carried)
        if (p != anchor) AddToObservers(p, below);
}

// The observers' sums take p's new zero bearings in place of the old ones,
// so a large station is not summed again for every point that moves; one
// whose reference p gave is summed afresh when next needed.
void PointMoved(int p, PlanePoint from) {
    g_orientations.Forget(p);
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) {
        const int s = in.station[j];
        if (s == p || r.m_cObsType[j] != 'L') continue;
        ZeroBearings* z = g_orientations.Kept(s, nPointStatus[p]);
        if (!z) continue;
        if (j == z->referenceObs) {
            z->group = kUnplaced;
            continue;
        }
        z->sum += WrapAngle(ZeroBearing(j, s, Placement{-1, {}}) - z->reference) -
                  WrapAngle(ZeroBearing(j, s, Placement{p, from}) - z->reference);
    }
}

void FrameChanged() {
    ++g_orientations.epoch;
    ChangedPoints().Moved();
}

uint64_t FrameEpoch() {
    return g_orientations.epoch;
}

bool AgreesWithGroup(int p, PlanePoint at, int group, bool scaleKnown) {
    const Placement where{p, at};
    const IncomingObservations& in = Incoming();
    TryBearings bearings;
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
    TryBearings bearings;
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
