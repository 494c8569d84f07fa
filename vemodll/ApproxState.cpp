#include "vemodll/ApproxState.h"

std::string strReaddataPath;
std::string strReaddataName;
CPlaneRecord* pReaddataObject = nullptr;
bool bUseDistanceIntersect = true;
std::vector<int> nPointStatus;

namespace vemo::approx {

namespace {
IncomingObservations g_incoming;
}

const IncomingObservations& Incoming() {
    return g_incoming;
}

bool EveryPointIn(int group) {
    for (int i = 0; i < Record().m_nPoint; ++i)
        if (nPointStatus[i] != group) return false;
    return true;
}

void IndexIncoming() {
    const CPlaneRecord& r = Record();
    std::vector<int>& first = g_incoming.byTarget.first;
    first.assign(r.m_nPoint + 1, 0);
    g_incoming.station.assign(r.m_nObs, -1);
    for (int s = 0; s < r.m_nPoint; ++s)
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            ++first[r.m_nTarget[j] + 1];
            g_incoming.station[j] = s;
        }
    for (int p = 0; p < r.m_nPoint; ++p) first[p + 1] += first[p];
    // Filled in the order of the stations, as the index promises.
    std::vector<int> next(first.begin(), first.end() - 1);
    g_incoming.byTarget.index.assign(first.back(), -1);
    for (int s = 0; s < r.m_nPoint; ++s)
        for (int j = FirstObs(s); j < EndObs(s); ++j)
            g_incoming.byTarget.index[next[r.m_nTarget[j]]++] = j;
}

void ClearIncoming() {
    g_incoming.byTarget.first.clear();
    g_incoming.byTarget.first.shrink_to_fit();
    g_incoming.byTarget.index.clear();
    g_incoming.byTarget.index.shrink_to_fit();
    g_incoming.station.clear();
    g_incoming.station.shrink_to_fit();
}

}  // namespace vemo::approx
