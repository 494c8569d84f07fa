#include "vemodll/ApproxSweeps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "vemodll/ApproxChanges.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxCondition.h"
#include "vemodll/ApproxMirrors.h"
#include "vemodll/ApproxRays.h"
#include "vemodll/ApproxRefine.h"
#include "vemodll/ApproxState.h"
#include "vemodll/ApproxStationFront.h"
#include "vemodll/TriangleConstructions.h"

namespace vemo::approx {

namespace {

// The two lines of position a triangle construction rests on.
struct Construction {
    PositionLine first, second;
    bool angleAtP = false;       // `first` is then unused: the angle at P
    double angleAtPSigma = 0.0;  // radians
};

// Sigma of the observation of `type` from a to b (for a distance or an
// azimuth also from b to a), metres or radians; an unset sigma's default
// when there is none.
double SigmaOf(int a, int b, char type) {
    const CPlaneRecord& r = Record();
    auto ofType = [&](int j) { return r.m_cObsType[j] == type; };
    int j = FindObservationTo(a, b, false, ofType);
    if (j < 0 && type != 'L') j = FindObservationTo(b, a, false, ofType);
    if (j >= 0) return 1.0 / std::sqrt(ObservationWeight(j));
    return type == 'S' ? 0.001 : 1.0 / kSecondsPerRadian;
}
// Sigma of the angle from → to at the station (radians): two directions.
double AngleSigma(int from, int station, int to) {
    return std::hypot(SigmaOf(station, from, 'L'), SigmaOf(station, to, 'L'));
}

// The ray from station `at` to P of the angle between `other` and P, and
// the circle about `at` of the distance to P.
PositionLine RayOf(int at, int other, int P) {
    return {PositionLine::Kind::RayFrom, PointAt(at), AngleSigma(other, at, P)};
}
PositionLine CircleOf(int at, int P) {
    return {PositionLine::Kind::CircleAround, PointAt(at), SigmaOf(at, P, 'S')};
}

// Which observations CalculateTrianglePoint uses for one angle, in its order
// of preference.
bool TrianglePointLines(int S, int T, int P, const TriangleData& d, Construction& used) {
    if (d.angleAtS > 0.0 && d.distanceS > 0.0)
        used = {RayOf(S, T, P), CircleOf(S, P)};
    else if (d.angleAtT > 0.0 && d.distanceT > 0.0)
        used = {RayOf(T, S, P), CircleOf(T, P)};
    else if (d.angleAtT > 0.0)
        used = {RayOf(T, S, P), CircleOf(S, P)};
    else if (d.angleAtS > 0.0)
        used = {RayOf(S, T, P), CircleOf(T, P)};
    else if (d.angleAtP > 0.0)
        used = {{}, d.distanceS > 0.0 ? CircleOf(S, P) : CircleOf(T, P), true, AngleSigma(S, P, T)};
    else
        return false;
    return true;
}

enum class Side { Left, Right, Either, Neither };

// Which of the two positions of c the observations tying it to the group
// agree with. Positions too close together to tell apart count as one.
Side DecideSide(int c, PlanePoint left, PlanePoint right, int group) {
    const bool l = AgreesWithGroup(c, left, group, true);
    const bool r = AgreesWithGroup(c, right, group, true);
    if (l && r) return PlaneDistance(left, right) < 0.01 ? Side::Left : Side::Either;
    return l ? Side::Left : r ? Side::Right : Side::Neither;
}

// The distance intersection on the side the other observations of c
// decide; with nothing to decide, c is remembered for later and not placed.
bool IntersectOnDecidedSide(int S, int T, int c, int group, int scratch) {
    const MirrorChoice choice{S, T, c};
    PlanePoint left, right;
    if (!MirrorPositions(choice, left, right)) return false;
    switch (DecideSide(c, left, right, group)) {
        case Side::Left:
            return PutPoint(scratch, left);
        case Side::Right:
            return PutPoint(scratch, right);
        case Side::Either:
            MirrorChoices().Remember(choice);
            return false;
        case Side::Neither:
            return false;
    }
    return false;
}

// The ray and the circle of a construction by an angle at one end of the
// base side and a distance from the other, in CalculateTrianglePoint's
// order; false for the other constructions, which give one point.
bool RayAndCircle(int S, int T, int c, const TriangleData& d, MirrorChoice& choice) {
    if (d.angleAtS > 0.0 && d.distanceS > 0.0) return false;  // polar from S
    if (d.angleAtT > 0.0) {
        if (d.distanceT > 0.0) return false;  // polar from T
        choice = {T, S, c, true, d.angleAtT, d.distanceS};
        return true;
    }
    if (!(d.angleAtS > 0.0)) return false;
    choice = {S, T, c, true, d.angleAtS, d.distanceT};
    return true;
}

// A ray that meets its circle twice ahead of its station gives two points
// that fit the angle and the distance alike; the sine rule took the far one.
// The near one is taken when only it agrees with c's other observations to
// the group; when both agree, c is remembered for later and not placed, as
// a distance intersection is. Points closer than a centimetre count as one.
bool RayPointOnDecidedSide(int S, int T, int c, const TriangleData& d, int group, int scratch) {
    MirrorChoice choice{};
    PlanePoint near, far;
    if (!RayAndCircle(S, T, c, d, choice) || !MirrorPositions(choice, near, far) ||
        PlaneDistance(near, far) < 0.01)
        return true;
    const bool nearFits = AgreesWithGroup(c, near, group, true);
    const bool farFits = AgreesWithGroup(c, far, group, true);
    if (nearFits && farFits) {
        MirrorChoices().Remember(choice);
        return false;
    }
    if (nearFits) PutPoint(scratch, near);
    return true;
}

// Computes candidate c from the base side S–T into the scratch slot and
// tells which lines of position fix it.
bool ConstructCandidate(const CLocalGroups& groups, int S, int T, int c, int scratch,
                        Construction& used) {
    using K = PositionLine::Kind;
    TriangleData data = GetTriangleData(S, T, c);
    const bool localFrame = groups.Current() >= 1;
    if (localFrame && data.ByAzimuth())
        data.tie = TriangleTie::NoAngle;  // azimuths orient group 0 only
    if (data.tie == TriangleTie::TwoAngles || data.tie == TriangleTie::ThreeAngles) {
        used = {RayOf(S, T, c), RayOf(T, S, c)};
        return CalculateTriangleIntersection(S, T, scratch, data);
    }
    if (!groups.Top().ScaleKnown()) return false;  // only angles until the scale is known
    if (data.ByAzimuth() && data.distanceCount > 0) {
        const int from = data.tie == TriangleTie::AzimuthFromS ? S : T;
        used = {{K::RayFrom, PointAt(from), SigmaOf(from, c, 'A')},
                {K::CircleAround, PointAt(from), SigmaOf(from, c, 'S')}};
        return CalculateTrianglePoint(S, T, scratch, data);
    }
    if (data.tie == TriangleTie::OneAngle && data.distanceCount > 0)
        return TrianglePointLines(S, T, c, data, used) &&
               CalculateTrianglePoint(S, T, scratch, data) &&
               RayPointOnDecidedSide(S, T, c, data, groups.Current(), scratch);
    if (bUseDistanceIntersect && data.distanceS > 0.0 && data.distanceT > 0.0) {
        used = {CircleOf(S, c), CircleOf(T, c)};
        return IntersectOnDecidedSide(S, T, c, groups.Current(), scratch);
    }
    return false;
}

// Standard error of the point just constructed in the scratch slot.
double ConstructionError(int S, int T, int scratch, const Construction& used) {
    const PlanePoint p = PointAt(scratch);
    if (used.angleAtP)
        return PositionErrorAngleAtPoint(p, PointAt(S), PointAt(T), used.angleAtPSigma,
                                         used.second);
    return PositionError(p, used.first, used.second);
}

// A construction the scan can make: the point it gives, from where the base
// side then stood, and the point's standard error.
struct Candidate {
    double error;
    int S, T, c;
    PlanePoint built, s, t;

