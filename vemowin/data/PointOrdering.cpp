#include "vemowin/data/PointOrdering.h"

#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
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
// next to ordered ones) and the candidates (the front and its neighbours),
// each candidate keyed by its score and the sequence in which it became one.
// Every count the scores need is kept up to date as points join the front or
// the order, so a step costs the degrees of the points it touches and a
// logarithm, not a pass over the front or the candidates: on a station with
// thousands of targets those passes made the ordering quadratic.
class Ordering {
public:
    Ordering(const OrderingGraph& graph, int start)
        : m_graph(graph),
          m_ordered(Size()),
          m_inFront(Size()),
          m_expanded(Size()),
          m_sequence(Size(), -1),
          m_score(Size()),
          m_cursor(Size()),
          m_openOutside(Size()) {
        for (int p = 0; p < graph.points; ++p)
            for (int u : Neighbours(p))
                if (!graph.IsKnown(u)) ++m_openOutside[static_cast<size_t>(p)];
        Append(start);
    }

    std::vector<int> Run() {
        int current = m_order.front();
        int alternative = 0;  // kept from one dead end to the next
        const int unknown = m_graph.points - m_graph.known;
        for (;;) {
            std::vector<int> fresh;
            if (HasOpenNeighbour(current)) {
                Expand(current, fresh);
            } else if (static_cast<int>(m_order.size()) < unknown) {
                if (auto a = NextViaKnownPoint(current)) alternative = *a;
                Expand(alternative, fresh);
            }
            for (int p : fresh) JoinFront(p);
            // The points that joined the front bring their open neighbours
            // in: the older front points brought theirs when they joined.
            for (int p : fresh)
                for (int u : Neighbours(p))
                    if (IsOpenUnknown(u)) AddCandidate(u);
            if (m_candidates.empty()) break;
            current = std::get<2>(*m_candidates.begin());
            Append(current);
            if (m_candidates.empty()) break;
        }
        for (int p = m_graph.known; p < m_graph.points; ++p)
            if (!m_ordered[static_cast<size_t>(p)]) Append(p);
        return std::move(m_order);
    }

private:
    using Key = std::tuple<int, long, int>;  // score, sequence, point

    size_t Size() const { return static_cast<size_t>(m_graph.points); }
    const std::vector<int>& Neighbours(int p) const {
        return m_graph.neighbours[static_cast<size_t>(p)];
    }

    bool IsOpenUnknown(int u) const {
        return !m_graph.IsKnown(u) && !m_ordered[static_cast<size_t>(u)];
    }

    bool HasOpenNeighbour(int p) const {
        for (int u : Neighbours(p))
            if (IsOpenUnknown(u)) return true;
        return false;
    }

    // The open unknown neighbours of p that are not in the front, in the
    // order of its list. Once they have joined the front none is left, so a
    // point is expanded once.
    void Expand(int p, std::vector<int>& fresh) {
        if (m_expanded[static_cast<size_t>(p)]) return;
        m_expanded[static_cast<size_t>(p)] = 1;
        for (int u : Neighbours(p))
            if (IsOpenUnknown(u) && !m_inFront[static_cast<size_t>(u)]) fresh.push_back(u);
    }

    // New points c would bring into the front, one fewer when c leaves it.
    int Score(int c) const {
        const size_t i = static_cast<size_t>(c);
        return m_openOutside[i] - (m_inFront[i] ? 1 : 0);
    }

    void AddCandidate(int p) {
        const size_t i = static_cast<size_t>(p);
        if (m_sequence[i] >= 0) return;
        m_sequence[i] = m_nextSequence++;
        m_score[i] = Score(p);
        m_candidates.emplace(m_score[i], m_sequence[i], p);
    }

    void Rescore(int p) {
        const size_t i = static_cast<size_t>(p);
        if (m_sequence[i] < 0 || m_ordered[i]) return;
        m_candidates.erase(Key{m_score[i], m_sequence[i], p});
        m_score[i] = Score(p);
        m_candidates.emplace(m_score[i], m_sequence[i], p);
    }

    // p no longer counts as open outside the front for its neighbours.
    void LeaveOutside(int p) {
        for (int c : Neighbours(p)) {
            --m_openOutside[static_cast<size_t>(c)];
            Rescore(c);
        }
    }

    void JoinFront(int p) {
        m_inFront[static_cast<size_t>(p)] = 1;
        LeaveOutside(p);
        AddCandidate(p);
        Rescore(p);
    }

    void Append(int p) {
        const size_t i = static_cast<size_t>(p);
        if (m_sequence[i] >= 0) m_candidates.erase(Key{m_score[i], m_sequence[i], p});
        m_order.push_back(p);
        m_ordered[i] = 1;
        if (!m_graph.IsKnown(p) && !m_inFront[i]) LeaveOutside(p);
        m_inFront[i] = 0;
    }

    // An unordered unknown point joined to a known neighbour of p. Points
    // are only ever closed, so each known point's search goes on from where
    // it stopped last time.
    std::optional<int> NextViaKnownPoint(int p) {
        for (int k : Neighbours(p)) {
            if (!m_graph.IsKnown(k)) continue;
            const std::vector<int>& list = Neighbours(k);
            size_t& at = m_cursor[static_cast<size_t>(k)];
            while (at < list.size() && !IsOpenUnknown(list[at])) ++at;
            if (at < list.size()) return list[at];
        }
        return std::nullopt;
    }

    const OrderingGraph& m_graph;
    std::vector<int> m_order;
    std::vector<char> m_ordered, m_inFront, m_expanded;
    std::vector<long> m_sequence;  // when the point became a candidate, −1 before
    std::vector<int> m_score;      // its score as keyed in m_candidates
    std::vector<size_t> m_cursor;  // per known point: where its search goes on
    // Per point: neighbours that are unknown, unordered and not in the front.
    std::vector<int> m_openOutside;
    std::set<Key> m_candidates;  // lowest score first, the earliest of a tie
    long m_nextSequence = 0;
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
