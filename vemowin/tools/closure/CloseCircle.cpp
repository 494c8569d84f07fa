/*
 * Turns the observations of a plane or levelling record into the sides of a route network, then
 * has a RouteFinder write that network's traverses and loops to one file. Both classes collect raw
 * sides, reduce them to one per pair of points, find those measured both ways, and pick the
 * candidates for the search. WriteRouteFile rebuilds the sides itself, so no earlier BuildEdges
 * call is needed. The network points at the record's names, so the record must outlive it.
 */
#include "vemowin/tools/closure/CloseCircle.h"

#include <unordered_set>

#include "vemowin/tools/closure/RouteSearch.h"

namespace {

// Packs an ordered pair into one key, so (1, 2) and (2, 1) differ. The casts to 32 bits keep a
// negative `to` from spreading its sign into the upper half.
uint64_t DirectedKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// The first side of every pair of points, in order.
std::vector<CEdge> DistinctSides(const std::vector<CEdge>& all) {
    std::unordered_set<uint64_t> seen;
    std::vector<CEdge> distinct;
    for (const CEdge& s : all)
        if (seen.insert(SideKey(s.nFrom, s.nTo)).second) distinct.push_back(s);
    return distinct;
}

// Every side whose reverse is among the distinct sides, in order.
std::vector<CEdge> ObservedBothWays(const std::vector<CEdge>& all,
                                    const std::vector<CEdge>& distinct) {
    std::unordered_set<uint64_t> forward;
    for (const CEdge& d : distinct) forward.insert(DirectedKey(d.nFrom, d.nTo));
    std::vector<CEdge> both;
    for (const CEdge& s : all)
        if (forward.count(DirectedKey(s.nTo, s.nFrom))) both.push_back(s);
    return both;
}

RouteSearch WriteRoutes(RouteFinder& finder, const std::string& path, const std::string& traverses,
                        int maxOpeners, const std::string& loops, const LoopDirection& direction) {
    // Once the file is open, Close runs even after a cancelled search, and a failed Close outranks
    // the cancel: the caller then gets Failed.
    if (!finder.Open(path)) return RouteSearch::Failed;
    finder.FindTraverses(traverses, maxOpeners);
    bool finished = finder.FindCloseCircles(loops, direction);
    if (!finder.Close()) return RouteSearch::Failed;
    return finished ? RouteSearch::Written : RouteSearch::Cancelled;
}

}  // namespace

CPlaneCloseCircle::CPlaneCloseCircle(const CRead& record, vemo::Progress& progress)
    : m_record(record), m_progress(progress) {}

void CPlaneCloseCircle::BuildEdges() {
    std::vector<CEdge> all;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int k = m_record.m_nFirstObs[i]; k <= m_record.m_nLastObs[i]; ++k)
            if (m_record.m_cObsType[k] == 'L' && m_record.m_nTarget[k] != i)
                all.push_back(CEdge{i, m_record.m_nTarget[k], m_record.m_dObs[k]});
    }
    m_network.points = m_record.m_nPoint;
    m_network.known = m_record.m_nKnown;
    m_network.names = &m_record.m_strNames;
    m_network.distinctSides = DistinctSides(all);
    // A side gets in when its reverse is the one kept as distinct. With A to B and later B to A
    // observed, A to B is distinct and B to A becomes the path side; a direction without an answer
    // leaves nothing.
    m_network.pathSides = ObservedBothWays(all, m_network.distinctSides);
    m_network.candidates = m_network.distinctSides.size() == m_network.pathSides.size()
                               ? m_network.pathSides
                               : PruneDanglingEdges(m_network.pathSides, m_network.points);
}

RouteSearch CPlaneCloseCircle::WriteRouteFile(const std::string& path) {
    BuildEdges();
    RouteFinder finder(m_network, m_progress, "平面网");
    return WriteRoutes(finder, path, "平面附合导线", 0, "平面闭合环",
                       [this](const std::vector<int>& loop) { return GetLoopDirection(loop); });
}

bool CPlaneCloseCircle::LastDirection(int station, int target, double& radians) const {
    bool found = false;
    if (!m_record.IsStation(station)) return false;
    // The scan goes on after a match, so a repeated direction yields the last value.
    for (int k = m_record.m_nFirstObs[station]; k <= m_record.m_nLastObs[station]; ++k) {
        if (m_record.m_cObsType[k] != 'L' || m_record.m_nTarget[k] != target) continue;
        radians = m_record.m_dObs[k];
        found = true;
    }
    return found;
}

int CPlaneCloseCircle::GetLoopDirection(const std::vector<int>& loop) const {
    int left = 0, right = 0;
    size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at the first point.
        int next = loop[(i + 1) % n], previous = loop[(i + n - 1) % n];
        double toNext = 0, toPrevious = 0;
        if (!LastDirection(loop[i], next, toNext) || !LastDirection(loop[i], previous, toPrevious))
            continue;
        double d = (toNext - toPrevious) * 180.0 / 3.14159265358979323846;
        // Both ranges mean a clockwise turn below 180 degrees from previous to next: 350 to 80
        // gives -270, a turn of 90, and counts left; 10 to 200 gives 190 and counts right.
        if ((d > 0.0 && d < 180.0) || (d > -360.0 && d < -180.0))
            ++left;
        else
            ++right;
    }
    // A tie, or a loop whose points all lacked a direction, gives -1.
    return left > right ? 1 : -1;
}

CLevelCloseCircle::CLevelCloseCircle(const CReadLevel& record, vemo::Progress& progress)
    : m_record(record), m_progress(progress) {}

void CLevelCloseCircle::BuildEdges() {
    std::vector<CEdge> all;
    for (int i = 0; i < m_record.m_nObs; ++i)
        if (m_record.m_nFrom[i] != m_record.m_nTo[i])
            all.push_back(CEdge{m_record.m_nFrom[i], m_record.m_nTo[i], m_record.m_dDiff[i]});
    m_network.points = m_record.m_nPoint;
    m_network.known = m_record.m_nKnown;
    m_network.names = &m_record.m_strNames;
    m_network.distinctSides = DistinctSides(all);
    // A height difference can be used backwards with its sign changed, so sections levelled one
    // way carry routes too.
    m_network.pathSides = m_network.distinctSides;
    std::vector<CEdge> both = ObservedBothWays(all, m_network.distinctSides);
    m_network.candidates = both.size() == m_network.distinctSides.size()
                               ? m_network.distinctSides
                               : PruneDanglingEdges(m_network.distinctSides, m_network.points);
}

RouteSearch CLevelCloseCircle::WriteRouteFile(const std::string& path) {
    BuildEdges();
    RouteFinder finder(m_network, m_progress, "高程网");
    return WriteRoutes(finder, path, "高程附合导线", kLevelTraverseOpeners, "高程闭合环", {});
}
