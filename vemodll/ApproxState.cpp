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
    g_incoming.byTarget.assign(r.m_nPoint, {});
    g_incoming.station.assign(r.m_nObs, -1);
    for (int s = 0; s < r.m_nPoint; ++s)
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            g_incoming.byTarget[r.m_nTarget[j]].push_back(j);
            g_incoming.station[j] = s;
        }
}

void ClearIncoming() {
    g_incoming.byTarget.clear();
    g_incoming.byTarget.shrink_to_fit();
    g_incoming.station.clear();
    g_incoming.station.shrink_to_fit();
}

}  // namespace vemo::approx
