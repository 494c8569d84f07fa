#include "vemodll/ApproxGroups.h"

#include <cmath>

#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

namespace {

constexpr int kDeepestGroup = 9;

// A point of group k and an unplaced point with a measured distance between
// them (t over i's own targets, or over the unplaced stations observing i).
bool FindMeasuredStart(int k, const std::function<bool(int)>& waiting, int& i, int& t, double& d) {
    const CPlaneRecord& r = Record();
    for (const int p : NameOrder()) {
        if (nPointStatus[p] != k) continue;
        i = p;
        if (r.IsStation(i)) {
            for (int j = FirstObs(i); j < EndObs(i); ++j) {
                t = r.m_nTarget[j];
                if (nPointStatus[t] < 0 && !waiting(t) && (d = GetDistance(i, t)) > 0.0)
                    return true;
            }
            continue;
        }
        // A point that is no station: the unplaced stations that observe it.
        for (int j : Incoming().byTarget[i]) {
            t = Incoming().station[j];
            if (t != i && nPointStatus[t] < 0 && !waiting(t) && (d = GetDistance(i, t)) > 0.0)
                return true;
        }
    }
    return false;
}

// A station of group k with any observation of an unplaced point.
bool FindObservedStart(int k, const std::function<bool(int)>& waiting, int& i, int& t) {
    const CPlaneRecord& r = Record();
    for (const int p : NameOrder()) {
        if (nPointStatus[p] != k) continue;
        i = p;
        for (int j = FirstObs(i); j < EndObs(i); ++j) {
            t = r.m_nTarget[j];
            if (nPointStatus[t] < 0 && !waiting(t)) return true;
        }
    }
    return false;
}

// An unplaced station and an unplaced target of it, the first with a
// measured distance between them if there is one.
bool FindUnplacedStart(const std::function<bool(int)>& waiting, int& i, int& t, double& d) {
    const CPlaneRecord& r = Record();
    for (int pass = 0; pass < 2; ++pass)
        for (const int p : NameOrder()) {
            if (nPointStatus[p] >= 0 || waiting(p)) continue;
            i = p;
            for (int j = FirstObs(i); j < EndObs(i); ++j) {
                t = r.m_nTarget[j];
                if (t == i || nPointStatus[t] >= 0 || waiting(t)) continue;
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

bool CLocalGroups::Open(const std::function<bool(int)>& waiting) {
    if (Current() >= kDeepestGroup) return false;
    return OpenFromFrame(waiting) || (Current() == 0 && OpenAmongUnplaced(waiting));
}

bool CLocalGroups::OpenAmongUnplaced(const std::function<bool(int)>& waiting) {
    int placed = 0;  // such a group is only ever tied to two or more of them
    for (int p = 0; p < Record().m_nPoint && placed < 2; ++p) placed += nPointStatus[p] == 0;
    if (placed < 2) return false;
    int i = 0, t = 0;
    double d = 0.0;
    if (!FindUnplacedStart(waiting, i, t, d)) return false;
    GroupScale scale = GroupScale::Measured;
    if (!(d > 0.0)) {
        d = 1000.0;  // assumed first side, until a distance is measured inside
        scale = GroupScale::Assumed;
    }
    m_groups.push_back({kNoPoint, GroupOrientation::Arbitrary, scale, i, t, {}});
    const int k = Current();
    nPointStatus[i] = nPointStatus[t] = k;
    PutPoint(i, {0.0, 0.0});
    PutPoint(t, {d, 0.0});
    return true;
}

bool CLocalGroups::OpenFromFrame(const std::function<bool(int)>& waiting) {
    const int k = Current();
    int i = 0, t = 0;
    double d = 0.0;
    GroupScale scale = GroupScale::Measured;
    if (!FindMeasuredStart(k, waiting, i, t, d)) {
        if (!FindObservedStart(k, waiting, i, t)) return false;
        d = 1000.0;  // assumed first side, until a distance is measured inside
        scale = GroupScale::Assumed;
    }
    m_groups.push_back({i, GroupOrientation::Arbitrary, scale, i, t, {}});
    nPointStatus[i] = nPointStatus[t] = k + 1;
    PutPoint(t, {PointAt(i).x + d, PointAt(i).y});
    return true;
}

void CLocalGroups::Merge(double s, double rotation) {
    const PlanePoint o = PointAt(Top().anchor);
    Carry(o, o, s, rotation);
}

void CLocalGroups::Carry(PlanePoint from, PlanePoint to, double s, double rotation) {
    const int k = Current();
    const int a = Top().anchor;
    const double c = std::cos(rotation), sn = std::sin(rotation);
    for (int p = 0; p < Record().m_nPoint; ++p) {
        if (nPointStatus[p] != k) continue;
        nPointStatus[p] = k - 1;
        if (p == a) continue;
        const PlanePoint q = PointAt(p);
        const double dx = q.x - from.x, dy = q.y - from.y;
        PutPoint(p, {to.x + s * (dx * c - dy * sn), to.y + s * (dx * sn + dy * c)});
    }
    m_groups.pop_back();
}

bool CLocalGroups::Link(int link, PlanePoint inGroup) {
    LocalGroup& group = Top();
    if (group.anchor != kNoPoint) {
        if (MergeThroughLink(link, inGroup)) return true;
        group.links.push_back({link, inGroup});  // gives no direction: not offered again
        return false;
    }
    group.links.push_back({link, inGroup});
    // Two links at distinct places fix the similarity.
    for (const GroupLink& l : group.links)
        if (PlaneDistance(l.inGroup, inGroup) > 0.0) {
            MergeOntoLinks();
            return true;
        }
    return false;
}

bool CLocalGroups::MergeThroughLink(int link, PlanePoint inGroup) {
    const int a = Top().anchor;
    const double built = PlaneDistance(PointAt(a), inGroup);
    if (!(built > 0.0)) return false;
    const double s = PlaneDistance(PointAt(a), PointAt(link)) / built;
    const double rotation = Bearing(PointAt(a), PointAt(link)) - Bearing(PointAt(a), inGroup);
    Merge(s, rotation);
    return true;
}

void CLocalGroups::MergeOntoLinks() {
    const std::vector<GroupLink> links = Top().links;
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

void CLocalGroups::Rescale(double ratio) {
    const int k = Current();
    const int a = Top().origin;
    const PlanePoint o = PointAt(a);
    for (int p = 0; p < Record().m_nPoint; ++p) {
        if (nPointStatus[p] != k || p == a) continue;
        const PlanePoint q = PointAt(p);
        PutPoint(p, {o.x + (q.x - o.x) * ratio, o.y + (q.y - o.y) * ratio});
    }
    Top().scale = GroupScale::Measured;
}

}  // namespace vemo::approx
