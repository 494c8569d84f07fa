#include "vemodll/ApproxStationFront.h"

#include <algorithm>

#include "vemodll/ApproxState.h"

namespace vemo::approx {

void CStationFront::Start(int station, int group) {
    m_station = station;
    m_group = group;
    m_obs.clear();
    const CPlaneRecord& r = Record();
    for (int j = FirstObs(station); j < EndObs(station); ++j)
        if (nPointStatus[r.m_nTarget[j]] == group) m_obs.push_back(j);
}

void CStationFront::Add(int target) {
    const size_t before = m_obs.size();
    FindObservationTo(m_station, target, false, [&](int j) {
        m_obs.push_back(j);
        return false;
    });
    std::inplace_merge(m_obs.begin(), m_obs.begin() + static_cast<long>(before), m_obs.end());
}

}  // namespace vemo::approx
