// The observations of one station from which its scans may still construct
// points: those to targets of the current group that have a target outside
// the group beside them in the list. A station's scans are repeated while
// they place points; reading its whole list each time cost, on a radial
// survey of n points, about n/2 scans of 2n observations, and every target
// of a long run of placed ones offered the point beyond the run again. The
// front therefore also keeps the targets that joined since its last scan,
// so that a scan can look only where something changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vemodll/ApproxState.h"

namespace vemo::approx {

class CStationFront {
public:
    // Every observation of the station to a target of the group.
    void Start(int station, int group);
    // Started for the station and group, and nothing placed has moved since
    // (a rescaling or a merge makes every construction new).
    bool Holds(int station, int group) const;
    // Visits the observations in list order; one for which visit returns
    // false has nothing left to offer and is dropped: within one group
    // points only join it, so its neighbours stay inside.
    template <class Visit>
    void Scan(Visit&& visit) {
        MergeJoined();
        m_fresh.clear();
        std::size_t kept = 0;
        for (const int obs : m_obs)
            if (visit(obs)) m_obs[kept++] = obs;
        m_obs.resize(kept);
    }
    // Visits, in list order, the observations of the targets that joined
    // since the last scan.
    template <class Visit>
    void ScanFresh(Visit&& visit) {
        std::vector<int> fresh;
        fresh.swap(m_fresh);
        std::sort(fresh.begin(), fresh.end());
        for (const int obs : fresh) visit(obs);
    }
    // Visits, in list order, the observations of the targets that joined
    // since the last scan and, in every run of the group's targets that
    // holds one of them or lies beside one of the observations `beside` (of
    // targets outside the group), the first direction: the targets of a run
    // offer the same points, those beyond its ends, and a direction at the
    // station stands for every other target's (see ScanStation).
    template <class Visit>
    void ScanRuns(const std::vector<int>& beside, Visit&& visit) {
        std::vector<int> visits;
        auto firstDirection = [&](int first, int last) {
            for (int obs = first; obs <= last; ++obs)
                if (Record().m_cObsType[obs] == 'L') {
                    visits.push_back(obs);
                    return;
                }
        };
        for (const int obs : m_fresh) {
            visits.push_back(obs);
            firstDirection(Outside(obs, -1) + 1, Outside(obs, +1) - 1);
        }
        for (const int obs : beside) {
            if (obs > m_first) firstDirection(Outside(obs - 1, -1) + 1, obs - 1);
            if (obs < m_last) firstDirection(obs + 1, Outside(obs + 1, +1) - 1);
        }
        m_fresh.clear();
        std::sort(visits.begin(), visits.end());
        visits.erase(std::unique(visits.begin(), visits.end()), visits.end());
        for (const int obs : visits) visit(obs);
    }
    // A target that has just joined the group.
    void Add(int target);

    // True the first time it is asked for point c since Start or NewVisit.
    bool FirstOffer(int c);
    // The front, kept from an earlier visit of its station, is read again.
    void NewVisit();
    // The observation index of the first target outside the group from
    // observation `from` on by `step` (+1 or -1) in the station's list, or
    // the index just beyond the list. Runs of the group are passed in one
    // step, so a walk over a long run of placed targets costs no more than
    // over a short one.
    int Outside(int from, int step);

private:
    void Join(int obs);
    // Puts the observations added since the last scan of the whole front in
    // their places, all at once: one at a time, a long front would be moved
    // for every point placed.
    void MergeJoined();
    int Find(std::vector<int>& links, int k);

    int m_station = -1, m_group = -1, m_first = 0, m_last = -1;
    uint64_t m_epoch = 0;       // the frame's (FrameEpoch) when started
    std::vector<int> m_obs;     // ascending observation indices
    std::vector<int> m_fresh;   // those of targets added since the last scan
    std::vector<int> m_joined;  // those added since the last scan of the whole front
    uint64_t m_visit = 0;       // tells FirstOffer's visits apart, over every front
    // Per observation, with one slot before and after the list: itself when
    // its target is outside the group, else the one beside it towards the
    // outside target searched for (paths are shortened as they are found).
    std::vector<int> m_right, m_left;
};

}  // namespace vemo::approx
