#include "vemodll/ApproxPlacement.h"

#include <algorithm>
#include <cmath>

#include "vemodll/ApproxProgress.h"
#include "vemodll/ApproxSigma.h"
#include "vemodll/ApproxSmooth.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {

namespace {

// A point judged again for every line that reaches it up to this many, then
// only when its lines have doubled: a point tied to thousands of placed
// points is judged a few times, not once for each of them.
constexpr int kJudgedEveryTime = 16;
// A frame is fitted together once this many points joined it at the end of
// chains of kDeepChain placings or more since the last fit, and a quarter
// of what it holds. Shorter chains (a detail survey from a second set-up)
// carry too little for a fit to mend.
constexpr int kDeepChain = 6;
constexpr int kRefitAfter = 100;
constexpr double kRefitShare = 0.25;

double Reverse(double bearing) {
    return bearing > PI ? bearing - PI : bearing + PI;
}

}  // namespace

CPlacement::CPlacement(const std::vector<std::array<int, 3>>& corners) {
    const size_t n = static_cast<size_t>(Record().m_nPoint);
    auto triangles = std::make_shared<Triangles>();
    triangles->corners = corners;
    triangles->of.resize(n);
    for (size_t t = 0; t < corners.size(); ++t) {
        if (corners[t][0] < 0 || corners[t][1] < 0 || corners[t][2] < 0) continue;
        for (const int p : corners[t])
            triangles->of[static_cast<size_t>(p)].push_back(static_cast<int>(t));
    }
    m_triangles = std::move(triangles);
    m_side.assign(n, -1);
    m_choiceBit.assign(n, 0);
    m_support.assign(n, 0);
    m_fixSupport.assign(n, 0);
    m_orientationSupport.assign(n, 0);
    m_error.assign(n, 0.0);
    m_ellipse.assign(n, PlaceEllipse{});
    m_parent.assign(n, -1);
    m_fix.resize(n);
    m_version.assign(n, 0);
    m_arrivals.assign(n, 0);
    m_judgedAt.assign(n, 0);
    m_touchedIn.assign(n, 0);
    m_unchecked.resize(n);
    m_depth.assign(n, 0);
}

bool CPlacement::Deep() const {
    return m_deepest >= kDeepChain;
}

bool CPlacement::Placed(int q) const {
    return nPointStatus[q] == m_groups.Current();
}

