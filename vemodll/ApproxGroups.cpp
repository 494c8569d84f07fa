#include "vemodll/ApproxGroups.h"

#include <algorithm>
#include <cmath>

#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

namespace {

constexpr int kDeepestGroup = 9;
// The length of a first side that no distance measures, metres.
constexpr double kAssumedSide = 1000.0;

// Calls tie(q) for every point q that p observes or that observes p.
template <class Tie>
void EachTie(int p, Tie&& tie) {
    const CPlaneRecord& r = Record();
    for (int j = FirstObs(p); j < EndObs(p); ++j)
        if (r.m_nTarget[j] != p) tie(r.m_nTarget[j]);
    for (const int j : Incoming().byTarget[p])
        if (Incoming().station[j] != p) tie(Incoming().station[j]);
}

// The pairs a group may start from: i, for which from(i) holds, and an
// unplaced point t. measured: pairs with a measured distance between them;
// otherwise targets t that station i observes. Each is scored by the
// unplaced points tied to both ends: those it places at once, and the group
// grows from there instead of stalling at its first side.
template <class From>
void AddStarts(From&& from, const std::function<bool(int)>& waiting, bool measured, int anchor,
               std::vector<GroupStart>& starts) {
    const CPlaneRecord& r = Record();
    std::vector<unsigned> mark(static_cast<size_t>(r.m_nPoint), 0);
    unsigned round = 0;
    auto open = [&](int q) { return nPointStatus[q] < 0 && !waiting(q); };
    for (const int i : NameOrder()) {
        if (!from(i)) continue;
        ++round;
        EachTie(i, [&](int q) { mark[static_cast<size_t>(q)] = round; });
        std::vector<int> ends;
        if (measured) {
            EachTie(i, [&](int t) {
                if (open(t) && GetDistance(i, t) > 0.0) ends.push_back(t);
            });
        } else {
            for (int j = FirstObs(i); j < EndObs(i); ++j)
                if (r.m_nTarget[j] != i && open(r.m_nTarget[j])) ends.push_back(r.m_nTarget[j]);
        }
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const int t : ends) {
            int shared = 0;
            EachTie(t, [&](int q) {
                shared += q != i && mark[static_cast<size_t>(q)] == round && open(q);
                mark[static_cast<size_t>(q)] = round - 1;  // each tie counted once
            });
            EachTie(i, [&](int q) { mark[static_cast<size_t>(q)] = round; });
            starts.push_back({i, t, measured ? GetDistance(i, t) : 0.0, shared,
                              anchor == kNoPoint ? kNoPoint : i});
        }
    }
}

// Measured starts first; then the best start from each first point before
// the second best from any (a group that stalls from one point would stall
// again from the same point); then the most shared; then by the names.
void SortStarts(std::vector<GroupStart>& starts) {
    auto better = [](const GroupStart& a, const GroupStart& b) {
        if ((a.d > 0.0) != (b.d > 0.0)) return a.d > 0.0;
        if (a.shared != b.shared) return a.shared > b.shared;
        if (a.i != b.i) return NameRank()[a.i] < NameRank()[b.i];
        return NameRank()[a.t] < NameRank()[b.t];
    };
    std::stable_sort(starts.begin(), starts.end(), better);
    std::vector<int> taken(static_cast<size_t>(Record().m_nPoint), 0);
    std::vector<int> round(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) round[k] = taken[static_cast<size_t>(starts[k].i)]++;
    std::vector<size_t> order(starts.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool ma = starts[a].d > 0.0, mb = starts[b].d > 0.0;
        if (ma != mb) return ma;
        return round[a] < round[b];
    });
    std::vector<GroupStart> sorted;
    sorted.reserve(starts.size());
    for (const size_t k : order) sorted.push_back(starts[k]);
    starts.swap(sorted);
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

