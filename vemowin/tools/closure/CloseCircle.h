// The route finders of the closure commands: from the current plane record
// (directions) or levelling record (sections) they write the route file
// "<data path><net name>.cli" or ".gci" that the misclosure computation reads.
#pragma once

#include <string>

#include "vemodll/Progress.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/tools/closure/RouteFinder.h"

// The outcome of a route search.
enum class RouteSearch { Written, Cancelled, Failed };

class CPlaneCloseCircle {
public:
    CPlaneCloseCircle(const CRead& record, vemo::Progress& progress);

    // The sides of the record: every direction as a side, one side per pair
    // of points, the directions observed back, and the candidates.
    void BuildEdges();
    // Writes every traverse, then every loop, to path.
    RouteSearch WriteRouteFile(const std::string& path);
    // 1 when the loop in path order has its interior angles clockwise from
    // the previous point to the next at most points, else -1.
    int GetLoopDirection(const std::vector<int>& loop) const;

    const RouteNetwork& Network() const { return m_network; }

private:
    // The station's last direction to target, radians; false when none.
    bool LastDirection(int station, int target, double& radians) const;

    const CRead& m_record;
    vemo::Progress& m_progress;
    RouteNetwork m_network;
};

class CLevelCloseCircle {
public:
    CLevelCloseCircle(const CReadLevel& record, vemo::Progress& progress);

    // The sections as sides, one side per pair of points, and the candidates.
    void BuildEdges();
    RouteSearch WriteRouteFile(const std::string& path);

    const RouteNetwork& Network() const { return m_network; }

private:
    const CReadLevel& m_record;
    vemo::Progress& m_progress;
    RouteNetwork m_network;
};

// Only the first six representatives open levelling lines.
inline constexpr int kLevelTraverseOpeners = 6;
