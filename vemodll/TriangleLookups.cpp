// Observation lookups of the approximate-coordinate computation: angles and
// distances between points, and the neighbours of a target in a station's list.
#include <algorithm>

#include "vemodll/ApproxState.h"
#include "vemodll/ApproxStationFront.h"
#include "vemodll/TriangleConstructions.h"

using namespace vemo::approx;

namespace {

bool IsType(int j, char type) {
    return Record().m_cObsType[j] == type;
}

}  // namespace

double GetAngle(int from, int station, int to) {
    if (!pReaddataObject) return kNoAngle;
    const CPlaneRecord& r = Record();
    // The last direction to either target counts, as when the list is read
    // through.
    auto direction = [](int j) { return IsType(j, 'L'); };
    const int jFrom = FindObservationTo(station, from, true, direction);
    const int jTo = FindObservationTo(station, to, true, direction);
    if (jFrom < 0 || jTo < 0) return kNoAngle;
    const double a = r.m_dObs[jFrom], b = r.m_dObs[jTo];
    double angle = b - a;
    if (a > b) angle += 2.0 * PI;
    return angle;
}

double GetDistance(int i, int j) {
    if (!pReaddataObject) return kNoDistance;
    const CPlaneRecord& r = Record();
    auto measured = [&](int n) { return IsType(n, 'S') && r.m_dObs[n] > 0.0; };
    int n = FindObservationTo(i, j, false, measured);
    if (n < 0) n = FindObservationTo(j, i, false, measured);
    return n < 0 ? kNoDistance : r.m_dObs[n];
}

int CountStationTargets(int station) {
    const CPlaneRecord& r = Record();
    const int first = FirstObs(station), end = EndObs(station);
    if (end - first <= 1) return 1;
    int count = 1;
    for (int j = first + 1; j < end; ++j)
        if (r.m_nTarget[j] != r.m_nTarget[j - 1]) ++count;
    return count;
}

namespace {

// The first target outside the group from `start` by `step`, read through
// the list (or over the front's runs), or kNoPoint when the walk meets the
// target itself first or leaves the list.
int WalkToOutsideTarget(int station, int start, int step, int target, int group,
                        CStationFront* front) {
    const CPlaneRecord& r = Record();
    const int first = FirstObs(station), last = EndObs(station) - 1;
    int end = start;
    if (front && front->Holds(station, group))
        end = front->Outside(start, step);
    else
        while (end >= first && end <= last && nPointStatus[r.m_nTarget[end]] == group) end += step;
    const int low = std::min(start, end), high = std::max(start, end);
    const bool meetsTarget = FindObservationTo(station, target, false,
                                               [&](int j) { return j >= low && j <= high; }) >= 0;
    if (meetsTarget || end < first || end > last) return kNoPoint;
    return r.m_nTarget[end];
}

}  // namespace

void GetNeighbourTargets(int station, int target, int& prev, int& next, int group,
                         CStationFront* front) {
    prev = next = kNoPoint;
    if (OneTargetOnly(station)) return;
    const CPlaneRecord& r = Record();
    const int first = FirstObs(station), last = EndObs(station) - 1;
    const int j = FindObservationTo(station, target, false, [](int) { return true; });
    if (j < 0) return;

    const int backward = j == first ? last : j - 1;
    int forward = j + 1;
    if (j == last || (j == last - 1 && r.m_nTarget[last] == target))
        forward = first;
    else if (r.m_nTarget[j + 1] == target)
        forward = j + 2;

    prev = WalkToOutsideTarget(station, backward, -1, target, group, front);
    next = WalkToOutsideTarget(station, forward, +1, target, group, front);
}

namespace {

double ReverseAzimuth(double azimuth) {
    return azimuth > PI ? azimuth - PI : azimuth + PI;
}

// An azimuth that ties P to S or T through a measured distance; d.azimuth
// receives the azimuth from S or T to P.
TriangleTie FindTyingAzimuth(int S, int T, int P, TriangleData& d) {
    const CPlaneRecord& r = Record();
    auto azimuth = [](int j) { return IsType(j, 'A'); };
    // P's own azimuth to S or T, whichever its list gives first.
    const int toS = d.distanceS > 0.0 ? FindObservationTo(P, S, false, azimuth) : -1;
    const int toT = d.distanceT > 0.0 ? FindObservationTo(P, T, false, azimuth) : -1;
    if (toS >= 0 && (toT < 0 || toS <= toT)) {
        d.azimuth = ReverseAzimuth(r.m_dObs[toS]);
        return TriangleTie::AzimuthFromS;
    }
    if (toT >= 0) {
        d.azimuth = ReverseAzimuth(r.m_dObs[toT]);
        return TriangleTie::AzimuthFromT;
    }
    const int ends[2] = {S, T};
    const double sides[2] = {d.distanceS, d.distanceT};
    const TriangleTie ties[2] = {TriangleTie::AzimuthFromS, TriangleTie::AzimuthFromT};
    for (int e = 0; e < 2; ++e) {
        if (!(sides[e] > 0.0)) continue;
        const int j = FindObservationTo(ends[e], P, false, azimuth);
        if (j < 0) continue;
        d.azimuth = r.m_dObs[j];
        return ties[e];
    }
    return TriangleTie::NoAngle;
}

}  // namespace

TriangleData GetTriangleData(int S, int T, int P) {
    TriangleData d;
    d.angleAtS = GetAngle(T, S, P);
    d.angleAtT = GetAngle(S, T, P);
    d.angleAtP = GetAngle(T, P, S);
    d.distanceS = GetDistance(S, P);
    d.distanceT = GetDistance(T, P);
    const int angles = (d.angleAtS > 0.0) + (d.angleAtT > 0.0) + (d.angleAtP > 0.0);
    d.tie = static_cast<TriangleTie>(angles);  // NoAngle … ThreeAngles in order
    d.distanceCount = (d.distanceS > 0.0) + (d.distanceT > 0.0);
    if (angles == 0) d.tie = FindTyingAzimuth(S, T, P, d);
    return d;
}
