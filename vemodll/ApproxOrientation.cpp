#include "vemodll/ApproxOrientation.h"

#include <algorithm>
#include <cmath>

#include "vemodll/ApproxSigma.h"
#include "vemodll/ApproxState.h"
#include "vemodll/PlaneGeometry.h"
#include "vemodll/VemoDll.h"

namespace vemo::approx {

namespace {

const double kTurn = 2.0 * PI;

// A value brought into [0, 2π).
double OnCircle(double radians) {
    const double v = radians - kTurn * std::floor(radians / kTurn);
    return v < kTurn ? v : 0.0;
}

// How far the mean of zero bearings of this total weight may itself be off.
double CentreTolerance(double weight) {
    return 10.0 / std::sqrt(weight);
}

}  // namespace

Consensus FindConsensus(const std::vector<ZeroBearing>& bearings, std::vector<char>* member) {
    const size_t n = bearings.size();
    if (member) member->assign(n, 0);
    if (n == 0) return {};
    std::vector<size_t> order(n);
    std::vector<double> at(n);
    std::vector<double> tolerances(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = i;
        at[i] = OnCircle(bearings[i].value);
        tolerances[i] = bearings[i].tolerance;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return at[a] != at[b] ? at[a] < at[b] : bearings[a].obs < bearings[b].obs;
    });
    std::nth_element(tolerances.begin(), tolerances.begin() + n / 2, tolerances.end());
    const double window = std::min(tolerances[n / 2], kTurn / 2.0);
    // The sorted values three times over, a turn apart, so that a window
    // about any of them is one run of the sequence; prefix sums of weights.
    std::vector<double> wrapped(3 * n), prefix(3 * n + 1, 0.0);
    for (size_t k = 0; k < 3 * n; ++k) {
        const size_t i = order[k % n];
        wrapped[k] = at[i] + kTurn * (static_cast<double>(k / n) - 1.0);
        prefix[k + 1] = prefix[k] + bearings[i].weight;
    }
    size_t best = 0, bestCount = 0, lo = 0, hi = 0;
    double bestWeight = -1.0;
    for (size_t k = n; k < 2 * n; ++k) {
        while (wrapped[lo] < wrapped[k] - window) ++lo;
        if (hi < k) hi = k;
        while (hi < 3 * n && wrapped[hi] <= wrapped[k] + window) ++hi;
        const size_t count = hi - lo;
        const double weight = prefix[hi] - prefix[lo];
        if (count > bestCount || (count == bestCount && weight > bestWeight))
            best = k, bestCount = count, bestWeight = weight;
    }
    // The window's weighted mean, then the zero bearings that agree with it.
    const double reference = wrapped[best];
    double sum = 0.0, weight = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double d = WrapAngle(at[i] - reference);
        if (std::fabs(d) > window) continue;
        sum += bearings[i].weight * d;
        weight += bearings[i].weight;
    }
    const double windowCentre = reference + sum / weight;
    const double slack = CentreTolerance(weight);
    Consensus c;
    sum = 0.0;
    // The zero bearings within reach(i) of the window's centre join.
    auto take = [&](auto&& reach) {
        for (size_t i = 0; i < n; ++i) {
            const double d = WrapAngle(at[i] - windowCentre);
            if (std::fabs(d) > reach(i)) continue;
            if (member) (*member)[i] = 1;
            sum += bearings[i].weight * d;
            c.weight += bearings[i].weight;
            ++c.members;
        }
    };
    take([&](size_t i) { return bearings[i].tolerance + slack; });
    // None within its own tolerance: the window's.
    if (c.members == 0) take([&](size_t) { return window; });
    c.centre = windowCentre + sum / c.weight;
    return c;
}

ZeroBearing ZeroBearingOf(int s, int j, double sigma, double places) {
    const CPlaneRecord& r = Record();
    return {Bearing(PointAt(s), PointAt(r.m_nTarget[j])) - r.m_dObs[j],
            1.0 / (sigma * sigma + places * places), DirectionReach(sigma) + 3.0 * places, j};
}

namespace {

// The zero bearing of direction j of station s, with the present places.
ZeroBearing Of(int s, int j, const PlaceErrors& places) {
    const int t = Record().m_nTarget[j];
    const double sigma = 1.0 / std::sqrt(ObservationWeight(j));  // radians
    const double length = PlaneDistance(PointAt(s), PointAt(t));
    // What the two places leave of the bearing between them. A point placed
    // from the other carries that one's error along, which turns no bearing
    // between them: only what its placing added does. Summing both errors
    // there would double the error at every step along a chain.
    if (!(length > 0.0)) return ZeroBearingOf(s, j, sigma, 0.0);
    const std::vector<double>& e = places.error;
    const bool chained = places.parent[s] == t || places.parent[t] == s;
    const double apart = chained ? std::sqrt(std::fabs(Square(e[s]) - Square(e[t]))) : e[s] + e[t];
    return ZeroBearingOf(s, j, sigma, apart / length);
}

}  // namespace

