// The observations of one station from which its scans may still construct
// points: those to targets of the current group that have a target outside
// the group beside them in the list. A station's scans are repeated while
// they place points; reading its whole list each time cost, on a radial
// survey of n points, about n/2 scans of 2n observations, and every target
// of a long run of placed ones offered the point beyond the run again.
#pragma once

#include <cstddef>
#include <vector>

namespace vemo::approx {

// How far (in observations of the station's list) the walk from a target of
// the group looks for a neighbour outside it. A station of up to this many
// observations has every walk end inside the reach; beyond a longer run of
// placed targets, only its near end offers the next point.
inline constexpr int kNeighbourReach = 32;

class CStationFront {
public:
    // Every observation of the station to a target of the group.
    void Start(int station, int group);
    bool Holds(int station, int group) const { return station == m_station && group == m_group; }
    // Visits the observations in list order; one for which visit returns
    // false has nothing left to offer and is dropped: within one group
    // points only join it, so its neighbours stay inside.
    template <class Visit>
    void Scan(Visit&& visit) {
        std::size_t kept = 0;
        for (const int j : m_obs)
            if (visit(j)) m_obs[kept++] = j;
        m_obs.resize(kept);
    }
    // A target that has just joined the group.
    void Add(int target);
    void Clear() { m_station = -1; }

private:
    int m_station = -1, m_group = -1;
    std::vector<int> m_obs;  // observation indices, ascending
};

}  // namespace vemo::approx