std::vector<GroupStart> CLocalGroups::Starts(const std::function<bool(int)>& waiting) const {
    std::vector<GroupStart> starts;
    if (Current() >= kDeepestGroup) return starts;
    const int k = Current();
    const auto inFrame = [&](int p) { return nPointStatus[p] == k; };
    AddStarts(inFrame, waiting, true, 0, starts);
    if (starts.empty()) AddStarts(inFrame, waiting, false, 0, starts);
    SortStarts(starts);
    // Between two unplaced points, when no point of the known frame reaches
    // one: such a group is only ever tied to two or more known points.
    int placed = 0;
    for (int p = 0; p < Record().m_nPoint && placed < 2; ++p) placed += nPointStatus[p] == 0;
    if (!starts.empty() || k != 0 || placed < 2) return starts;
    const auto unplaced = [&](int p) { return nPointStatus[p] < 0 && !waiting(p); };
    AddStarts(unplaced, waiting, true, kNoPoint, starts);
    if (starts.empty()) AddStarts(unplaced, waiting, false, kNoPoint, starts);
    SortStarts(starts);
    return starts;
}

bool CLocalGroups::Open(const std::function<bool(int)>& waiting) {
    const std::vector<GroupStart> starts = Starts(waiting);
    if (starts.empty()) return false;
    OpenAt(starts.front());
    return true;
}

void CLocalGroups::OpenAt(const GroupStart& start) {
    // Without a measured first side the group's lengths are assumed until
    // a distance measured inside it rescales them.
    const GroupScale scale = start.d > 0.0 ? GroupScale::Measured : GroupScale::Assumed;
    m_groups.push_back({start.anchor, GroupOrientation::Arbitrary, scale, start.i, start.t, {}});
    nPointStatus[start.i] = nPointStatus[start.t] = Current();
    // The first side along +X, from the anchor where it has one.
    const PlanePoint at = start.anchor == kNoPoint ? PlanePoint{} : PointAt(start.i);
    PutPoint(start.i, at);
    PutPoint(start.t, {at.x + (scale == GroupScale::Measured ? start.d : kAssumedSide), at.y});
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

bool CLocalGroups::Link(int link, PlanePoint inGroup, double& misfit) {
    misfit = 0.0;
    LocalGroup& group = Top();
    if (group.anchor != kNoPoint) {
        if (MergeThroughLink(link, inGroup, misfit)) return true;
        group.links.push_back({link, inGroup});  // gives no direction: not offered again
        return false;
    }
    group.links.push_back({link, inGroup});
    // Two links at distinct places fix the similarity.
    for (const GroupLink& l : group.links)
        if (PlaneDistance(l.inGroup, inGroup) > 0.0) {
            misfit = MergeOntoLinks();
            return true;
        }
    return false;
}

bool CLocalGroups::MergeThroughLink(int link, PlanePoint inGroup, double& misfit) {
    const int a = Top().anchor;
    const double built = PlaneDistance(PointAt(a), inGroup);
    if (!(built > 0.0)) return false;
    const double held = PlaneDistance(PointAt(a), PointAt(link));
    // A group of measured lengths keeps them: how far the link's distance
    // from the anchor misses is the group's misfit, never a change of scale.
    double s = held / built;
    if (Top().ScaleKnown()) {
        misfit = std::fabs(held - built);
        s = 1.0;
    }
    const double rotation = Bearing(PointAt(a), PointAt(link)) - Bearing(PointAt(a), inGroup);
    Merge(s, rotation);
    return true;
}

double CLocalGroups::MergeOntoLinks() {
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
    const double r = std::atan2(b, a);
    // The largest miss of a link once the group is carried onto them.
    double misfit = 0.0;
    const double c = std::cos(r), sn = std::sin(r);
    for (const GroupLink& l : links) {
        const double gx = l.inGroup.x - g.x, gy = l.inGroup.y - g.y;
        const PlanePoint carried{t.x + s * (gx * c - gy * sn), t.y + s * (gx * sn + gy * c)};
        misfit = std::max(misfit, PlaneDistance(carried, PointAt(l.point)));
    }
    Carry(g, t, s, r);
    return misfit;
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
