#include "vemodll/ApproxGroups.h"

#include <cmath>

#include "vemodll/ApproxChanges.h"
#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxRefine.h"
#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

namespace {

// A point of group k and an unplaced point with a measured distance between
// them (t over i's own targets, or over the unplaced stations observing i).
bool FindMeasuredStart(int k, int& i, int& t, double& d) {
    const CPlaneRecord& r = Record();
    for (i = 0; i < r.m_nPoint; ++i) {
        if (nPointStatus[i] != k) continue;
        if (r.IsStation(i)) {
            for (int j = FirstObs(i); j < EndObs(i); ++j) {
                t = r.m_nTarget[j];
                if (nPointStatus[t] < 0 && (d = GetDistance(i, t)) > 0.0) return true;
            }
            continue;
        }
        // A point that is no station: the unplaced stations that observe it.
        for (int j : Incoming().byTarget[i]) {
            t = Incoming().station[j];
            if (t != i && nPointStatus[t] < 0 && (d = GetDistance(i, t)) > 0.0) return true;
        }
    }
    return false;
}

// A station of group k with any observation of an unplaced point.
bool FindObservedStart(int k, int& i, int& t) {
    const CPlaneRecord& r = Record();
    for (i = 0; i < r.m_nPoint; ++i) {
        if (nPointStatus[i] != k) continue;
        for (int j = FirstObs(i); j < EndObs(i); ++j) {
            t = r.m_nTarget[j];
            if (nPointStatus[t] < 0) return true;
        }
    }
    return false;
}

// The first distance measured between two points of group k, divided by
// their distance as built; false when there is none.
bool FindMeasuredScale(int k, double& ratio) {
    const CPlaneRecord& r = Record();
    for (int i = 0; i < r.m_nPoint; ++i) {
        if (nPointStatus[i] != k) continue;
        for (int j = FirstObs(i); j < EndObs(i); ++j) {
            const int t = r.m_nTarget[j];
            if (nPointStatus[t] != k) continue;
            const double d = GetDistance(i, t);
            const double built = PlaneDistance(PointAt(i), PointAt(t));
            if (!(d > 0.0) || !(built > 0.0)) continue;
            ratio = d / built;
            return true;
        }
    }
    return false;
}

// An unplaced station and an unplaced target of it, the first with a
// measured distance between them if there is one.
bool FindUnplacedStart(int& i, int& t, double& d) {
    const CPlaneRecord& r = Record();
    for (int pass = 0; pass < 2; ++pass)
        for (i = 0; i < r.m_nPoint; ++i) {
            if (nPointStatus[i] >= 0) continue;
            for (int j = FirstObs(i); j < EndObs(i); ++j) {
                t = r.m_nTarget[j];
                if (t == i || nPointStatus[t] >= 0) continue;
                d = GetDistance(i, t);
                if (pass == 1 || d > 0.0) return true;
            }
        }
    return false;
}

}  // namespace

bool LocalGroup::HasLink(int p) const {
    for (const GroupLink& l : links)
        if (l.point == p) return true;
    return false;
}

bool CLocalGroups::InKnownFrame(int p) const {
    int group = nPointStatus[p];
    while (group >= 1 && group <= Current() && m_groups[static_cast<size_t>(group)].anchor == p)
        --group;
    return group == 0;
}

bool CLocalGroups::Placeable(int p) const {
    const int status = nPointStatus[p];
    return status < 0 || (status == Current() - 1 && !Top().HasLink(p));
}

bool CLocalGroups::Open() {
    return OpenFromFrame() || (Current() == 0 && OpenAmongUnplaced());
}

bool CLocalGroups::OpenAmongUnplaced() {
    int placed = 0;  // such a group is only ever tied to two or more of them
    for (int p = 0; p < Record().m_nPoint && placed < 2; ++p) placed += nPointStatus[p] == 0;
    if (placed < 2) return false;
    int i = 0, t = 0;
    double d = 0.0;
    if (!FindUnplacedStart(i, t, d)) return false;
    GroupScale scale = GroupScale::Measured;
    if (!(d > 0.0)) {
        d = 1000.0;  // assumed first side, until a distance is measured inside
        scale = GroupScale::Assumed;
    }
    Push({kNoPoint, kNoPoint, GroupOrientation::Arbitrary, scale, i, {}});
    const int k = Current();
    nPointStatus[i] = nPointStatus[t] = k;
    PutPoint(i, {0.0, 0.0});
    PutPoint(t, {d, 0.0});
    ChangedPoints().MarkStatusChanged(i);
    ChangedPoints().MarkStatusChanged(t);
    GroupOpened(i, t);
    return true;
}

