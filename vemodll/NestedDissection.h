// A fill-reducing order for the normal equations of a plane network: the
// unknowns are split by a set of them that every path from one part to the
// other crosses (the separator), which goes last, and each part is ordered
// the same way. The separators are levels of a breadth-first search from a
// point at one end of the network, so they follow the network's shape: a
// traverse, however it winds, is cut across at a station. Unknowns
// eliminated in this order fill in little more than the separators: along
// a traverse or a corridor almost nothing, so such a network is solved in
// time that grows with its length, not with its square.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vemo::approx {

// A graph's nodes and their neighbours as one array (the neighbours of node
// i at first[i] to first[i + 1]).
struct NodeGraph {
    std::vector<int> first;
    std::vector<int> neighbours;
    int Size() const { return first.empty() ? 0 : static_cast<int>(first.size()) - 1; }
};

// Sets the neighbours of `nodes` nodes: every two nodes of each group (-1
// for none) are tied.
void TieGroups(NodeGraph& graph, int nodes, const std::vector<std::array<int, 3>>& groups);

// The nodes in the order of elimination, and how many nodes the largest
// separator holds: how wide the graph is where it is widest.
struct Dissected {
    std::vector<int> order;
    size_t widest = 0;
};
Dissected NestedDissectionOrder(const NodeGraph& graph);

}  // namespace vemo::approx
