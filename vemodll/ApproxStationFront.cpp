/*
 * Tracks which observations of one station lead to its group, and finds the nearest target outside
 * the group in either direction. Start collects the members present; Add queues later ones, which
 * MergeJoined sorts into the list. Join links a member's slot to its neighbours, and Outside
 * follows those links, shortened by Find, past whole runs.
 */
#include "vemodll/ApproxStationFront.h"

#include <algorithm>

#include "vemodll/ApproxCheck.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {

void CStationFront::Start(int station, int group) {
    m_station = station;
    m_group = group;
    m_epoch = FrameEpoch();
    m_first = FirstObs(station);
    m_last = EndObs(station) - 1;
    m_obs.clear();
    m_fresh.clear();
    m_joined.clear();
    NewVisit();
    // A list of n observations takes n + 2 slots: observation j sits in slot j - m_first + 1, and
    // the two end slots stop the walks.
    const size_t slots = static_cast<size_t>(m_last - m_first + 3);
    m_right.resize(slots);
    m_left.resize(slots);
    for (size_t k = 0; k < slots; ++k) m_right[k] = m_left[k] = static_cast<int>(k);
    const CPlaneRecord& r = Record();
    for (int j = m_first; j <= m_last; ++j) {
        if (nPointStatus[r.m_nTarget[j]] != group) continue;
        Join(j);
        m_obs.push_back(j);
    }
}

bool CStationFront::Holds(int station, int group) const {
    return station == m_station && group == m_group && m_epoch == FrameEpoch();
}

void CStationFront::NewVisit() {
    // Shared by the fronts, so one front's stamps never pass for another's; counting from 1 leaves
    // 0 for points not yet offered.
    static uint64_t visits = 0;
    m_visit = ++visits;
}

bool CStationFront::FirstOffer(int c) {
    static std::vector<uint64_t> offered;  // per point, the visit it was last offered in
    if (offered.size() < static_cast<size_t>(Record().m_nPoint))
        offered.resize(static_cast<size_t>(Record().m_nPoint), 0);
    uint64_t& stamp = offered[static_cast<size_t>(c)];
    if (stamp == m_visit) return false;
    stamp = m_visit;
    return true;
}

void CStationFront::Add(int target) {
    FindObservationTo(m_station, target, false, [&](int j) {
        Join(j);
        m_joined.push_back(j);
        m_fresh.push_back(j);
        // Refusing the observation keeps the search going, so repeated observations of the target
        // are joined too.
        return false;
    });
}

void CStationFront::MergeJoined() {
    const size_t before = m_obs.size();
    std::sort(m_joined.begin(), m_joined.end());
    m_obs.insert(m_obs.end(), m_joined.begin(), m_joined.end());
    m_joined.clear();
    std::inplace_merge(m_obs.begin(), m_obs.begin() + static_cast<long>(before), m_obs.end());
}

void CStationFront::Join(int obs) {
    const int k = obs - m_first + 1;
    m_right[static_cast<size_t>(k)] = k + 1;
    m_left[static_cast<size_t>(k)] = k - 1;
}

int CStationFront::Find(std::vector<int>& links, int k) {
    while (links[static_cast<size_t>(k)] != k) {
        // Halves the path while walking: with links 1 to 2 to 3 to 4, a search from 1 relinks 1 to
        // 3 and ends at 4.
        int& link = links[static_cast<size_t>(k)];
        link = links[static_cast<size_t>(link)];
        k = link;
    }
    return k;
}

int CStationFront::Outside(int from, int step) {
    std::vector<int>& links = step > 0 ? m_right : m_left;
    const int beyond = static_cast<int>(links.size()) - 1;
    for (;;) {
        const int k = Find(links, from - m_first + 1);
        const int j = k + m_first - 1;
        // A target that joined the group without passing through Add is
        // joined here, so the walk never stops at a target of the group.
        if (k == 0 || k == beyond || nPointStatus[Record().m_nTarget[j]] != m_group) return j;
        Join(j);
        from = j;
    }
}

}  // namespace vemo::approx
