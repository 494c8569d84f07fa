#include "vemowin/data/PointOrdering.h"

#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

OrderingGraph MakeOrderingGraph(int points, int known, const std::vector<CEdge>& sides) {
    OrderingGraph graph;
    graph.points = points;
    graph.known = known;
    graph.neighbours.resize(static_cast<size_t>(points));
    std::unordered_set<uint64_t> seen;
    seen.reserve(sides.size() * 2 + 1);
    for (const CEdge& side : sides) {
        if (side.nFrom == side.nTo || !seen.insert(SideKey(side.nFrom, side.nTo)).second) continue;
        graph.edges.push_back(side);
        graph.neighbours[static_cast<size_t>(side.nFrom)].push_back(side.nTo);
        graph.neighbours[static_cast<size_t>(side.nTo)].push_back(side.nFrom);
    }
    return graph;
}

std::vector<int> PointDegrees(const OrderingGraph& graph) {
    std::vector<int> degree(static_cast<size_t>(graph.points));
    for (int p = 0; p < graph.points; ++p)
        degree[static_cast<size_t>(p)] =
            static_cast<int>(graph.neighbours[static_cast<size_t>(p)].size());
    return degree;
}

namespace {

// From a seed, the unknown lower end of lowest degree over all sides.
int LowestDegreeStart(const OrderingGraph& graph, int start) {
    std::vector<int> degree = PointDegrees(graph);
    int minimum = degree[static_cast<size_t>(start)];
    for (const CEdge& e : graph.edges) {
        int from = degree[static_cast<size_t>(e.nFrom)], to = degree[static_cast<size_t>(e.nTo)];
        int lower = from < to ? e.nFrom : e.nTo;
        int d = std::min(from, to);
        if (d < minimum && !graph.IsKnown(lower)) {
            start = lower;
            minimum = d;
        }
    }
    return start;
}

}  // namespace

std::optional<int> FindPlaneStartPoint(const OrderingGraph& graph) {
    if (graph.edges.empty()) return std::nullopt;
    return LowestDegreeStart(graph, graph.edges.front().nFrom);
}

std::optional<int> FindLevelStartPoint(const OrderingGraph& graph) {
    for (auto e = graph.edges.rbegin(); e != graph.edges.rend(); ++e) {
        if (!graph.IsKnown(e->nFrom)) return LowestDegreeStart(graph, e->nFrom);
        if (!graph.IsKnown(e->nTo)) return LowestDegreeStart(graph, e->nTo);
    }
    return std::nullopt;
}

bool RemoveIntValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

namespace {

// The state of one ordering: the order so far, the front (unknown points
// next to ordered ones) and the candidates (the front and its neighbours).
class Ordering {
public:
    Ordering(const OrderingGraph& graph, int start)
        : m_graph(graph),
          m_ordered(static_cast<size_t>(graph.points)),
          m_inFront(static_cast<size_t>(graph.points)),
          m_inCandidate(static_cast<size_t>(graph.points)) {
        Append(start);
    }

    std::vector<int> Run() {
        int current = m_order.front();
        int alternative = 0;  // kept from one dead end to the next
        for (;;) {
            std::vector<int> next = UnorderedNeighbours(current);
            int unknown = m_graph.points - m_graph.known;
            if (next.empty() && static_cast<int>(m_order.size()) < unknown) {
                if (auto a = NextViaKnownPoint(current)) alternative = *a;
                next = UnorderedNeighbours(alternative);
            }
            for (int p : next) {
                AddTo(m_front, m_inFront, p);
                AddTo(m_candidate, m_inCandidate, p);
            }
            for (size_t i = 0; i < m_front.size(); ++i)
                for (int u : UnorderedNeighbours(m_front[i])) AddTo(m_candidate, m_inCandidate, u);
            if (m_candidate.empty()) break;
            current = BestCandidate();
            Append(current);
            if (m_inFront[static_cast<size_t>(current)]) RemoveIntValue(m_front, current);
            m_inFront[static_cast<size_t>(current)] = 0;
            RemoveIntValue(m_candidate, current);
            m_inCandidate[static_cast<size_t>(current)] = 0;
            if (m_candidate.empty()) break;
        }
        for (int p = m_graph.known; p < m_graph.points; ++p)
            if (!m_ordered[static_cast<size_t>(p)]) Append(p);
        return std::move(m_order);
    }

private:
    void Append(int p) {
        m_order.push_back(p);
        m_ordered[static_cast<size_t>(p)] = 1;
    }