namespace {

// Direction j of station s reaches a target placed in the station's frame.
bool Orients(int s, int j) {
    const CPlaneRecord& r = Record();
    const int t = r.m_nTarget[j];
    return r.m_cObsType[j] == 'L' && t != s && nPointStatus[t] >= 0 &&
           nPointStatus[t] == nPointStatus[s];
}

}  // namespace

void CStationOrientations::Group(int s, const PlaceErrors& places, Kept& kept) {
    std::vector<ZeroBearing> bearings;
    std::vector<char> member;
    for (int j = FirstObs(s); j < EndObs(s); ++j)
        if (Orients(s, j)) bearings.push_back(Of(s, j, places));
    const Consensus c = FindConsensus(bearings, &member);
    kept.epoch = m_epoch;
    kept.reference = c.centre;
    kept.sum = 0.0;
    kept.weight = c.weight;
    kept.members = c.members;
    kept.aside = 0;
    double tolerance = 0.0;
    for (size_t i = 0; i < bearings.size(); ++i) {
        if (!member[i]) {
            ++kept.aside;
            continue;
        }
        kept.sum += bearings[i].weight * WrapAngle(bearings[i].value - c.centre);
        tolerance += bearings[i].tolerance / c.members;
    }
    kept.tolerance = tolerance;
    kept.asideWhenGrouped = kept.aside;
}

CStationOrientations::Kept& CStationOrientations::Slot(int s) {
    if (m_kept.size() < static_cast<size_t>(Record().m_nPoint))
        m_kept.resize(static_cast<size_t>(Record().m_nPoint));
    return m_kept[static_cast<size_t>(s)];
}

CStationOrientations::Kept& CStationOrientations::Current(int s, const PlaceErrors& places) {
    Kept& kept = Slot(s);
    if (kept.epoch != m_epoch) Group(s, places, kept);
    return kept;
}

bool CStationOrientations::Get(int s, const PlaceErrors& places, double& orientation,
                               double& sigma) {
    const Kept& kept = Current(s, places);
    if (kept.members == 0) return false;
    orientation = kept.Centre();
    sigma = 1.0 / std::sqrt(kept.weight);
    return true;
}

bool CStationOrientations::Add(int s, int j, const PlaceErrors& places, Kept& kept) {
    const ZeroBearing z = Of(s, j, places);
    if (kept.members == 0) {
        kept.reference = z.value;
        kept.sum = 0.0;
        kept.weight = z.weight;
        kept.tolerance = z.tolerance;
        kept.members = 1;
        return true;
    }
    const double off = WrapAngle(z.value - kept.Centre());
    if (std::fabs(off) <= z.tolerance + CentreTolerance(kept.weight)) {
        kept.sum += z.weight * WrapAngle(z.value - kept.reference);
        kept.weight += z.weight;
        kept.tolerance += (z.tolerance - kept.tolerance) / ++kept.members;
        return false;
    }
    // Grouped afresh when those set aside outnumber the members; past a
    // few, only when they have also doubled since the last grouping, so a
    // station costs a sort of its list only a few times however many of its
    // directions disagree.
    const size_t aside = ++kept.aside;
    if (aside <= static_cast<size_t>(kept.members)) return false;
    if (aside > 16 && aside < 2 * kept.asideWhenGrouped + 1) return false;
    const double before = kept.Centre();
    Group(s, places, kept);
    return kept.members > 0 && std::fabs(WrapAngle(kept.Centre() - before)) > kept.tolerance;
}

void CStationOrientations::Joined(int p, const PlaceErrors& places, std::vector<int>& changed) {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    const int frame = nPointStatus[p];
    int grouped = kNoPoint;  // a station grouped here holds all its directions to p
    for (int j : in.byTarget[p]) {
        const int s = in.station[j];
        if (s == p || s == grouped || r.m_cObsType[j] != 'L' || nPointStatus[s] != frame) continue;
        Kept& kept = Slot(s);
        if (kept.epoch != m_epoch) {
            // Not asked for since the frame was last worked out: grouped now,
            // p included; it may be p that orients it.
            Group(s, places, kept);
            grouped = s;
            if (kept.members > 0) changed.push_back(s);
            continue;
        }
        if (Add(s, j, places, kept)) changed.push_back(s);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
}

}  // namespace vemo::approx