bool CLocalGroups::OpenFromFrame() {
    const int k = Current();
    int i = 0, t = 0;
    double d = 0.0;
    GroupScale scale = GroupScale::Measured;
    if (!FindMeasuredStart(k, i, t, d)) {
        if (!FindObservedStart(k, i, t)) return false;
        d = 1000.0;  // assumed first side, until a distance is measured inside
        scale = GroupScale::Assumed;
    }
    Push({i, kNoPoint, GroupOrientation::Arbitrary, scale, i, {}});
    CPlaneRecord& r = Record();
    nPointStatus[i] = nPointStatus[t] = k + 1;
    r.m_dX[t] = r.m_dX[i] + d;
    r.m_dY[t] = r.m_dY[i];
    // Nothing could be placed before, so only what the two points reach is
    // new; a point tied to the anchor alone has one point of the group to
    // be placed from, so it is looked at only when t reaches it too.
    ChangedPoints().MarkPoint(i);
    ChangedPoints().MarkStatusChanged(t);
    GroupOpened(i, t);
    return true;
}

void CLocalGroups::Push(const LocalGroup& group) {
    static uint64_t serials = 0;
    m_groups.push_back(group);
    m_groups.back().serial = ++serials;
}

void CLocalGroups::Merge(double s, double rotation) {
    const PlanePoint o = PointAt(Top().anchor);
    Carry(o, o, s, rotation);
}

void CLocalGroups::Carry(PlanePoint from, PlanePoint to, double s, double rotation) {
    const int k = Current();
    const int a = Top().anchor;
    CPlaneRecord& r = Record();
    const double c = std::cos(rotation), sn = std::sin(rotation);
    std::vector<int> carried;
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (nPointStatus[p] != k) continue;
        carried.push_back(p);
        nPointStatus[p] = k - 1;
        if (p == a) continue;
        const double dx = r.m_dX[p] - from.x, dy = r.m_dY[p] - from.y;
        r.m_dX[p] = to.x + s * (dx * c - dy * sn);
        r.m_dY[p] = to.y + s * (dx * sn + dy * c);
    }
    m_groups.pop_back();
    CarriedDown(carried, a, k - 1);
    // Points brought in by a few constructions of the small group are fixed
    // by their ties to the frame they join, each from where those before it
    // were fixed.
    const bool scaleKnown = Top().ScaleKnown();
    // The anchor is back where it stood in the frame below: what it reaches
    // there is new only through the points carried with it.
    for (const int p : carried) {
        if (p == a) continue;
        const PlanePoint from = PointAt(p);
        PutPoint(p, RefineWithGroup(p, from, k - 1, scaleKnown));
        PointMoved(p, from);
        ChangedPoints().Joined(p);
        ChangedPoints().MarkStatusChanged(p);
    }
    if (a != kNoPoint) ChangedPoints().MarkPoint(a);
}

bool CLocalGroups::Link(int link, PlanePoint inGroup) {
    if (Top().anchor != kNoPoint) return MergeThroughLink(link, inGroup);
    if (Top().HasLink(link)) return false;
    for (const GroupLink& l : Top().links)
        if (!(PlaneDistance(l.inGroup, inGroup) > 0.0)) return false;  // gives no direction
    Top().links.push_back({link, inGroup});
    if (Top().links.size() >= 2) MergeOntoLinks();
    return true;
}

bool CLocalGroups::MergeThroughLink(int link, PlanePoint inGroup) {
    const int a = Top().anchor;
    const double built = PlaneDistance(PointAt(a), inGroup);
    if (!(built > 0.0)) return false;
    Top().link = link;
    const double s = PlaneDistance(PointAt(a), PointAt(link)) / built;
    const double rotation = Bearing(PointAt(a), PointAt(link)) - Bearing(PointAt(a), inGroup);
    Merge(s, rotation);
    return true;
}

void CLocalGroups::MergeOntoLinks() {
    const std::vector<GroupLink>& links = Top().links;
    PlanePoint g, t;  // centroids in the group's frame and in the frame below
    for (const GroupLink& l : links) {
        g.x += l.inGroup.x / links.size(), g.y += l.inGroup.y / links.size();
        t.x += PointAt(l.point).x / links.size(), t.y += PointAt(l.point).y / links.size();
    }
    // s·cos r = a / q and s·sin r = b / q minimise the squared misfit.
    double a = 0.0, b = 0.0, q = 0.0;
    for (const GroupLink& l : links) {
        const double gx = l.inGroup.x - g.x, gy = l.inGroup.y - g.y;
        const double tx = PointAt(l.point).x - t.x, ty = PointAt(l.point).y - t.y;
        a += gx * tx + gy * ty;
        b += gx * ty - gy * tx;
        q += gx * gx + gy * gy;
    }
    const double s = Top().ScaleKnown() ? 1.0 : std::hypot(a, b) / q;
    Carry(g, t, s, std::atan2(b, a));
}

void CLocalGroups::RescaleByMeasuredDistance() {
    const int k = Current();
    double ratio = 0.0;
    if (!FindMeasuredScale(k, ratio)) return;
    const int a = Top().origin;
    const PlanePoint o = PointAt(a);
    for (int p = 0; p < Record().m_nPoint; ++p) {
        if (nPointStatus[p] != k || p == a) continue;
        const PlanePoint q = PointAt(p);
        PutPoint(p, {o.x + (q.x - o.x) * ratio, o.y + (q.y - o.y) * ratio});
    }
    Top().scale = GroupScale::Measured;
    FrameChanged();
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (nPointStatus[p] == k) ChangedPoints().MarkStatusChanged(p);
}

}  // namespace vemo::approx
