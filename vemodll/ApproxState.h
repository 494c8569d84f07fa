// State shared by the parts of the approximate-coordinate computation: the
// record handed over by SetPathAndReaddataObject and the placement status of
// every point while CalculateApproximateXY runs.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "vemodll/PlaneGeometry.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"

// Data folder (ending in '/') and network name of the record handed over.
extern std::string strReaddataPath;
extern std::string strReaddataName;
// The observation record; owned by the caller.
extern CPlaneRecord* pReaddataObject;
// The caller's choice for this run: may two distances alone place a point.
extern bool bUseDistanceIntersect;
// Per point while CalculateApproximateXY runs: kUnplaced, 0 for the frame of
// the known points, k >= 1 for local group k.
extern std::vector<int> nPointStatus;

namespace vemo::approx {

// A status and a point index are different things, and their sentinels
// differ so that one cannot pass for the other.
inline constexpr int kUnplaced = -5;          // status: point without coordinates yet
inline constexpr int kNoPoint = -1;           // index: no neighbour, unknown name, none yet
inline constexpr double kNoAngle = -5.0;      // angle not observed
inline constexpr double kNoDistance = -50.0;  // distance not measured

inline CPlaneRecord& Record() {
    return *pReaddataObject;
}

// Coordinates of point i of the record.
inline PlanePoint PointAt(int i) {
    return {Record().m_dX[i], Record().m_dY[i]};
}
inline void PutPoint(int i, PlanePoint p) {
    Record().m_dX[i] = p.x;
    Record().m_dY[i] = p.y;
}

// The observations aimed at every point, ordered by the station's name and
// then by their order at the station, so a point's observers can be visited
// without scanning the whole record, in an order that does not depend on
// where the stations stand in the file.
struct IncomingObservations {
    // Per point, its observation indices, all in one array (a list of its
    // own for every point would be as many allocations).
    struct ByTarget {
        std::vector<int> first;  // per point and one more: where its indices start
        std::vector<int> index;
        std::span<const int> operator[](int p) const {
            return {index.data() + first[p], index.data() + first[p + 1]};
        }
    } byTarget;
    std::vector<int> station;  // per observation: its station
};
const IncomingObservations& Incoming();
// Every point's index, in the order of the names (names are unique): what is
// decided point by point goes in this order, so the same network gives the
// same result whatever the order of its stations in the file.
const std::vector<int>& NameOrder();
// Per point, its place in NameOrder.
const std::vector<int>& NameRank();
// Builds the name order, the index for the record handed over and the
// outgoing one below; ClearIncoming frees them.
void IndexIncoming();
void ClearIncoming();

// Every station's observations ordered by target and then by their order at
// the station: the lookups of one station's observations of one target cost
// a binary search instead of a scan of a list that, on a radial survey,
// holds every point. Built with the incoming index for the record a
// computation holds; the record's observations do not change meanwhile.
struct OutgoingObservations {
    const CPlaneRecord* record = nullptr;  // the record indexed; none when not built
    std::vector<int> first;                // per point and one more: where its indices start
    std::vector<int> index;
    std::span<const int> To(int station, int target) const;
    std::span<const int> Of(int station) const {
        return {index.data() + first[station], index.data() + first[station + 1]};
    }
};
// The outgoing index of the record handed over; null when it was not built
// for it (a lookup outside a computation then scans the station's list).
const OutgoingObservations* Outgoing();

// The first (or, with fromLast, the last) observation from station to
// target, in the station's order, that accept takes; -1 when none.
template <class Accept>
int FindObservationTo(int station, int target, bool fromLast, Accept&& accept);

// True when every point has the status `group`.
bool EveryPointIn(int group);

// True when p owns observations; false also for an index that is no point.
inline bool HasObservations(int p) {
    const CPlaneRecord& r = Record();
    return p >= 0 && p < r.m_nPoint && r.IsStation(p);
}
// First and one-past-last observation of point p as a station (empty range
// for a point without observations).
inline int FirstObs(int p) {
    return HasObservations(p) ? Record().m_nFirstObs[p] : 0;
}
inline int EndObs(int p) {
    return HasObservations(p) ? Record().m_nLastObs[p] + 1 : 0;
}

template <class Accept>
int FindObservationTo(int station, int target, bool fromLast, Accept&& accept) {
    if (const OutgoingObservations* out = Outgoing()) {
        const std::span<const int> to = out->To(station, target);
        for (size_t k = 0; k < to.size(); ++k) {
            const int j = to[fromLast ? to.size() - 1 - k : k];
            if (accept(j)) return j;
        }
        return -1;
    }
    const int first = FirstObs(station), end = EndObs(station);
    for (int k = 0; k < end - first; ++k) {
        const int j = fromLast ? end - 1 - k : first + k;
        if (Record().m_nTarget[j] == target && accept(j)) return j;
    }
    return -1;
}

}  // namespace vemo::approx