void CPlacement::Gather(int c) {
    const CPlaneRecord& r = Record();
    std::vector<Line>& lines = m_scratch.lines;
    std::vector<TriangleBase>& triangles = m_scratch.triangles;
    const bool scaleKnown = m_groups.Top().ScaleKnown();
    const bool azimuths = m_groups.Current() == 0;  // they orient the known frame only
    lines.clear();
    triangles.clear();
    uint64_t& support = m_fixSupport[static_cast<size_t>(c)];
    support = 0;
    auto add = [&](Line::Kind kind, int j, int base, double value, double sigma) {
        lines.push_back({kind, j, base, PointAt(base), value, sigma, m_error[base], m_depth[base],
                         m_ellipse[base]});
        support |= m_support[static_cast<size_t>(base)];
    };
    // One own direction per target: the first.
    std::vector<unsigned>& seenIn = m_scratch.seenIn;
    seenIn.resize(static_cast<size_t>(r.m_nPoint), 0);
    const unsigned gathering = ++m_scratch.gathering;
    for (int j = FirstObs(c); j < EndObs(c); ++j) {
        const int t = r.m_nTarget[j];
        if (t == c || !Placed(t)) continue;
        const char type = r.m_cObsType[j];
        if (type == 'L') {
            if (seenIn[static_cast<size_t>(t)] == gathering) continue;
            seenIn[static_cast<size_t>(t)] = gathering;
            add(Line::Kind::Own, j, t, r.m_dObs[j], ObservationSigma(j));
        } else if (type == 'S' && scaleKnown && r.m_dObs[j] > 0.0) {
            add(Line::Kind::Circle, j, t, r.m_dObs[j], ObservationSigma(j));
        } else if (type == 'A' && azimuths) {
            add(Line::Kind::Ray, j, t, Reverse(r.m_dObs[j]), ObservationSigma(j));
        }
    }
    const IncomingObservations& in = Incoming();
    for (const int j : in.byTarget[c]) {
        const int s = in.station[j];
        if (s == c || !Placed(s)) continue;
        const char type = r.m_cObsType[j];
        double orientation = 0.0, orientationSigma = 0.0;
        if (type == 'L' && m_orientations.Get(s, Errors(), orientation, orientationSigma)) {
            add(Line::Kind::Ray, j, s, r.m_dObs[j] + orientation,
                std::hypot(ObservationSigma(j), orientationSigma));
            support |= m_orientationSupport[static_cast<size_t>(s)];
        } else if (type == 'S' && scaleKnown && r.m_dObs[j] > 0.0) {
            add(Line::Kind::Circle, j, s, r.m_dObs[j], ObservationSigma(j));
        } else if (type == 'A' && azimuths) {
            add(Line::Kind::Ray, j, s, r.m_dObs[j], ObservationSigma(j));
        }
    }
    if (lines.size() > static_cast<size_t>(kMostLinesFixed)) {  // those from its best-placed points
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line& a, const Line& b) { return a.baseError < b.baseError; });
        lines.resize(kMostLinesFixed);
    }
    if (!scaleKnown) return;
    for (const int t : m_triangles->of[static_cast<size_t>(c)]) {
        // The two other corners in the file's order: the point lies on the
        // left of the earlier → the later.
        int corners[2], n = 0;
        for (const int p : m_triangles->corners[static_cast<size_t>(t)])
            if (p != c && n < 2) corners[n++] = p;
        if (n == 2 && Placed(corners[0]) && Placed(corners[1])) {
            triangles.push_back({corners[0], corners[1]});
            support |= m_support[static_cast<size_t>(corners[0])] |
                       m_support[static_cast<size_t>(corners[1])];
        }
    }
}

void CPlacement::Judge(int c) {
    const size_t i = static_cast<size_t>(c);
    ++m_version[i];
    m_judgedAt[i] = m_arrivals[i];
    Gather(c);
    FixOptions options;
    options.twoDistances = bUseDistanceIntersect;
    options.side = m_side[i];
    m_fix[i] = FixPoint(m_scratch.lines, m_scratch.triangles, options);
    const Entry entry{!m_fix[i].checked, m_fix[i].error, NameRank()[i], c, m_version[i]};
    if (m_fix[i].kind == PointFix::Kind::Ready) m_ready.push(entry);
    if (m_fix[i].kind == PointFix::Kind::Conflict) m_lastResort.push(entry);
}

void CPlacement::Touch(int u) {
    if (!m_groups.Placeable(u)) return;
    const size_t i = static_cast<size_t>(u);
    ++m_arrivals[i];
    if (m_touchedIn[i] == m_touchRound) return;
    m_touchedIn[i] = m_touchRound;
    m_touched.push_back(u);
}

void CPlacement::TouchTargets(int s) {
    const CPlaneRecord& r = Record();
    for (int j = FirstObs(s); j < EndObs(s); ++j) Touch(r.m_nTarget[j]);
}

void CPlacement::Settle() {
    for (const int u : m_touched) {
        const size_t i = static_cast<size_t>(u);
        if (m_arrivals[i] <= kJudgedEveryTime || m_arrivals[i] >= 2 * m_judgedAt[i])
            Judge(u);
        else
            m_pending.push_back(u);
    }
    m_touched.clear();
    ++m_touchRound;
}

bool CPlacement::JudgePending() {
    bool judged = false;
    std::vector<int> pending;
    pending.swap(m_pending);
    for (const int u : pending) {
        const size_t i = static_cast<size_t>(u);
        if (!m_groups.Placeable(u) || m_arrivals[i] == m_judgedAt[i]) continue;
        Judge(u);
        judged = true;
    }
    return judged;
}