    bool BaseUnmoved() const {
        const PlanePoint s1 = PointAt(S), t1 = PointAt(T);
        return s1.x == s.x && s1.y == s.y && t1.x == t.x && t1.y == t.y;
    }
};

// Places the candidate's point (or links the current group through it). Its
// construction is made again only when a rescaling or merge moved its base.
bool TryCandidate(CLocalGroups& groups, const Candidate& candidate) {
    const int c = candidate.c;
    if (!groups.Placeable(c)) return false;
    const int scratch = Record().m_nPoint;
    Construction used;
    if (candidate.BaseUnmoved())
        PutPoint(scratch, candidate.built);
    else if (!ConstructCandidate(groups, candidate.S, candidate.T, c, scratch, used))
        return false;
    return PlaceConstructed(groups, c, PointAt(scratch));
}

// Adds the construction of c from the base side S–T when it can be made.
void AddCandidate(const CLocalGroups& groups, int S, int T, int c,
                  std::vector<Candidate>& candidates) {
    if (c < 0 || !groups.Placeable(c)) return;
    const int scratch = Record().m_nPoint;
    Construction used;
    if (ConstructCandidate(groups, S, T, c, scratch, used))
        candidates.push_back({ConstructionError(S, T, scratch, used), S, T, c, PointAt(scratch),
                              PointAt(S), PointAt(T)});
}

// Target t's neighbours outside the group in station i's list.
struct Neighbours {
    int prev = kNoPoint, next = kNoPoint;
    bool Any() const { return prev != kNoPoint || next != kNoPoint; }
};

// Adds the constructions of target t's neighbours in station i's list from
// the base sides i–t and t–i.
Neighbours OfferNeighbours(const CLocalGroups& groups, CStationFront& front, int i, int t,
                           std::vector<Candidate>& candidates) {
    Neighbours n;
    GetNeighbourTargets(i, t, n.prev, n.next, groups.Current(), &front);
    AddCandidate(groups, i, t, n.prev, candidates);
    AddCandidate(groups, t, i, n.next, candidates);
    return n;
}

// Adds, once per front, the constructions of c from the station's targets
// in the group that observe c or that c observes: an angle or a distance at
// such a target makes its construction of c one of its own.
void OfferFromTiedTargets(const CLocalGroups& groups, CStationFront& front, int i, int c,
                          std::vector<Candidate>& candidates) {
    if (c == kNoPoint || !front.FirstOffer(c)) return;
    const CPlaneRecord& r = Record();
    static std::vector<int> tied;  // its room is reused
    tied.clear();
    for (int j = FirstObs(c); j < EndObs(c); ++j) tied.push_back(r.m_nTarget[j]);
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[c]) tied.push_back(in.station[j]);
    std::sort(tied.begin(), tied.end());
    tied.erase(std::unique(tied.begin(), tied.end()), tied.end());
    for (const int u : tied)
        if (u != i && u != c && nPointStatus[u] == groups.Current())
            OfferNeighbours(groups, front, i, u, candidates);
}

// What concerns a station left settled: the points outside the group to be
// constructed again, and their observations in the station's list.
struct Changes {
    std::vector<int> retry, beside;
};

// One scan of the station's front, of the whole of it or of what joined it
// since the last scan; returns the constructions made. Where the station's
// base sides offer several constructions of a point, the best-conditioned
// one that passes the check places it.
//
// A scan of what joined constructs the neighbours of the targets that
// joined, from those targets and from the station's targets tied to the
// neighbour (see OfferFromTiedTargets). It leaves out the constructions of
// the same points from the other targets of their runs, and those tried
// before. A target tied to neither end gives the point beyond its run as
// the polar point from the station (the angle there and the distance it
// measured) turned by the target's zero bearing; a target placed from one
// of the station's base sides carries its base's zero bearing, so along a
// run these constructions differ by no more than the zero bearings the
// checks let into the station's orientation, and the joining target's
// stands for them. A construction turned away before was checked against
// the station's orientation with fewer points in it, which a later check
// may judge otherwise; a rescaling or a merge moves the bases and starts
// the front again (CStationFront::Holds). Whatever a skipped construction
// could still place is tried before the station is left: it is left only
// after a scan of the whole front has placed nothing, the condition on
// which it was left when every scan read the whole front, and a point that
// scan places starts the scans of what joined again. So no point that a
// construction of the front can place is left unplaced; only the order in
// which points join, and with it the base a point is built from, may
// differ, by the spread of the station's zero bearings.
int ScanStation(CLocalGroups& groups, CStationFront& front, int i, bool whole,
                const Changes* changed) {
    const CPlaneRecord& r = Record();
    const int k = groups.Current();
    static std::vector<Candidate> candidates;  // its room is reused from scan to scan
    static std::vector<int> offered;
    candidates.clear();
    offered.clear();
    // A target visited again straight away (its distance after its
    // direction) offers what it offered before, nothing having changed in
    // between: those candidates are copied, not constructed again.
    int lastTarget = kNoPoint;
    size_t lastFrom = 0;
    Neighbours last;
    auto visit = [&](int j) {
        const int t = r.m_nTarget[j];
        const size_t from = candidates.size();
        if (t == lastTarget) {
            for (size_t n = lastFrom; n < from; ++n) candidates.push_back(Candidate(candidates[n]));
        } else {
            lastTarget = t;
            last = OfferNeighbours(groups, front, i, t, candidates);
            offered.insert(offered.end(), {last.prev, last.next});
        }
        lastFrom = from;
        return last.Any();
    };
    if (whole) {
        front.Scan(visit);
    } else if (changed) {
        front.ScanRuns(changed->beside, visit);
        offered.insert(offered.end(), changed->retry.begin(), changed->retry.end());
        for (const int c : offered) OfferFromTiedTargets(groups, front, i, c, candidates);
    } else {
        front.ScanFresh(visit);
        for (const int c : offered) OfferFromTiedTargets(groups, front, i, c, candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.error < b.error; });
    int made = 0;
    for (const Candidate& candidate : candidates) {
        const bool placed = TryCandidate(groups, candidate);
        made += placed;
        if (groups.Current() != k) break;  // merged: the next scan sees the joined group
        if (placed && nPointStatus[candidate.c] == k) front.Add(candidate.c);
    }
    return made;
}

}  // namespace