    static void AddTo(std::vector<int>& list, std::vector<char>& member, int p) {
        if (member[static_cast<size_t>(p)]) return;
        member[static_cast<size_t>(p)] = 1;
        list.push_back(p);
    }

    bool IsOpenUnknown(int u) const {
        return !m_graph.IsKnown(u) && !m_ordered[static_cast<size_t>(u)];
    }

    std::vector<int> UnorderedNeighbours(int p) const {
        std::vector<int> list;
        for (int u : m_graph.neighbours[static_cast<size_t>(p)])
            if (IsOpenUnknown(u)) list.push_back(u);
        return list;
    }

    // An unordered unknown point joined to a known neighbour of p.
    std::optional<int> NextViaKnownPoint(int p) const {
        for (int k : m_graph.neighbours[static_cast<size_t>(p)]) {
            if (!m_graph.IsKnown(k)) continue;
            for (int u : m_graph.neighbours[static_cast<size_t>(k)])
                if (IsOpenUnknown(u)) return u;
        }
        return std::nullopt;
    }

    // New points c would bring into the front, one fewer when c leaves it.
    int Score(int c) const {
        int count = 0;
        for (int u : m_graph.neighbours[static_cast<size_t>(c)])
            if (IsOpenUnknown(u) && !m_inFront[static_cast<size_t>(u)]) ++count;
        return m_inFront[static_cast<size_t>(c)] ? count - 1 : count;
    }

    // Lowest score; the earliest candidate wins a tie.
    int BestCandidate() const {
        int best = m_candidate.front(), bestScore = Score(best);
        for (size_t i = 1; i < m_candidate.size(); ++i) {
            int score = Score(m_candidate[i]);
            if (score < bestScore) {
                best = m_candidate[i];
                bestScore = score;
            }
        }
        return best;
    }

    const OrderingGraph& m_graph;
    std::vector<int> m_order, m_front, m_candidate;
    std::vector<char> m_ordered, m_inFront, m_inCandidate;
};

}  // namespace

std::vector<int> OrderPoints(const OrderingGraph& graph, int start) {
    return Ordering(graph, start).Run();
}

std::vector<int> OrderUnknownPoints(const OrderingGraph& graph, std::optional<int> start) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(graph.points - graph.known));
    if (!start) {
        for (int p = graph.known; p < graph.points; ++p) order.push_back(p - graph.known);
        return order;
    }
    // A known start point leads the order but is no unknown.
    for (int p : OrderPoints(graph, *start))
        if (!graph.IsKnown(p)) order.push_back(p - graph.known);
    return order;
}

std::string OrderedPathOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(0, dot);
}

namespace {

// The first text of format-with-n-decimals, n from minDecimals up to
// maxDecimals, that reads back as the value; the general form otherwise.
template <class ReadsBack>
std::string ShortestFixed(double value, int minDecimals, int maxDecimals, const char* general,
                          ReadsBack readsBack) {
    for (int n = std::max(minDecimals, 0); n <= maxDecimals; ++n) {
        std::string text = vemo::FormatText("%.*f", n, value);
        if (readsBack(text.c_str())) return text;
    }
    return vemo::FormatText(general, value);
}

}  // namespace

std::string ExactDecimal(double value, int minDecimals) {
    return ShortestFixed(value, minDecimals, 17, "%.17g",
                         [&](const char* text) { return std::strtod(text, nullptr) == value; });
}

// The plane reader takes such values with strtof, the levelling reader
// narrows a double: the text must serve both.
std::string ExactDecimal(float value, int minDecimals, float readScale) {
    return ShortestFixed(static_cast<double>(value) / readScale, minDecimals, 12, "%.9g",
                         [&](const char* text) {
                             float read = std::strtof(text, nullptr);
                             float narrowed = static_cast<float>(std::strtod(text, nullptr));
                             return read * readScale == value && narrowed * readScale == value;
                         });
}

int FinishOrderedFile(vemo::CTextWriter& out, int written, int expected) {
    if (written != expected) {
        out.Discard();
        return 0;
    }
    if (!out.Close()) {
        WriteFileError(out);
        return 0;
    }
    return 1;
}