bool CPlacement::Pop(Queue& queue, int& c) {
    while (!queue.empty()) {
        const Entry e = queue.top();
        queue.pop();
        const size_t i = static_cast<size_t>(e.point);
        if (e.version != m_version[i] || !m_groups.Placeable(e.point)) continue;
        if (m_arrivals[i] != m_judgedAt[i]) {  // lines came that it was not judged with
            Judge(e.point);
            continue;
        }
        c = e.point;
        return true;
    }
    return false;
}

void CPlacement::Place(int c) {
    const PointFix& fix = m_fix[static_cast<size_t>(c)];
    const size_t i = static_cast<size_t>(c);
    m_chosen = m_chosen || m_side[i] >= 0;
    m_support[i] = m_fixSupport[i] | m_choiceBit[i];
    if (m_chosen && !fix.disagreeing.empty()) {
        m_strain += static_cast<int>(fix.disagreeing.size());
        m_conflict |= m_support[i];
    }
    ++m_placedCount;
    m_unchecked[static_cast<size_t>(c)] = fix.resting;
    if (nPointStatus[c] >= 0) {
        LinkThrough(c);
        return;
    }
    PutPoint(c, fix.at);
    nPointStatus[c] = m_groups.Current();
    m_error[static_cast<size_t>(c)] = fix.error;
    m_ellipse[static_cast<size_t>(c)] = fix.ellipse;
    ++m_frameSize;
    m_depth[static_cast<size_t>(c)] = fix.depth;
    m_parent[static_cast<size_t>(c)] = fix.parent;
    m_deepest = std::max(m_deepest, fix.depth);
    m_deep += fix.depth >= kDeepChain;
    Joined(c);
}

// What point c's joining its frame changes: the orientations of the
// stations observing it (and the rays of those it orients), and a line more
// for every point tied to it.
void CPlacement::Joined(int c) {
    // What the orientations of c and of the stations sighting it rest on.
    const CPlaneRecord& r = Record();
    uint64_t& own = m_orientationSupport[static_cast<size_t>(c)];
    own = m_support[static_cast<size_t>(c)];
    for (int j = FirstObs(c); j < EndObs(c); ++j)
        if (r.m_cObsType[j] == 'L' && Placed(r.m_nTarget[j]))
            own |= m_support[static_cast<size_t>(r.m_nTarget[j])];
    for (const int j : Incoming().byTarget[c])
        if (r.m_cObsType[j] == 'L')
            m_orientationSupport[static_cast<size_t>(Incoming().station[j])] |= own;
    std::vector<int>& stations = m_scratch.stations;
    stations.clear();
    m_orientations.Joined(c, Errors(), stations);
    for (const int s : stations) TouchTargets(s);
    TouchTargets(c);
    for (const int j : Incoming().byTarget[c]) Touch(Incoming().station[j]);
    for (const int t : m_triangles->of[static_cast<size_t>(c)])
        for (const int p : m_triangles->corners[static_cast<size_t>(t)]) Touch(p);
    if (RescaleFrom(c)) return;
    Settle();
}

// A group of assumed scale that now holds a measured distance takes its
// scale from it; true when it did.
bool CPlacement::RescaleFrom(int c) {
    if (m_groups.Top().ScaleKnown()) return false;
    const CPlaneRecord& r = Record();
    auto measured = [&](int j, int other) {
        if (r.m_cObsType[j] != 'S' || !(r.m_dObs[j] > 0.0) || other == c || !Placed(other))
            return false;
        const double built = PlaneDistance(PointAt(c), PointAt(other));
        if (!(built > 0.0)) return false;
        const double ratio = r.m_dObs[j] / built;
        m_groups.Rescale(ratio);
        for (int p = 0; p < r.m_nPoint; ++p)
            if (Placed(p)) {
                m_error[static_cast<size_t>(p)] *= ratio;
                m_ellipse[static_cast<size_t>(p)] = m_ellipse[static_cast<size_t>(p)].Scaled(ratio);
            }
        ResetFrame();
        return true;
    };
    for (int j = FirstObs(c); j < EndObs(c); ++j)
        if (measured(j, r.m_nTarget[j])) return true;
    const IncomingObservations& in = Incoming();
    for (const int j : in.byTarget[c])
        if (measured(j, in.station[j])) return true;
    return false;
}

