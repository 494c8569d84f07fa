// The point order that keeps the profile of a network's normal matrix small:
// a front grows from a start point, and the next point is always the one
// that brings the fewest new points into the front. Shared by the plane and
// levelling file ordering, which differ only in how they find the start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vemowin/data/Edge.h"

namespace vemo {
class CTextWriter;
}

// The sides of a network and, per point, its neighbours in the order the
// sides list them (a side joining a point to itself is left out).
struct OrderingGraph {
    int points = 0;
    int known = 0;  // points 0 .. known-1 are known points
    std::vector<CEdge> edges;
    std::vector<std::vector<int>> neighbours;

    bool IsKnown(int p) const { return p < known; }
};

// Keeps the first side of every pair of points, in the order met, and builds
// the neighbour lists.
OrderingGraph MakeOrderingGraph(int points, int known, const std::vector<CEdge>& sides);

// The number of sides at every point.
std::vector<int> PointDegrees(const OrderingGraph& graph);

// Start of the plane ordering: the first side's first point, replaced by any
// unknown point of lower degree met as the lower end of a side. Nothing when
// there is no side.
std::optional<int> FindPlaneStartPoint(const OrderingGraph& graph);

// Start of the levelling ordering: seeded by the unknown end of the last side
// that has one, then as the plane start. Nothing when no side has an unknown
// end.
std::optional<int> FindLevelStartPoint(const OrderingGraph& graph);

// The order from start: the start, the points the front reached, then every
// unknown point not reached, in index order.
std::vector<int> OrderPoints(const OrderingGraph& graph, int start);

// The unknown points of the order from start, numbered from the first
// unknown point (point p is p − known), each once: the engines number their
// unknowns by it. Index order when there is no start.
std::vector<int> OrderUnknownPoints(const OrderingGraph& graph, std::optional<int> start);

// Removes the first occurrence of value from list; false when it is not there.
bool RemoveIntValue(std::vector<int>& list, int value);

// Ordering path of an input: the path without its extension (the last '.'
// after the last '/'); empty when the path has no extension, since the
// ordered file would then replace the input.
std::string OrderedPathOf(const std::string& path);

// A value as an ordered file writes it: fixed-point with at least
// minDecimals decimals, and as many more as it takes to read back as the same
// number, so ordering never rounds an observation (a packed angle to 0.001"
// has seven decimals).
std::string ExactDecimal(double value, int minDecimals = 6);
// The same for a value the readers keep in a float and multiply by
// readScale (a gon sigma becomes arc seconds): the text whose float, times
// readScale, is value.
std::string ExactDecimal(float value, int minDecimals, float readScale = 1.0f);

// Ends an ordered observation file: kept only when every observation went
// into it exactly once (written == expected) and it could be closed whole;
// otherwise discarded (a close failure is reported). 1 when kept.
int FinishOrderedFile(vemo::CTextWriter& out, int written, int expected);
