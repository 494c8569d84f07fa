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

// An azimuth that ties P to S (code -4) or T (code -5) through a measured
// distance; d0 receives the azimuth from S or T to P.
int FindTyingAzimuth(int S, int T, int P, double d3, double d4, double& d0) {
    const CPlaneRecord& r = Record();
    for (int j = FirstObs(P); j < EndObs(P); ++j) {
        if (r.m_cObsType[j] != 'A') continue;
        if (r.m_nTarget[j] == S && d3 > 0.0) {
            d0 = ReverseAzimuth(r.m_dObs[j]);
            return -4;
        }
        if (r.m_nTarget[j] == T && d4 > 0.0) {
            d0 = ReverseAzimuth(r.m_dObs[j]);
            return -5;
        }
    }
    const int ends[2] = {S, T};
    const double sides[2] = {d3, d4};
    for (int e = 0; e < 2; ++e) {
        if (!(sides[e] > 0.0)) continue;
        for (int j = FirstObs(ends[e]); j < EndObs(ends[e]); ++j)
            if (r.m_cObsType[j] == 'A' && r.m_nTarget[j] == P) {
                d0 = r.m_dObs[j];
                return -4 - e;
            }
    }
    return 0;
}

}  // namespace

void GetTriangleData(int S, int T, int P, double data[5], int& angleCode, int& distanceCount) {
    data[0] = GetAngle(T, S, P);
    data[1] = GetAngle(S, T, P);
    data[2] = GetAngle(T, P, S);
    data[3] = GetDistance(S, P);
    data[4] = GetDistance(T, P);
    angleCode = (data[0] > 0.0) + (data[1] > 0.0) + (data[2] > 0.0);
    distanceCount = (data[3] > 0.0) + (data[4] > 0.0);
    if (angleCode == 0) angleCode = FindTyingAzimuth(S, T, P, data[3], data[4], data[0]);
}
