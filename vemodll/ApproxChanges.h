// The points the sweeps of the approximate-coordinate computation must look
// at again. A sweep that found nothing to do for a point finds nothing again
// until the status of that point, of a point it observes or of a point that
// observes it changes, or a local group is opened, merged or rescaled; the
// sweeps visit only the points marked since, in index order, so a pass costs
// what changed rather than the whole network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vemo::approx {

class CChangedPoints {
public:
    // Every point of the record handed over.
    void MarkAll();
    // A point whose status changed: the point, its targets and its observers.
    void MarkStatusChanged(int p);
    // Only p itself.
    void MarkPoint(int p) { Mark(p); }
    // The sweep found nothing to do for p.
    void Done(int p) { m_words[Word(p)] &= ~Bit(p); }
    // The first marked point after the given index (-1 to start); -1 when none.
    int Next(int after) const;
    void Clear() {
        m_words.clear();
        m_joins.clear();
    }

    // The points that joined a group, in the order they joined (a point
    // carried into the group below joins that one): what a station that
    // looked at everything before need look at now.
    void Joined(int p) { m_joins.push_back(p); }
    size_t JoinCount() const { return m_joins.size(); }
    std::span<const int> JoinsSince(size_t from) const {
        return std::span<const int>(m_joins).subspan(from);
    }
    // Placed points moved or left their group otherwise than by joining the
    // one below: whatever was looked at before is to be looked at again.
    // Counted over every run, and not undone when a try is: a count once
    // passed never comes back.
    static void Moved() { ++s_layout; }
    static uint64_t Layout() { return s_layout; }

private:
    // One bit a point, 64 to a word: marking and finding the next mark touch
    // a word, not a tree node.
    static size_t Word(int p) { return static_cast<size_t>(p) >> 6; }
    static uint64_t Bit(int p) { return uint64_t{1} << (p & 63); }
    void Mark(int p);

    std::vector<uint64_t> m_words;
    std::vector<int> m_joins;
    static inline uint64_t s_layout = 0;
};

CChangedPoints& ChangedPoints();

}  // namespace vemo::approx
