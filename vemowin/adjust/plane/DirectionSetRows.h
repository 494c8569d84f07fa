// The rows of the direction sets that the orientation cofactors and the
// redundancy numbers of directions need, kept sparse: row s holds minus the
// p-weighted coefficient sums of set s over the set's own coordinate unknowns
// (the station and its targets), in ascending order of the unknown, and the
// orientation cofactors Qzx(s, x) of those unknowns. A direction of set s
// reaches no other unknown, so nothing outside the row is ever read; the
// storage grows with the directions, not with sets × unknowns. A set whose
// orientation the formation keeps as an unknown has an empty row: its
// cofactors are elements of N⁻¹.
#pragma once

#include <cstddef>
#include <vector>

struct CDirectionSetRows {
    struct Entry {
        int unknown = 0;  // coordinate unknown, 0-based
        float value = 0;  // minus the set's coefficient sum
        float qzx = 0;    // Qzx(s, unknown), once computed
    };

    // Rows in the order they were closed.
    int Rows() const { return static_cast<int>(m_first.size()) - 1; }
    bool empty() const { return Rows() == 0; }
    void clear();
    // Subtracts value from the entry of unknown in the row being built (in
    // single precision, in the order the calls come); EndRow closes the row.
    void Subtract(int unknown, float value);
    void EndRow();
    // The entries of row s.
    Entry* begin(int s) { return m_entries.data() + m_first[s]; }
    Entry* end(int s) { return m_entries.data() + m_first[s + 1]; }
    // Qzx(s, unknown); 0 when the unknown is not in row s.
    float Qzx(int s, int unknown) const;

private:
    std::vector<Entry> m_entries;
    std::vector<size_t> m_first{0};  // start of each row, and the end of the last
};
