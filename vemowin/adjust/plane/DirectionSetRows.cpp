/*
 * Builds the rows one after another at the tail of a single entry array, sorts each when it is
 * closed, and then finds cofactors in closed rows by binary search.
 */
#include "vemowin/adjust/plane/DirectionSetRows.h"

#include <algorithm>

void CDirectionSetRows::clear() {
    m_entries.clear();
    // The lone 0 opens the first row: Rows() is 0 and m_first.back() is valid at once.
    m_first.assign(1, 0);
}

void CDirectionSetRows::Subtract(int unknown, float value) {
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_first.back());
    const auto it =
        std::find_if(first, m_entries.end(), [&](const Entry& e) { return e.unknown == unknown; });
    if (it != m_entries.end()) {
        it->value -= value;
        return;
    }
    Entry e;
    e.unknown = unknown;
    e.value = 0.0f - value;
    m_entries.push_back(e);
}

void CDirectionSetRows::EndRow() {
    std::sort(m_entries.begin() + static_cast<std::ptrdiff_t>(m_first.back()), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.unknown < b.unknown; });
    // The new end is also the next row's start; closing without any Subtract yields an empty row.
    m_first.push_back(m_entries.size());
}

float CDirectionSetRows::Qzx(int s, int unknown) const {
    if (s < 0 || s >= Rows()) return 0.0f;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_first[s]);
    const auto last = m_entries.begin() + static_cast<std::ptrdiff_t>(m_first[s + 1]);
    const auto it =
        std::lower_bound(first, last, unknown, [](const Entry& e, int u) { return e.unknown < u; });
    return it != last && it->unknown == unknown ? it->qzx : 0.0f;
}