bool PlaceConstructed(CLocalGroups& groups, int c, PlanePoint built) {
    const int k = groups.Current();
    const bool scaleKnown = groups.Top().ScaleKnown();
    const PlanePoint at = RefineWithGroup(c, built, k, scaleKnown);
    if (nPointStatus[c] >= 0) return groups.Link(c, at);
    if (!AgreesWithGroup(c, at, k, scaleKnown)) return false;
    PutPoint(c, at);
    JoinGroup(c, k);
    if (!groups.Top().ScaleKnown()) groups.RescaleByMeasuredDistance();
    return true;
}

namespace {

// Where a station was left the last time, after a scan of its whole front
// had constructed nothing.
struct Settled {
    uint64_t group = 0, layout = 0;  // the group's serial; ChangedPoints().Layout()
    bool valid = false;
};
// A station's front, where it was left, and the points that joined its
// group since that concern it: its targets, and the points tied to a point
// outside the group that it observes.
struct StationState {
    CStationFront front;
    Settled settled;
    std::vector<int> joined;
};
// Every station's in the known points' frame and in a local group: a
// station that starts a local group finds its own in the frame below as it
// left it when the group is carried back.
std::vector<std::unique_ptr<StationState>> g_known, g_local;
size_t g_handedOut = 0;  // the joins handed to the stations so far

StationState& StateOf(int i, int group) {
    std::vector<std::unique_ptr<StationState>>& states = group == 0 ? g_known : g_local;
    if (states.size() < static_cast<size_t>(Record().m_nPoint))
        states.resize(static_cast<size_t>(Record().m_nPoint));
    std::unique_ptr<StationState>& state = states[static_cast<size_t>(i)];
    if (!state) state = std::make_unique<StationState>();
    return *state;
}

// Calls f for every point p observes or is observed by.
template <class F>
void ForEachTie(int p, F&& f) {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (int j = FirstObs(p); j < EndObs(p); ++j) f(r.m_nTarget[j]);
    for (int j : in.byTarget[p]) f(in.station[j]);
}

// Hands every point that joined a group since the last call to the
// stations it concerns.
void HandOutJoins() {
    const CChangedPoints& changed = ChangedPoints();
    g_handedOut = std::min(g_handedOut, changed.JoinCount());  // a try undone
    const IncomingObservations& in = Incoming();
    for (const int u : changed.JoinsSince(g_handedOut)) {
        const int k = nPointStatus[u];
        if (k < 0) continue;
        auto note = [&](int c) {
            for (int j : in.byTarget[c])
                if (in.station[j] != u) StateOf(in.station[j], k).joined.push_back(u);
        };
        note(u);
        ForEachTie(u, [&](int c) {
            if (nPointStatus[c] != k) note(c);
        });
    }
    g_handedOut = changed.JoinCount();
}

// What a station left settled in the current group must look at again: its
// targets that joined the group since (as fresh targets of the front) and
// the points outside the group it observes that are tied to a point that
// joined (retry); false when the station was not left settled in this
// group, or placed points moved since.
bool SinceSettled(const CLocalGroups& groups, int i, std::vector<int>& fresh,
                  std::vector<int>& retry) {
    fresh.clear();
    retry.clear();
    HandOutJoins();
    StationState& state = StateOf(i, groups.Current());
    const Settled& s = state.settled;
    if (!s.valid || s.group != groups.Top().serial || s.layout != ChangedPoints().Layout() ||
        !state.front.Holds(i, groups.Current()))
        return false;
    const int k = groups.Current();
    auto observed = [&](int c) {
        return FindObservationTo(i, c, false, [](int) { return true; }) >= 0;
    };
    std::vector<int>& joined = state.joined;
    std::sort(joined.begin(), joined.end());
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    for (const int u : joined) {
        if (nPointStatus[u] != k) continue;
        if (observed(u)) fresh.push_back(u);
        ForEachTie(u, [&](int c) {
            if (c != i && groups.Placeable(c) && observed(c)) retry.push_back(c);
        });
    }
    for (std::vector<int>* points : {&fresh, &retry}) {
        std::sort(points->begin(), points->end());
        points->erase(std::unique(points->begin(), points->end()), points->end());
    }
    return true;
}

void Settle(const CLocalGroups& groups, int i) {
    StationState& state = StateOf(i, groups.Current());
    state.settled = {groups.Top().serial, ChangedPoints().Layout(), true};
    state.joined.clear();
}

// Scans station i's front in its group until it constructs nothing more or
// the group is carried into the one below; true when the station was left.
// A station met for the first time in its group, or after placed points
// moved, starts with its whole front. One left settled starts from what
// joined since it was left: a construction its whole front turned away then
// is turned away again unless a point it rests on or is checked against
// joined, so only those are made again, and the whole front is read again
// only after the station has placed a point.
bool ScanInGroup(CLocalGroups& groups, int i, int& placed) {
    static std::vector<int> fresh;
    static Changes changes;
    const int k = groups.Current();
    CStationFront& front = StateOf(i, k).front;
    const bool settled = SinceSettled(groups, i, fresh, changes.retry);
    if (settled && fresh.empty() && changes.retry.empty()) {
        Settle(groups, i);
        return true;
    }
    changes.beside.clear();
    if (settled) {
        front.NewVisit();
        for (const int u : fresh) front.Add(u);
        for (const int c : changes.retry)
            FindObservationTo(i, c, false, [&](int j) {
                changes.beside.push_back(j);
                return false;
            });
    } else {
        front.Start(i, k);
    }
    // Settled: what changed first, in place of the whole front. Then, as
    // on a first visit, what joined as long as that constructs something,
    // then the whole front again; the station is left when that constructs
    // nothing.
    const Changes* changed = settled ? &changes : nullptr;
    bool whole = !settled;
    for (bool first = true; groups.Current() == k; first = false) {
        if (!front.Holds(i, k)) {
            front.Start(i, k);
            whole = true;
            changed = nullptr;
        }
        const int made = ScanStation(groups, front, i, whole, changed);
        changed = nullptr;
        placed += made;
        if (made == 0 && (whole || first)) {
            Settle(groups, i);
            return true;
        }
        whole = made == 0;
    }
    return false;
}

int VisitStation(CLocalGroups& groups, int i) {
    int placed = 0;
    while (nPointStatus[i] == groups.Current())
        if (ScanInGroup(groups, i, placed)) break;
    return placed;
}

}  // namespace

