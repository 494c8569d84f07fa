#include "vemowin/tools/closure/RouteSearch.h"

#include <queue>
#include <tuple>
#include <unordered_set>

std::vector<CEdge> PruneDanglingEdges(const std::vector<CEdge>& sides, int points) {
    std::vector<int> degree(static_cast<size_t>(points));
    std::vector<std::vector<int>> at(static_cast<size_t>(points));
    for (size_t i = 0; i < sides.size(); ++i) {
        ++degree[static_cast<size_t>(sides[i].nFrom)];
        ++degree[static_cast<size_t>(sides[i].nTo)];
        at[static_cast<size_t>(sides[i].nFrom)].push_back(static_cast<int>(i));
        at[static_cast<size_t>(sides[i].nTo)].push_back(static_cast<int>(i));
    }
    // Removing pendant sides one at a time ends in the same set whatever the
    // order, so a queue of points of degree 1 stands for the repeated passes.
    std::vector<char> removed(sides.size());
    std::vector<int> pending;
    for (int p = 0; p < points; ++p)
        if (degree[static_cast<size_t>(p)] == 1) pending.push_back(p);
    while (!pending.empty()) {
        int p = pending.back();
        pending.pop_back();
        if (degree[static_cast<size_t>(p)] != 1) continue;
        for (int i : at[static_cast<size_t>(p)]) {
            if (removed[static_cast<size_t>(i)]) continue;
            removed[static_cast<size_t>(i)] = 1;
            for (int end : {sides[static_cast<size_t>(i)].nFrom, sides[static_cast<size_t>(i)].nTo})
                if (--degree[static_cast<size_t>(end)] == 1) pending.push_back(end);
            break;
        }
    }
    std::vector<CEdge> kept;
    for (size_t i = 0; i < sides.size(); ++i)
        if (!removed[i]) kept.push_back(sides[i]);
    return kept;
}

namespace {

// When a side would be met by the passes: pass number, then position.
using PassTime = std::tuple<long, int>;

}  // namespace

// The passes are replayed by events: when a point joins the tree at position
// i of pass p, each side at it is next looked at in pass p (when it lies
// after i) or p + 1, and joins then unless its other end has joined first.
std::vector<CEdge> BuildSpanningTree(const std::vector<CEdge>& candidates, int points) {
    std::vector<CEdge> tree;
    if (candidates.empty()) return tree;
    std::vector<std::vector<int>> at(static_cast<size_t>(points));
    int root = candidates.front().nFrom;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const CEdge& s = candidates[i];
        if (s.nFrom == s.nTo) continue;
        if (s.nFrom == 1 || s.nTo == 1) root = 1;
        at[static_cast<size_t>(s.nFrom)].push_back(static_cast<int>(i));
        at[static_cast<size_t>(s.nTo)].push_back(static_cast<int>(i));
    }
    std::vector<char> inTree(static_cast<size_t>(points));
    std::priority_queue<std::pair<PassTime, int>, std::vector<std::pair<PassTime, int>>,
                        std::greater<>>
        events;
    auto join = [&](int p, PassTime when) {
        inTree[static_cast<size_t>(p)] = 1;
        auto [pass, position] = when;
        for (int i : at[static_cast<size_t>(p)])
            events.push({{i > position ? pass : pass + 1, i}, i});
    };
    long lastPass = 0;
    join(root, {0, -1});
    size_t nextPiece = 0;
    for (;;) {
        while (!events.empty()) {
            auto [when, i] = events.top();
            events.pop();
            lastPass = std::get<0>(when);
            const CEdge& s = candidates[static_cast<size_t>(i)];
            bool from = inTree[static_cast<size_t>(s.nFrom)],
                 to = inTree[static_cast<size_t>(s.nTo)];
            if (from == to) continue;  // both in the tree (or a side met twice)
            tree.push_back(s);
            join(from ? s.nTo : s.nFrom, when);
        }
        while (nextPiece < candidates.size() &&
               (inTree[static_cast<size_t>(candidates[nextPiece].nFrom)] ||
                inTree[static_cast<size_t>(candidates[nextPiece].nTo)] ||
                candidates[nextPiece].nFrom == candidates[nextPiece].nTo))
            ++nextPiece;
        if (nextPiece == candidates.size()) break;
        join(candidates[nextPiece].nFrom, {lastPass + 1, -1});
    }
    return tree;
}

