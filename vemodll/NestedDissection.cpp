#include "vemodll/NestedDissection.h"

#include <algorithm>
#include <utility>

namespace vemo::approx {
namespace {

// Parts this small are ordered as they stand: splitting them saves nothing.
constexpr size_t kSmallestSplit = 48;

class Dissection {
public:
    explicit Dissection(const PlacedGraph& graph)
        : m_graph(graph), m_side(static_cast<size_t>(graph.Size()), 0) {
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
        // Separators were pushed before their halves, so the stack gave the
        // halves first: the order is complete and in elimination order.
        return {std::move(m_order), m_widest};
    }

private:
    struct Task {
        std::vector<int> nodes;
        bool separator;
    };

    // Halves nodes across the longer side of their extent; pushes the
    // separator first, then both halves, so they are ordered before it.
    void Split(std::vector<int> nodes, std::vector<Task>& tasks) {
        PlanePoint low = m_graph.at[static_cast<size_t>(nodes[0])], high = low;
        for (const int n : nodes) {
            const PlanePoint p = m_graph.at[static_cast<size_t>(n)];
            low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y);
            high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y);
        }
        const bool alongX = high.x - low.x >= high.y - low.y;
        auto key = [&](int n) {
            const PlanePoint p = m_graph.at[static_cast<size_t>(n)];
            return alongX ? std::make_pair(p.x, n) : std::make_pair(p.y, n);
        };
        const auto middle = nodes.begin() + static_cast<long>(nodes.size() / 2);
        std::nth_element(nodes.begin(), middle, nodes.end(),
                         [&](int a, int b) { return key(a) < key(b); });
        std::vector<int> right(middle, nodes.end());
        nodes.erase(middle, nodes.end());
        for (const int n : right) m_side[static_cast<size_t>(n)] = 2;
        std::vector<int> left, separator;
        for (const int n : nodes) (TiedToRight(n) ? separator : left).push_back(n);
        for (const int n : right) m_side[static_cast<size_t>(n)] = 0;
        m_widest = std::max(m_widest, separator.size());
        tasks.push_back({std::move(separator), true});
        tasks.push_back({std::move(right), false});
        tasks.push_back({std::move(left), false});
    }

    bool TiedToRight(int n) const {
        const size_t i = static_cast<size_t>(n);
        for (int k = m_graph.first[i]; k < m_graph.first[i + 1]; ++k)
            if (m_side[static_cast<size_t>(m_graph.neighbours[static_cast<size_t>(k)])] == 2)
                return true;
        return false;
    }

    const PlacedGraph& m_graph;
    std::vector<char> m_side;  // 2 for the right half of the part being split
    std::vector<int> m_order;
    size_t m_widest = 0;
};

}  // namespace

void TieGroups(PlacedGraph& graph, const std::vector<std::array<int, 3>>& groups) {
    const size_t n = graph.at.size();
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
                if (a >= 0 && b >= 0 && a != b) neighbours[next[a]++] = b;
    // Each node's list once over, sorted, in place.
    int kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto begin = neighbours.begin() + first[i], end = neighbours.begin() + first[i + 1];
        std::sort(begin, end);
        const int from = kept;
        int last = -1;
        for (auto it = begin; it != end; ++it)
            if (*it != last) neighbours[kept++] = last = *it;
        first[i] = from;
    }
    first[n] = kept;
    neighbours.resize(static_cast<size_t>(kept));
}

Dissected NestedDissectionOrder(const PlacedGraph& graph) {
    return Dissection(graph).Order();
}

}  // namespace vemo::approx
