/*
 * Builds the side set one side at a time: Add records the side, ranks its ends in first-met order
 * and links them as neighbours.
 */
#include "vemowin/tools/closure/SideSet.h"

SideSet::SideSet(int points)
    : m_rank(static_cast<size_t>(points), -1), m_neighbours(static_cast<size_t>(points)) {}

SideSet::SideSet(int points, const std::vector<CEdge>& sides) : SideSet(points) {
    m_keys.reserve(sides.size() * 2 + 1);
    for (const CEdge& side : sides) Add(side);
}

void SideSet::AddVertex(int p) {
    if (m_rank[static_cast<size_t>(p)] >= 0) return;
    m_rank[static_cast<size_t>(p)] = static_cast<int>(m_vertices.size());
    m_vertices.push_back(p);
}

void SideSet::Add(const CEdge& side) {
    m_sides.push_back(side);
    AddVertex(side.nFrom);
    AddVertex(side.nTo);
    // A side from a point to itself, or a repeat of a joined pair, stays in m_sides but adds no
    // neighbours, so a neighbour list never holds a point twice.
    if (side.nFrom == side.nTo || !m_keys.insert(SideKey(side.nFrom, side.nTo)).second) return;
    m_neighbours[static_cast<size_t>(side.nFrom)].push_back(side.nTo);
    m_neighbours[static_cast<size_t>(side.nTo)].push_back(side.nFrom);
}

bool SideSet::Joined(int a, int b) const {
    return a != b && m_keys.count(SideKey(a, b)) != 0;
}