std::vector<CEdge> CollectChords(const std::vector<CEdge>& candidates,
                                 const std::vector<CEdge>& tree) {
    std::unordered_set<uint64_t> treeSides;
    for (const CEdge& s : tree) treeSides.insert(SideKey(s.nFrom, s.nTo));
    std::vector<CEdge> chords;
    for (const CEdge& s : candidates)
        if (s.nFrom != s.nTo && !treeSides.count(SideKey(s.nFrom, s.nTo))) chords.push_back(s);
    return chords;
}

PathFinder::PathFinder(const SideSet& set)
    : m_set(set),
      m_level(static_cast<size_t>(set.Points())),
      m_stamp(static_cast<size_t>(set.Points())) {}

// Breadth first, level by level; when `to` is met its level and every level
// before it are complete, so the way back can take, at each step, the
// neighbour one level nearer that comes first in the vertex list.
PathFinder::Result PathFinder::Find(int from, int to, std::vector<int>& path, int maxPoints) {
    path.clear();
    if (!m_set.Contains(from) || !m_set.Contains(to) || from == to) return Result::Unreachable;
    if (++m_search == 0) {  // the stamps wrapped: start them afresh
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_search = 1;
    }
    auto seen = [&](int p) { return m_stamp[static_cast<size_t>(p)] == m_search; };
    m_queue.clear();
    m_queue.push_back(from);
    m_stamp[static_cast<size_t>(from)] = m_search;
    m_level[static_cast<size_t>(from)] = 0;
    bool found = false, cut = false;
    for (size_t head = 0; head < m_queue.size() && !found; ++head) {
        int b = m_queue[head];
        int next = m_level[static_cast<size_t>(b)] + 1;
        if (maxPoints > 0 && next + 1 > maxPoints) {
            cut = true;
            break;
        }
        for (int v : m_set.Neighbours(b)) {
            if (seen(v)) continue;
            m_stamp[static_cast<size_t>(v)] = m_search;
            m_level[static_cast<size_t>(v)] = next;
            m_queue.push_back(v);
            if (v == to) found = true;
        }
    }
    if (!found) return cut ? Result::TooLong : Result::Unreachable;
    for (int v = to;;) {
        path.push_back(v);
        if (v == from) break;
        int want = m_level[static_cast<size_t>(v)] - 1, best = -1;
        for (int u : m_set.Neighbours(v))
            if (seen(u) && m_level[static_cast<size_t>(u)] == want &&
                (best < 0 || m_set.Rank(u) < m_set.Rank(best)))
                best = u;
        v = best;
    }
    return Result::Found;
}

std::vector<int> ChooseRepresentatives(const std::vector<int>& known, const SideSet& set) {
    std::vector<int> position(static_cast<size_t>(set.Points()), -1);
    for (size_t i = 0; i < known.size(); ++i)
        position[static_cast<size_t>(known[i])] = static_cast<int>(i);
    std::vector<char> consumed(known.size());
    size_t left = known.size();
    auto consume = [&](int p) {
        consumed[static_cast<size_t>(position[static_cast<size_t>(p)])] = 1;
        --left;
    };
    // The first unconsumed known point (in list order) joined to p, or -1.
    auto nextJoined = [&](int p, int* count) {
        int best = -1;
        for (int u : set.Neighbours(p)) {
            int k = position[static_cast<size_t>(u)];
            if (k < 0 || consumed[static_cast<size_t>(k)]) continue;
            if (count) ++*count;
            if (best < 0 || k < position[static_cast<size_t>(best)]) best = u;
        }
        return best;
    };
    std::vector<int> chosen;
    for (size_t i = 0; i < known.size() && left > 0; ++i) {
        if (consumed[i]) continue;
        int p = known[i], n = 0;
        nextJoined(p, &n);
        if (n >= 2) continue;
        consume(p);
        for (int next; n == 1 && (next = nextJoined(p, nullptr)) >= 0; p = next) consume(next);
        chosen.push_back(p);
    }
    return chosen;
}