void ForgetStations() {
    g_handedOut = 0;
    g_known.clear();
    g_known.shrink_to_fit();
    g_local.clear();
    g_local.shrink_to_fit();
}

int StationSweep(CLocalGroups& groups) {
    const CPlaneRecord& r = Record();
    CChangedPoints& changed = ChangedPoints();
    int placed = 0;
    for (int i = changed.Next(-1); i >= 0; i = changed.Next(i)) {
        if (nPointStatus[i] < 0) continue;  // left to the free-point sweep
        if (r.IsStation(i)) placed += VisitStation(groups, i);
        changed.Done(i);
    }
    return placed;
}

namespace {

struct FreePointLists {
    std::vector<int> directions;         // observation indices of p
    std::vector<int> distanceObs;        // own distance observations of p
    std::vector<int> distancePoints;     // the other end of every distance
    std::vector<double> distanceValues;  // metres

    bool HasDistanceTo(int q) const {
        return std::find(distancePoints.begin(), distancePoints.end(), q) != distancePoints.end();
    }
    void AddDistance(int q, double d, int obs) {
        distancePoints.push_back(q);
        distanceValues.push_back(d);
        if (obs >= 0) distanceObs.push_back(obs);
    }
};

// p's own observations to the group. A target is taken once per list, and a
// distance only when it was measured (positive).
void CollectOwnObservations(int p, int group, FreePointLists& lists) {
    const CPlaneRecord& r = Record();
    std::vector<int> directionTargets;
    for (int j = FirstObs(p); j < EndObs(p); ++j) {
        const int t = r.m_nTarget[j];
        if (nPointStatus[t] != group) continue;
        const char type = r.m_cObsType[j];
        if (type == 'S' && r.m_dObs[j] > 0.0 && !lists.HasDistanceTo(t)) {
            lists.AddDistance(t, r.m_dObs[j], j);
        } else if (type == 'L' && std::find(directionTargets.begin(), directionTargets.end(), t) ==
                                      directionTargets.end()) {
            directionTargets.push_back(t);
            lists.directions.push_back(j);
        }
        if (lists.directions.size() == 3 || lists.distancePoints.size() == 3) break;
    }
}

// Distances measured to p from points of the group, one per point, in the
// order of the points' indices.
void CollectDistancesToPoint(int p, int group, FreePointLists& lists) {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) {
        if (lists.distancePoints.size() >= 3) break;
        const int q = in.station[j];
        if (r.m_cObsType[j] != 'S' || !(r.m_dObs[j] > 0.0) || nPointStatus[q] != group ||
            lists.HasDistanceTo(q))
            continue;
        lists.AddDistance(q, r.m_dObs[j], -1);
    }
}

