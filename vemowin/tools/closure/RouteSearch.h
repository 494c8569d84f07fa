// The pieces of the closure route search shared by the plane and levelling
// route finders: pruning pendant sides, the spanning tree and its chords,
// shortest paths, and the choice of known points that open traverses.
#pragma once

#include <optional>
#include <vector>

#include "vemowin/data/Edge.h"
#include "vemowin/tools/closure/SideSet.h"

// The sides that lie on a cycle or between cycles: sides with an end of
// degree 1 are removed until none is left (a pendant chain goes whole).
std::vector<CEdge> PruneDanglingEdges(const std::vector<CEdge>& sides, int points);

// A spanning tree grown from point 1 when a side touches it, else from the
// first side's first point, by passes over the sides in order: a side with
// exactly one end in the tree joins it at once. A set in several pieces gets
// a tree in every piece (a forest), each started from the first side that
// no earlier tree reached.
std::vector<CEdge> BuildSpanningTree(const std::vector<CEdge>& candidates, int points);

// The candidate sides, in order, that are not the same side as a tree side.
std::vector<CEdge> CollectChords(const std::vector<CEdge>& candidates,
                                 const std::vector<CEdge>& tree);

// Shortest paths (fewest sides) in a side set. Among equal paths the one
// whose points come first in the set's vertex list wins, point by point from
// the far end back.
class PathFinder {
public:
    explicit PathFinder(const SideSet& set);

    enum class Result { Found, TooLong, Unreachable };
    // The path from `from` to `to`, listed `to` first and `from` last, into
    // path. With maxPoints > 0 a path of more points is not looked for
    // (TooLong). Unreachable when `to` cannot be reached at all.
    Result Find(int from, int to, std::vector<int>& path, int maxPoints = 0);

private:
    const SideSet& m_set;
    std::vector<int> m_level;  // sides from the start, valid where m_stamp is current
    std::vector<unsigned> m_stamp;
    unsigned m_search = 0;
    std::vector<int> m_queue;
};

// Known points that open traverses: each isolated known point stands for
// itself, each chain of known points joined to one another for its far end.
// known: the known points of the set, in vertex-list order.
std::vector<int> ChooseRepresentatives(const std::vector<int>& known, const SideSet& set);
