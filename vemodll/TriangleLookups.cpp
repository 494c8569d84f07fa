// Observation lookups of the approximate-coordinate computation: angles and
// distances between points, and the neighbours of a target in a station's list.
#include "vemodll/ApproxState.h"
#include "vemodll/TriangleConstructions.h"

using namespace vemo::approx;

double GetAngle(int from, int station, int to) {
    if (!pReaddataObject) return kNoAngle;
    const CPlaneRecord& r = Record();
    // Flags rather than the -5.0 sentinel: a direction reduced to the first
    // one may itself be below -5 radians.
    bool haveFrom = false, haveTo = false;
    double a = 0.0, b = 0.0;
    for (int j = FirstObs(station); j < EndObs(station); ++j) {
        if (r.m_cObsType[j] != 'L') continue;
        if (r.m_nTarget[j] == from) {
            a = r.m_dObs[j];
            haveFrom = true;
        }
        if (r.m_nTarget[j] == to) {
            b = r.m_dObs[j];
            haveTo = true;
        }
    }
    if (!haveFrom || !haveTo) return kNoAngle;
    double angle = b - a;
    if (a > b) angle += 2.0 * PI;
    return angle;
}

double GetDistance(int i, int j) {
    if (!pReaddataObject) return kNoDistance;
    const CPlaneRecord& r = Record();
    for (int pass = 0; pass < 2; ++pass) {
        const int station = pass == 0 ? i : j;
        const int target = pass == 0 ? j : i;
        for (int n = FirstObs(station); n < EndObs(station); ++n)
            if (r.m_cObsType[n] == 'S' && r.m_nTarget[n] == target && r.m_dObs[n] > 0.0)
                return r.m_dObs[n];
    }
    return kNoDistance;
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

// Walks from start by step until a target outside the group; kNoPoint when
// the walk meets the target itself again or leaves the list.
int WalkToOutsideTarget(int start, int step, int first, int last, int target, int group) {
    const CPlaneRecord& r = Record();
    for (int j = start; j >= first && j <= last; j += step) {
        const int t = r.m_nTarget[j];
        if (t == target) return kNoPoint;
        if (nPointStatus[t] != group) return t;
    }
    return kNoPoint;
}

}  // namespace

void GetNeighbourTargets(int station, int target, int& prev, int& next, int group) {
    prev = next = kNoPoint;
    if (CountStationTargets(station) < 2) return;
    const CPlaneRecord& r = Record();
    const int first = FirstObs(station), last = EndObs(station) - 1;
    int j = first;
    while (j <= last && r.m_nTarget[j] != target) ++j;
    if (j > last) return;

    const int backward = j == first ? last : j - 1;
    int forward = j + 1;
    if (j == last || (j == last - 1 && r.m_nTarget[last] == target))
        forward = first;
    else if (r.m_nTarget[j + 1] == target)
        forward = j + 2;

    prev = WalkToOutsideTarget(backward, -1, first, last, target, group);
    next = WalkToOutsideTarget(forward, +1, first, last, target, group);
}

namespace {

double ReverseAzimuth(double azimuth) {
    return azimuth > PI ? azimuth - PI : azimuth + PI;
}

// An azimuth that ties P to S or T through a measured distance; d.azimuth
// receives the azimuth from S or T to P.
TriangleTie FindTyingAzimuth(int S, int T, int P, TriangleData& d) {
    const CPlaneRecord& r = Record();
    for (int j = FirstObs(P); j < EndObs(P); ++j) {
        if (r.m_cObsType[j] != 'A') continue;
        if (r.m_nTarget[j] == S && d.distanceS > 0.0) {
            d.azimuth = ReverseAzimuth(r.m_dObs[j]);
            return TriangleTie::AzimuthFromS;
        }
        if (r.m_nTarget[j] == T && d.distanceT > 0.0) {
            d.azimuth = ReverseAzimuth(r.m_dObs[j]);
            return TriangleTie::AzimuthFromT;
        }
    }
    const int ends[2] = {S, T};
    const double sides[2] = {d.distanceS, d.distanceT};
    const TriangleTie ties[2] = {TriangleTie::AzimuthFromS, TriangleTie::AzimuthFromT};
    for (int e = 0; e < 2; ++e) {
        if (!(sides[e] > 0.0)) continue;
        for (int j = FirstObs(ends[e]); j < EndObs(ends[e]); ++j)
            if (r.m_cObsType[j] == 'A' && r.m_nTarget[j] == P) {
                d.azimuth = r.m_dObs[j];
                return ties[e];
            }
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