bool PlaceFreePoint(int p, int group, bool scaleKnown) {
    const CPlaneRecord& r = Record();
    FreePointLists lists;
    if (r.IsStation(p)) CollectOwnObservations(p, group, lists);
    if (lists.directions.empty() && lists.distancePoints.size() < 3)
        CollectDistancesToPoint(p, group, lists);

    bool tiedDirection = false;
    for (int l : lists.directions)
        tiedDirection = tiedDirection || lists.HasDistanceTo(r.m_nTarget[l]);
    if (lists.directions.size() >= 2 && tiedDirection)
        return CalculateDirectionDistancePoint(p, lists.directions, lists.distanceObs);
    if (lists.directions.size() == 3) return CalculateResection(p, lists.directions);
    if (lists.distancePoints.size() == 3)
        return CalculateThreeDistancePoint(p, lists.distancePoints, lists.distanceValues);
    if (PlaceOnTwoRays(p, group)) return true;
    return lists.distancePoints.size() == 2 && scaleKnown && bUseDistanceIntersect &&
           IntersectOnDecidedSide(lists.distancePoints[0], lists.distancePoints[1], p, group, p);
}

// Fixes p, just constructed in place, by all its ties to the group.
PlanePoint Refined(int p, int group, bool scaleKnown) {
    PutPoint(p, RefineWithGroup(p, PointAt(p), group, scaleKnown));
    return PointAt(p);
}

}  // namespace

