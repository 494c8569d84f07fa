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

class CStationFront {
public:
    // Every observation of the station to a target of the group.
    void Start(int station, int group);
    bool Holds(int station, int group) const { return station == m_station && group == m_group; }
    // Visits the observations in list order; one for which visit returns
    // false has nothing left to offer and is dropped: within one group
    // points only join it, so its neighbours stay inside. A settled target
    // is dropped unvisited (see Settled).
    template <class Visit>
    void Scan(Visit&& visit) {
        std::size_t kept = 0;
        int lastTarget = -1;
        bool settled = false;
        m_runEnd = -1;
        for (const Entry& e : m_obs) {
            if (TargetOf(e) != lastTarget) lastTarget = TargetOf(e), settled = Settled(e);
            if (!settled && visit(e.obs)) m_obs[kept++] = e;
        }
        m_obs.resize(kept);
    }
    // A target that has just joined the group.
    void Add(int target);
    void Clear() { m_station = -1; }
    // The observation index of the first target outside the group from
    // observation `from` on by `step` (+1 or -1) in the station's list, or
    // the index just beyond the list. Runs of the group are passed in one
    // step, so a walk over a long run of placed targets costs no more than
    // over a short one.
    int Outside(int from, int step);

private:
    struct Entry {
        int obs;
        int plainDirection;  // see PlainDirection; -1 for another target
    };
    int TargetOf(const Entry& e) const;
    int PlainDirection(int target) const;
    bool Settled(const Entry& e);
    void Join(int obs);
    int Find(std::vector<int>& links, int k);

    int m_station = -1, m_group = -1, m_first = 0, m_last = -1;
    std::vector<Entry> m_obs;  // ascending observation indices
    // Per observation, with one slot before and after the list: itself when
    // its target is outside the group, else the one beside it towards the
    // outside target searched for (paths are shortened as they are found).
    std::vector<int> m_right, m_left;
    // The run of the group the current scan is in, and the plain targets it
    // has visited there (their direction's sigma and zero bearing).
    struct Plain {
        double sigma, zeroBearing;
    };
    int m_runEnd = -1;
    std::vector<Plain> m_runPlain;
};

}  // namespace vemo::approx
