// A set of sides as the route search walks it: the sides in the order they
// were added, the vertex list in first-met order (a side's first point, then
// its second), and each vertex's neighbours, so that "joined in the set" and
// the breadth-first searches need no scan of the whole set.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "vemowin/data/Edge.h"

class SideSet {
public:
    // points: one more than the largest point index a side may name.
    explicit SideSet(int points);
    SideSet(int points, const std::vector<CEdge>& sides);

    void Add(const CEdge& side);
    // True when a side joins a and b (either direction).
    bool Joined(int a, int b) const;
    bool Contains(int p) const { return Rank(p) >= 0; }
    // Position of p in the vertex list; -1 when no side touches it.
    int Rank(int p) const { return m_rank[static_cast<size_t>(p)]; }

    int Points() const { return static_cast<int>(m_rank.size()); }
    const std::vector<CEdge>& Sides() const { return m_sides; }
    const std::vector<int>& Vertices() const { return m_vertices; }
    const std::vector<int>& Neighbours(int p) const { return m_neighbours[static_cast<size_t>(p)]; }

private:
    void AddVertex(int p);

    std::vector<CEdge> m_sides;
    std::vector<int> m_vertices;
    std::vector<int> m_rank;
    std::vector<std::vector<int>> m_neighbours;
    std::unordered_set<uint64_t> m_keys;
};
