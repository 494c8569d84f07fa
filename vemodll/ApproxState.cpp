/*
 * Keeps the globals of a computation and builds the lookups from points to their observations.
 * IndexIncoming drives the work: it ranks the names, groups the observations by target, and only
 * then derives the outgoing index from that grouping. Both indices are flat arrays with start
 * offsets, filled by counting, so the order of filling decides the order within a group.
 * ClearIncoming empties them, and Outgoing then returns null.
 */
#include "vemodll/ApproxState.h"

#include <algorithm>

std::string strReaddataPath;
std::string strReaddataName;
CPlaneRecord* pReaddataObject = nullptr;
bool bUseDistanceIntersect = true;
std::vector<int> nPointStatus;

namespace vemo::approx {

namespace {
IncomingObservations g_incoming;
OutgoingObservations g_outgoing;
std::vector<int> g_nameOrder, g_nameRank;

void IndexNames() {
    const CPlaneRecord& r = Record();
    g_nameOrder.resize(static_cast<size_t>(r.m_nPoint));
    for (int p = 0; p < r.m_nPoint; ++p) g_nameOrder[static_cast<size_t>(p)] = p;
    std::sort(g_nameOrder.begin(), g_nameOrder.end(), [&](int a, int b) {
        const int order = r.m_strNames[a].compare(r.m_strNames[b]);
        return order != 0 ? order < 0 : a < b;
    });
    // The rank is the inverse of the order: an order of 2, 0, 1 gives the ranks 1, 2, 0.
    g_nameRank.resize(g_nameOrder.size());
    for (size_t k = 0; k < g_nameOrder.size(); ++k)
        g_nameRank[static_cast<size_t>(g_nameOrder[k])] = static_cast<int>(k);
}

// Taken from the incoming index, which lists every target's observations by
// station and then in list order: bucketing them by station, target by
// target, leaves each station's in the order of targets and, within one
// target, of the list.
void IndexOutgoing() {
    const CPlaneRecord& r = Record();
    std::vector<int>& first = g_outgoing.first;
    first.assign(r.m_nPoint + 1, 0);
    // Stations with 3, 0 and 2 observations give the starts 0, 3, 3, 5; a point without
    // observations gets an empty range.
    for (int s = 0; s < r.m_nPoint; ++s) first[s + 1] = first[s] + (EndObs(s) - FirstObs(s));
    std::vector<int> next(first.begin(), first.end() - 1);
    g_outgoing.index.assign(first.back(), -1);
    for (int t = 0; t < r.m_nPoint; ++t)
        for (int j : g_incoming.byTarget[t]) g_outgoing.index[next[g_incoming.station[j]]++] = j;
    g_outgoing.record = &r;
}

template <class T>
void Free(std::vector<T>& v) {
    v.clear();
    v.shrink_to_fit();
}
}  // namespace

// The second search may test for equality because it starts where smaller targets have ended: for
// targets 2, 5, 5, 9 and target 5 it returns the two in the middle.
std::span<const int> OutgoingObservations::To(int station, int target) const {
    if (!HasObservations(station)) return {};
    const std::span<const int> all = Of(station);
    const std::vector<int>& targets = record->m_nTarget;
    const auto from =
        std::partition_point(all.begin(), all.end(), [&](int j) { return targets[j] < target; });
    const auto to =
        std::partition_point(from, all.end(), [&](int j) { return targets[j] == target; });
    return {from, to};
}

const IncomingObservations& Incoming() {
    return g_incoming;
}

const std::vector<int>& NameOrder() {
    return g_nameOrder;
}

const std::vector<int>& NameRank() {
    return g_nameRank;
}

const OutgoingObservations* Outgoing() {
    // The second test keeps a null record from matching an index that was not built.
    return g_outgoing.record == pReaddataObject && g_outgoing.record ? &g_outgoing : nullptr;
}

bool EveryPointIn(int group) {
    for (int i = 0; i < Record().m_nPoint; ++i)
        if (nPointStatus[i] != group) return false;
    return true;
}

void IndexIncoming() {
    IndexNames();
    const CPlaneRecord& r = Record();
    std::vector<int>& first = g_incoming.byTarget.first;
    first.assign(r.m_nPoint + 1, 0);
    g_incoming.station.assign(r.m_nObs, -1);
    for (int s = 0; s < r.m_nPoint; ++s)
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            // Counted one slot up so that the running sum yields starts: targets 0, 2, 2 among
            // three points count as 0, 1, 0, 2 and sum to 0, 1, 1, 3. Targets must be valid point
            // indices.
            ++first[r.m_nTarget[j] + 1];
            g_incoming.station[j] = s;
        }
    for (int p = 0; p < r.m_nPoint; ++p) first[p + 1] += first[p];
    // Filled in the order of the stations' names, as the index promises.
    std::vector<int> next(first.begin(), first.end() - 1);
    g_incoming.byTarget.index.assign(first.back(), -1);
    for (const int s : g_nameOrder)
        for (int j = FirstObs(s); j < EndObs(s); ++j)
            g_incoming.byTarget.index[next[r.m_nTarget[j]]++] = j;
    // Has to come last, as it reads the stations and target groups filled above.
    IndexOutgoing();
}

void ClearIncoming() {
    Free(g_incoming.byTarget.first);
    Free(g_incoming.byTarget.index);
    Free(g_incoming.station);
    Free(g_outgoing.first);
    Free(g_outgoing.index);
    Free(g_nameOrder);
    Free(g_nameRank);
    // Sends FindObservationTo back to scanning the station's list instead of reading the emptied
    // arrays.
    g_outgoing.record = nullptr;
}

}  // namespace vemo::approx