int FreePointSweep(int group, bool scaleKnown) {
    CChangedPoints& changed = ChangedPoints();
    int placed = 0;
    for (int p = changed.Next(-1); p >= 0; p = changed.Next(p)) {
        if (nPointStatus[p] >= 0) continue;  // left to the station sweep
        if (!PlaceFreePoint(p, group, scaleKnown) ||
            !AgreesWithGroup(p, Refined(p, group, scaleKnown), group, scaleKnown)) {
            changed.Done(p);
            continue;
        }
        JoinGroup(p, group);
        ++placed;
    }
    return placed;
}

int TriangleSweep(int group, bool scaleKnown, const std::vector<std::array<int, 3>>& triangles) {
    int placed = 0;
    for (const auto& t : triangles) {
        if (t[0] < 0 || t[1] < 0 || t[2] < 0) continue;
        int inGroup = 0, fresh = -1;
        for (int i = 0; i < 3; ++i) {
            if (nPointStatus[t[i]] == group)
                ++inGroup;
            else if (nPointStatus[t[i]] < 0)
                fresh = i;
        }
        if (inGroup != 2 || fresh < 0) continue;
        // The two placed points in file order.
        const int A = t[fresh == 0 ? 1 : 0];
        const int B = t[fresh == 2 ? 1 : 2];
        if (!CalculateTriangleStep(A, B, t[fresh]) ||
            !AgreesWithGroup(t[fresh], Refined(t[fresh], group, scaleKnown), group, scaleKnown))
            continue;
        JoinGroup(t[fresh], group);
        ++placed;
    }
    return placed;
}

}  // namespace vemo::approx
