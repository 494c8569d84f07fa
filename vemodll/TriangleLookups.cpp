// Observation lookups of the approximate-coordinate computation and the
// closures: angles and distances between points.
#include "vemodll/ApproxState.h"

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
