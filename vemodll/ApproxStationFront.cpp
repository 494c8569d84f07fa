#include "vemodll/ApproxStationFront.h"

#include <algorithm>
#include <cmath>

#include "vemodll/ApproxState.h"

namespace vemo::approx {

namespace {
// Zero bearings closer than this come from one chain of constructions and
// differ by rounding (a short line far from the origin turns its bearing
// by up to 1e-10 rad); separate chains differ by the noise of directions.
constexpr double kSameZeroBearing = 1e-9;  // radians
}  // namespace

void CStationFront::Start(int station, int group) {
    m_station = station;
    m_group = group;
    m_first = FirstObs(station);
    m_last = EndObs(station) - 1;
    m_obs.clear();
    const size_t slots = static_cast<size_t>(m_last - m_first + 3);
    m_right.resize(slots);
    m_left.resize(slots);
    for (size_t k = 0; k < slots; ++k) m_right[k] = m_left[k] = static_cast<int>(k);
    const CPlaneRecord& r = Record();
    int lastTarget = -1, plain = -1;
    for (int j = m_first; j <= m_last; ++j) {
        const int t = r.m_nTarget[j];
        if (nPointStatus[t] != group) continue;
        Join(j);
        if (t != lastTarget) lastTarget = t, plain = PlainDirection(t);
        m_obs.push_back({j, plain});
    }
}

void CStationFront::Add(int target) {
    const size_t before = m_obs.size();
    const int plain = PlainDirection(target);
    FindObservationTo(m_station, target, false, [&](int j) {
        Join(j);
        m_obs.push_back({j, plain});
        return false;
    });
    std::inplace_merge(m_obs.begin(), m_obs.begin() + static_cast<long>(before), m_obs.end(),
                       [](const Entry& a, const Entry& b) { return a.obs < b.obs; });
}

int CStationFront::TargetOf(const Entry& e) const {
    return Record().m_nTarget[e.obs];
}

// A target that only this station observes, by one direction (and maybe a
// distance beside it), away from both ends of the list, offers exactly what
// every such target of its run offers, from a construction that differs
// only by its direction's sigma and its zero bearing: its one direction,
// or -1 for any other target.
int CStationFront::PlainDirection(int target) const {
    const CPlaneRecord& r = Record();
    if (r.IsStation(target)) return -1;
    const IncomingObservations& in = Incoming();
    const std::span<const int> all = in.byTarget[target];
    if (all.empty() || all.size() > 2 || all.front() <= m_first || all.back() >= m_last ||
        all.back() - all.front() != static_cast<int>(all.size()) - 1)
        return -1;
    int direction = -1;
    for (const int j : all) {
        if (in.station[j] != m_station) return -1;
        if (r.m_cObsType[j] != 'L') continue;
        if (direction >= 0) return -1;
        direction = j;
    }
    return direction;
}

// A plain target is settled when a plain target before it in its run has a
// direction of the same sigma and the same zero bearing: its constructions
// are those of that one, to rounding, and come after them, so they never
// place a point that one would not; the run only grows while the group
// holds, so this stays so.
bool CStationFront::Settled(const Entry& e) {
    if (e.plainDirection < 0) return false;
    const CPlaneRecord& r = Record();
    const Plain plain{
        r.m_dSigma[e.plainDirection],
        Bearing(PointAt(m_station), PointAt(TargetOf(e))) - r.m_dObs[e.plainDirection]};
    if (e.obs >= m_runEnd) {
        m_runEnd = Outside(e.obs, +1);
        m_runPlain.clear();
    }
    for (const Plain& p : m_runPlain)
        if (p.sigma == plain.sigma &&
            std::fabs(WrapAngle(p.zeroBearing - plain.zeroBearing)) <= kSameZeroBearing)
            return true;
    m_runPlain.push_back(plain);
    return false;
}

void CStationFront::Join(int obs) {
    const int k = obs - m_first + 1;
    m_right[static_cast<size_t>(k)] = k + 1;
    m_left[static_cast<size_t>(k)] = k - 1;
}

int CStationFront::Find(std::vector<int>& links, int k) {
    while (links[static_cast<size_t>(k)] != k) {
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
