// A fill-reducing order for the normal equations of a plane network, from
// where its points stand: the points are split in two halves across the
// longer side of their extent, the points of one half tied to the other
// (the separator) go last, and each half is ordered the same way. Unknowns
// eliminated in this order fill in little more than the separators: along
// a traverse or a narrow corridor almost nothing, so such a network is
// solved in time that grows with its length, not with its square.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

// The nodes of a graph with a place each, and their neighbours as one array
// (the neighbours of node i at first[i] to first[i + 1]).
struct PlacedGraph {
    std::vector<PlanePoint> at;
    std::vector<int> first;
    std::vector<int> neighbours;
    int Size() const { return static_cast<int>(at.size()); }
};

// Sets the neighbours: every two nodes of each group (-1 for none) are tied.
void TieGroups(PlacedGraph& graph, const std::vector<std::array<int, 3>>& groups);

// The nodes in the order of elimination, and how many nodes the largest
// separator holds: how wide the graph is where it is widest.
struct Dissected {
    std::vector<int> order;
    size_t widest = 0;
};
Dissected NestedDissectionOrder(const PlacedGraph& graph);

}  // namespace vemo::approx
