#include "vemodll/NestedDissection.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vemo::approx {
namespace {

// Parts this small are ordered as they stand: splitting them saves nothing.
constexpr size_t kSmallestSplit = 48;

class Dissection {
public:
    explicit Dissection(const NodeGraph& graph)
        : m_graph(graph),
          m_part(static_cast<size_t>(graph.Size()), 0),
          m_level(static_cast<size_t>(graph.Size()), -1) {
        m_order.reserve(static_cast<size_t>(graph.Size()));
    }

    Dissected Order() {
        std::vector<int> all(static_cast<size_t>(m_graph.Size()));
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        // Each part waits on a stack with the separators that follow it.
        std::vector<Task> tasks{{std::move(all), false}};
        while (!tasks.empty()) {
            Task task = std::move(tasks.back());
            tasks.pop_back();
            if (task.separator || task.nodes.size() <= kSmallestSplit) {
                m_order.insert(m_order.end(), task.nodes.begin(), task.nodes.end());
                continue;
            }
            Split(std::move(task.nodes), tasks);
        }
        // Separators were pushed before their parts, so the stack gave the
        // parts first: the order is complete and in elimination order.
        return {std::move(m_order), m_widest};
    }

private:
    struct Task {
        std::vector<int> nodes;
        bool separator;
    };

    // Levels of a breadth-first search within the part marked `part` from
    // start; the nodes reached in the order reached.
    std::vector<int> Levels(int start, unsigned part) {
        std::vector<int> reached{start};
        m_level[static_cast<size_t>(start)] = 0;
        for (size_t next = 0; next < reached.size(); ++next) {
            const int n = reached[next];
            const size_t i = static_cast<size_t>(n);
            for (int k = m_graph.first[i]; k < m_graph.first[i + 1]; ++k) {
                const size_t m = static_cast<size_t>(m_graph.neighbours[static_cast<size_t>(k)]);
                if (m_part[m] != part || m_level[m] >= 0) continue;
                m_level[m] = m_level[i] + 1;
                reached.push_back(static_cast<int>(m));
            }
        }
        return reached;
    }

    void ForgetLevels(const std::vector<int>& nodes) {
        for (const int n : nodes) m_level[static_cast<size_t>(n)] = -1;
    }

    // Splits nodes at the middle level of a search from a node at one end
    // of them (the last reached from the first, searched from again); pushes
    // the separator first, then both parts, so they are ordered before it.
    // Nodes the search does not reach are a part of their own.
    void Split(std::vector<int> nodes, std::vector<Task>& tasks) {
        const unsigned part = ++m_parts;
        for (const int n : nodes) m_part[static_cast<size_t>(n)] = part;
        std::vector<int> reached = Levels(nodes.front(), part);
        const int end = reached.back();
        ForgetLevels(reached);
        reached = Levels(end, part);
        std::vector<int> near, separator, far, apart;
        const int middle = m_level[static_cast<size_t>(reached[reached.size() / 2])];
        for (const int n : nodes) {
            const int level = m_level[static_cast<size_t>(n)];
            (level < 0         ? apart
             : level < middle  ? near
             : level == middle ? separator
                               : far)
                .push_back(n);
        }
        ForgetLevels(reached);
        m_widest = std::max(m_widest, separator.size());
        tasks.push_back({std::move(separator), true});
        if (!apart.empty()) tasks.push_back({std::move(apart), false});
        tasks.push_back({std::move(far), false});
        tasks.push_back({std::move(near), false});
    }

    const NodeGraph& m_graph;
    std::vector<unsigned> m_part;  // per node: the part being split that holds it
    std::vector<int> m_level;      // per node: its level in the present search, -1 none
    unsigned m_parts = 0;
    std::vector<int> m_order;
    size_t m_widest = 0;
};

}  // namespace

void TieGroups(NodeGraph& graph, int nodes, const std::vector<std::array<int, 3>>& groups) {
    const size_t n = static_cast<size_t>(nodes);
    std::vector<int>& first = graph.first;
    first.assign(n + 1, 0);
    for (const auto& g : groups)
        for (const int a : g)
            for (const int b : g)
                if (a >= 0 && b >= 0 && a != b) ++first[static_cast<size_t>(a) + 1];
    for (size_t i = 0; i < n; ++i) first[i + 1] += first[i];
    std::vector<int>& neighbours = graph.neighbours;
    neighbours.assign(static_cast<size_t>(first[n]), 0);
    std::vector<int> next(first.begin(), first.end() - 1);
    for (const auto& g : groups)
        for (const int a : g)
            for (const int b : g)
                if (a >= 0 && b >= 0 && a != b) neighbours[static_cast<size_t>(next[a]++)] = b;
    // Each node's list once over, sorted, in place.
    int kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto begin = neighbours.begin() + first[i], end = neighbours.begin() + first[i + 1];
        std::sort(begin, end);
        const int from = kept;
        int last = -1;
        for (auto it = begin; it != end; ++it)
            if (*it != last) neighbours[static_cast<size_t>(kept++)] = last = *it;
        first[i] = from;
    }
    first[n] = kept;
    neighbours.resize(static_cast<size_t>(kept));
}

Dissected NestedDissectionOrder(const NodeGraph& graph) {
    return Dissection(graph).Order();
}

}  // namespace vemo::approx
