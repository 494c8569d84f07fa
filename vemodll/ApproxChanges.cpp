#include "vemodll/ApproxChanges.h"

#include "vemodll/ApproxState.h"

namespace vemo::approx {

CChangedPoints& ChangedPoints() {
    static CChangedPoints points;
    return points;
}

void CChangedPoints::MarkAll() {
    const int n = Record().m_nPoint;
    for (int p = 0; p < n; ++p) m_points.insert(m_points.end(), p);
}

void CChangedPoints::MarkStatusChanged(int p) {
    const CPlaneRecord& r = Record();
    m_points.insert(p);
    for (int j = FirstObs(p); j < EndObs(p); ++j) m_points.insert(r.m_nTarget[j]);
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) m_points.insert(in.station[j]);
}

int CChangedPoints::Next(int after) const {
    const auto it = m_points.upper_bound(after);
    return it == m_points.end() ? -1 : *it;
}

}  // namespace vemo::approx
