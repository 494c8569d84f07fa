#include "vemodll/ApproxGroups.h"

#include <cmath>

#include "vemodll/ApproxChanges.h"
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

}  // namespace

bool CLocalGroups::Open() {
    const int k = Current();
    int i = 0, t = 0;
    double d = 0.0;
    GroupScale scale = GroupScale::Measured;
    if (!FindMeasuredStart(k, i, t, d)) {
        if (!FindObservedStart(k, i, t)) return false;
        d = 1000.0;  // assumed first side, until a distance is measured inside
        scale = GroupScale::Assumed;
    }
    m_groups.push_back({i, kNoPoint, GroupOrientation::Arbitrary, scale});
    CPlaneRecord& r = Record();
    nPointStatus[i] = nPointStatus[t] = k + 1;
    r.m_dX[t] = r.m_dX[i] + d;
    r.m_dY[t] = r.m_dY[i];
    // Nothing could be placed before, so only what the two points reach is new.
    ChangedPoints().MarkStatusChanged(i);
    ChangedPoints().MarkStatusChanged(t);
    return true;
}

void CLocalGroups::Merge(double s, double rotation) {
    const int k = Current();
    const int a = Top().anchor;
    CPlaneRecord& r = Record();
    const PlanePoint o = PointAt(a);
    const double c = std::cos(rotation), sn = std::sin(rotation);
    std::vector<char> moved(r.m_nPoint, 0);
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (nPointStatus[p] != k) continue;
        moved[p] = 1;
        nPointStatus[p] = k - 1;
        if (p == a) continue;
        const double dx = r.m_dX[p] - o.x, dy = r.m_dY[p] - o.y;
        r.m_dX[p] = o.x + s * (dx * c - dy * sn);
        r.m_dY[p] = o.y + s * (dx * sn + dy * c);
    }
    m_groups.pop_back();
    // Points brought in by a few constructions of the small group are fixed
    // by their ties to the frame they join.
    const bool scaleKnown = Top().ScaleKnown();
    for (int p = 0; p < r.m_nPoint; ++p) {
        if (!moved[p]) continue;
        if (p != a) PutPoint(p, RefineWithGroup(p, PointAt(p), k - 1, scaleKnown));
        ChangedPoints().MarkStatusChanged(p);
    }
}

bool CLocalGroups::MergeThroughLink(int link, int scratch) {
    const int a = Top().anchor;
    const double built = PlaneDistance(PointAt(a), PointAt(scratch));
    if (!(built > 0.0)) return false;
    Top().link = link;
    const double s = PlaneDistance(PointAt(a), PointAt(link)) / built;
    const double rotation =
        Bearing(PointAt(a), PointAt(link)) - Bearing(PointAt(a), PointAt(scratch));
    Merge(s, rotation);
    return true;
}

void CLocalGroups::RescaleByMeasuredDistance() {
    const int k = Current();
    double ratio = 0.0;
    if (!FindMeasuredScale(k, ratio)) return;
    const int a = Top().anchor;
    const PlanePoint o = PointAt(a);
    for (int p = 0; p < Record().m_nPoint; ++p) {
        if (nPointStatus[p] != k || p == a) continue;
        const PlanePoint q = PointAt(p);
        PutPoint(p, {o.x + (q.x - o.x) * ratio, o.y + (q.y - o.y) * ratio});
    }
    Top().scale = GroupScale::Measured;
    for (int p = 0; p < Record().m_nPoint; ++p)
        if (nPointStatus[p] == k) ChangedPoints().MarkStatusChanged(p);
}

}  // namespace vemo::approx