// Point c of the frame below, placed in the current group: the group is
// carried down through it (or, without an anchor, once it has two).
void CPlacement::LinkThrough(int c) {
    const size_t i = static_cast<size_t>(c);
    const PointFix& fix = m_fix[i];
    const int anchor = m_groups.Top().anchor;
    std::vector<int> carried;
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (Placed(p)) carried.push_back(p);
    // Where the group is carried rests on the links and the anchor.
    uint64_t links = m_fixSupport[i] | m_choiceBit[i] | m_support[i];
    if (anchor != kNoPoint) links |= m_support[static_cast<size_t>(anchor)];
    for (const GroupLink& l : m_groups.Top().links)
        links |= m_support[static_cast<size_t>(l.point)];
    double misfit = 0.0;
    if (!m_groups.Link(c, fix.at, misfit)) {
        ResetFrame();  // c is no longer offered to the group
        return;
    }
    uint64_t group = links;
    for (const int p : carried) group |= (m_support[static_cast<size_t>(p)] |= links);
    // The carried points' errors: the group's own, and what the link's
    // (or links') turn and the anchor's place add at their distance.
    const double linkError = std::hypot(m_error[i], fix.error);
    const double anchorError = m_anchorError.back();
    m_anchorError.pop_back();
    // A group whose lengths miss the frame below's is built wrong (a point
    // of it on the wrong side): that counts as a disagreement.
    const double span = anchor == kNoPoint ? 0.0 : PlaneDistance(PointAt(anchor), PointAt(c));
    if (m_chosen && misfit > 3.0 * (linkError + anchorError) + DistanceReach(0.0, span)) {
        ++m_strain;
        m_conflict |= group;
    }
    for (const int p : carried) {
        const double e = m_error[static_cast<size_t>(p)];
        if (anchor == kNoPoint) {
            SetError(p, std::hypot(e, linkError));
        } else if (p == anchor) {
            SetError(p, anchorError);
        } else {
            const double reach = PlaneDistance(PointAt(anchor), PointAt(p)) /
                                 std::max(PlaneDistance(PointAt(anchor), PointAt(c)), 1e-9);
            SetError(p, std::sqrt(e * e + anchorError * anchorError +
                                  linkError * linkError * reach * reach));
        }
    }
    ResetFrame();
}

void CPlacement::RefitWhenGrown() {
    if (m_deep < kRefitAfter || m_deep < kRefitShare * m_frameSize) return;
    const LocalGroup& group = m_groups.Top();
    if (!group.ScaleKnown()) return;
    m_deep = 0;
    // The known points hold the known frame; a local group is held by its
    // first side.
    std::vector<char> held(static_cast<size_t>(Record().m_nPoint), 0);
    if (m_groups.Current() == 0) {
        for (int p = 0; p < Record().m_nKnown; ++p) held[static_cast<size_t>(p)] = 1;
    } else {
        held[static_cast<size_t>(group.origin)] = held[static_cast<size_t>(group.second)] = 1;
    }
    // Enough to take out what the fronts carried along, not to finish the fit.
    SmoothOptions options;
    options.passes = 1;
    SmoothFrame(m_groups.Current(), held, options);
    Entangle();
    ResetFrame();
}

// The frame's points moved, or points left or entered it: every point that
// may be placed in it is judged afresh.
void CPlacement::ResetFrame() {
    m_frameSize = 0;
    for (int p = 0; p < Record().m_nPoint; ++p) m_frameSize += Placed(p);
    m_orientations.Reset();
    m_ready = Queue();
    m_lastResort = Queue();
    m_pending.clear();
    m_touched.clear();
    ++m_touchRound;
    for (const int p : NameOrder()) {
        if (!m_groups.Placeable(p)) continue;
        const size_t i = static_cast<size_t>(p);
        m_arrivals[i] = 1;
        Judge(p);
    }
}

CPlacement::Stop CPlacement::Run(const RunLimits& limits) {
    if (!m_started) ResetFrame();
    m_started = true;
    for (;;) {
        int c = kNoPoint;
        bool lastResort = false;
        if (!Pop(m_ready, c)) {
            if (EveryPointIn(m_groups.Current())) return Stop::Stuck;
            if (JudgePending()) continue;
            if (!Pop(m_lastResort, c)) {
                if (OpenChoice() != kNoPoint) return Stop::Choice;
                // Where a group leaves the known frame decides what it can
                // reach: a search tries each place in turn.
                if (limits.groupChoice && m_groups.Current() == 0 && !GroupStarts().empty())
                    return Stop::Group;
                if (!OpenGroup()) return Stop::Stuck;
                continue;
            }
            // Its lines agree on no place: the best-determined pair places
            // it, and its observations are told if the result disagrees
            // with them.
            lastResort = true;
        }
        Place(c);
        if (!lastResort) RefitWhenGrown();
        if (limits.strainCap >= 0 && m_strain > limits.strainCap) return Stop::Strained;
        if (limits.budget && --*limits.budget < 0) return Stop::Exhausted;
        ShowPlaced(m_placedCount);
    }
}

bool CPlacement::OpenGroup() {
    const std::vector<GroupStart> starts = GroupStarts();
    if (starts.empty()) return false;
    OpenGroupAt(starts.front());
    return true;
}

std::vector<GroupStart> CPlacement::GroupStarts() const {
    return m_groups.Starts(
        [&](int p) { return m_fix[static_cast<size_t>(p)].kind == PointFix::Kind::Mirror; });
}

void CPlacement::OpenGroupAt(const GroupStart& start) {
    const int k = m_groups.Current();
    m_groups.OpenAt(start);
    // The anchor stands at the origin of the new group's errors.
    const int anchor = m_groups.Top().anchor;
    m_anchorError.push_back(anchor == kNoPoint ? 0.0 : m_error[static_cast<size_t>(anchor)]);
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (nPointStatus[p] == k + 1) SetError(p, 0.0);
    m_depth[static_cast<size_t>(m_groups.Top().second)] =
        m_depth[static_cast<size_t>(m_groups.Top().origin)] + 1;
    m_deep = 0;
    ResetFrame();
}

void CPlacement::Choose(int p, int side, uint64_t bit) {
    m_side[static_cast<size_t>(p)] = static_cast<signed char>(side);
    m_choiceBit[static_cast<size_t>(p)] = bit;
    Judge(p);
}

void CPlacement::SetError(int p, double e) {
    m_error[static_cast<size_t>(p)] = e;
    m_ellipse[static_cast<size_t>(p)] = PlaceEllipse::Round(e);
}

void CPlacement::Entangle() {
    const uint64_t all = FrameSupport();
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (nPointStatus[p] >= 0) m_support[static_cast<size_t>(p)] |= all;
}

uint64_t CPlacement::FrameSupport() const {
    uint64_t all = 0;
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (nPointStatus[p] >= 0) all |= m_support[static_cast<size_t>(p)];
    return all;
}

int CPlacement::OpenChoice() const {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (const int p : NameOrder()) {
        if (m_fix[static_cast<size_t>(p)].kind != PointFix::Kind::Mirror || !m_groups.Placeable(p))
            continue;
        // A point of the frame below carries the group into that frame,
        // where the rest of the network can tell its two places apart.
        bool open = nPointStatus[p] >= 0;
        for (int j = FirstObs(p); j < EndObs(p) && !open; ++j)
            open = r.m_nTarget[j] != p && !Placed(r.m_nTarget[j]);
        for (const int j : in.byTarget[p])
            open = open || (in.station[j] != p && !Placed(in.station[j]));
        if (open) return p;
    }
    return kNoPoint;
}

int CPlacement::OnlyChoices() const {
    int first = kNoPoint;
    for (const int p : NameOrder()) {
        if (m_groups.InKnownFrame(p)) continue;
        if (m_fix[static_cast<size_t>(p)].kind != PointFix::Kind::Mirror) return kNoPoint;
        if (first == kNoPoint) first = p;
    }
    return first;
}

}  // namespace vemo::approx
