#include "vemowin/adjust/solver/ProfileInverse.h"

#include <algorithm>
#include <cstddef>

#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/adjust/solver/ProfileSymmetricTiles.h"

namespace vemo {
namespace {

// For each column c (1-based), the last row whose profile reaches it: the
// rows below it that the column of L can hold.
std::vector<int> LastRows(const std::vector<int>& diag) {
    const int n = static_cast<int>(diag.size()) - 1;
    // lowest[k]: the smallest first column of the rows k .. n, which does not
    // decrease with k, so the rows reaching c end where it passes c.
    std::vector<int> lowest(static_cast<size_t>(n) + 2, n + 1);
    for (int k = n; k >= 1; --k) lowest[k] = std::min(lowest[k + 1], ProfileFirstColumn(diag, k));
    std::vector<int> last(static_cast<size_t>(n) + 1, 0);
    int k = n;
    for (int c = n; c >= 1; --c) {
        while (lowest[k] > c) --k;
        last[c] = k;
    }
    return last;
}

// y += Z·l over the block of rows (symmetric, read from its stored lower
// triangle, each element once): rows that follow one another, so each row
// of the block is one contiguous run of the profile.
void MultiplyRun(const double* z, const std::vector<int>& D, const std::vector<int>& rows,
                 const std::vector<double>& l, std::vector<double>& y,
                 std::vector<const double*>& rowStart) {
    rowStart.clear();
    for (const int k : rows) rowStart.push_back(z + ProfileRowOffset(D, k) + rows[0]);
    profile::SymmetricProduct(rowStart.data(), l.data(), static_cast<std::ptrdiff_t>(rows.size()),
                              y.data());
}

// The same for rows with gaps between them, read element by element.
void MultiplyScattered(const double* z, const std::vector<int>& D, const std::vector<int>& rows,
                       const std::vector<double>& l, std::vector<double>& y) {
    for (size_t p = 0; p < rows.size(); ++p) {
        const ptrdiff_t rowK = ProfileRowOffset(D, rows[p]);
        const double lk = l[p];
        double sum = 0.0;
        for (size_t q = 0; q < p; ++q) {
            const double zkj = z[rowK + rows[q]];
            sum += zkj * l[q];
            y[q] += zkj * lk;
        }
        y[p] += sum + z[rowK + rows[p]] * lk;
    }
}

// Columns first .. first + kColumnBlock − 1 of L, rows first + 1 .. last, as
// rows of a table: column c's element of row k at
// column[(c − first)·width + k − first − 1], zero outside the profile. The
// rows of the factors lie far apart, so fetching a column costs a cache miss
// per row; a block of columns shares them, and asks for the next block's
// (the columns before first) while the work on this one hides the wait.
constexpr int kColumnBlock = 8;

struct ColumnBlock {
    int first = 0, width = 0;
    std::vector<double> column;
    double operator()(int c, int k) const {
        return column[static_cast<size_t>(c - first) * width + (k - first - 1)];
    }
};

void GatherColumns(const double* a, const std::vector<int>& D, int first, int last,
                   ColumnBlock& block) {
    block.first = first;
    block.width = std::max(0, last - first);
    block.column.assign(static_cast<size_t>(kColumnBlock) * block.width, 0.0);
    for (int k = first + 1; k <= last; ++k) {
        const double* row = a + ProfileRowOffset(D, k);
        const int to = std::min(first + kColumnBlock, k);
        const int from = ProfileFirstColumn(D, k);
        for (int c = std::max(first, from); c < to; ++c)
            block.column[static_cast<size_t>(c - first) * block.width + (k - first - 1)] = row[c];
        const int next = std::max(from, first - kColumnBlock);
        if (next < first) __builtin_prefetch(row + next);
    }
}

// The rows below the diagonal that reach each column, from the last column
// to the first: Advance(i) moves to column i, whose rows k > i with a first
// column f(k) ≤ i it then holds in ascending order. Moving from column i to
// i − 1 adds row i (when it reaches further) and drops the rows that start at
// column i, so the whole walk costs the profile once, where scanning every
// row down to the last that reaches a column cost n per column when one long
// row (an orientation kept after thousands of targets) reaches them all.
class ColumnRows {
public:
    explicit ColumnRows(const std::vector<int>& diag)
        : m_diag(diag),
          m_n(static_cast<int>(diag.size()) - 1),
          m_next(static_cast<size_t>(m_n) + 2, 0),
          m_prev(static_cast<size_t>(m_n) + 2, 0),
          m_listed(static_cast<size_t>(m_n) + 2, 0),
          m_startFirst(static_cast<size_t>(m_n) + 2, 0) {
        // Rows grouped by their first column (counting sort).
        std::vector<int> count(static_cast<size_t>(m_n) + 2, 0);
        for (int k = 1; k <= m_n; ++k) ++count[static_cast<size_t>(ProfileFirstColumn(diag, k))];
        for (int c = 1; c <= m_n + 1; ++c)
            m_startFirst[static_cast<size_t>(c)] =
                m_startFirst[static_cast<size_t>(c) - 1] + count[static_cast<size_t>(c) - 1];
        m_byFirst.resize(static_cast<size_t>(m_n));
        std::vector<int> at(m_startFirst.begin(), m_startFirst.end());
        for (int k = 1; k <= m_n; ++k)
            m_byFirst[static_cast<size_t>(at[static_cast<size_t>(ProfileFirstColumn(diag, k))]++)] =
                k;
    }

    // Moves to column i (from i + 1, or to n first) and lists its rows.
    void Advance(int i, std::vector<int>& rows) {
        if (i < m_n) {
            // Rows starting at column i + 1 no longer reach column i.
            for (int q = m_startFirst[static_cast<size_t>(i) + 1];
                 q < m_startFirst[static_cast<size_t>(i) + 2]; ++q)
                Remove(m_byFirst[static_cast<size_t>(q)]);
            if (ProfileFirstColumn(m_diag, i + 1) <= i) Push(i + 1);
        }
        rows.clear();
        for (int k = m_head; k != 0; k = m_next[static_cast<size_t>(k)]) rows.push_back(k);
    }

private:
    void Push(int k) {
        m_listed[static_cast<size_t>(k)] = 1;
        m_next[static_cast<size_t>(k)] = m_head;
        m_prev[static_cast<size_t>(k)] = 0;
        if (m_head) m_prev[static_cast<size_t>(m_head)] = k;
        m_head = k;
    }
    // A row that holds its diagonal only was never listed.
    void Remove(int k) {
        if (!m_listed[static_cast<size_t>(k)]) return;
        m_listed[static_cast<size_t>(k)] = 0;
        const int p = m_prev[static_cast<size_t>(k)], q = m_next[static_cast<size_t>(k)];
        if (p)
            m_next[static_cast<size_t>(p)] = q;
        else
            m_head = q;
        if (q) m_prev[static_cast<size_t>(q)] = p;
        m_prev[static_cast<size_t>(k)] = m_next[static_cast<size_t>(k)] = 0;
    }

    const std::vector<int>& m_diag;
    int m_n = 0;
    int m_head = 0;                            // the lowest listed row, 0 for none
    std::vector<int> m_next, m_prev;           // the list, rows 1-based, 0 ends it
    std::vector<char> m_listed;                // per row: in the list
    std::vector<int> m_startFirst, m_byFirst;  // rows grouped by first column
};

}  // namespace

void ProfileInverse::Clear() {
    m_diag.clear();
    m_rowOf.clear();
    m_factors = nullptr;
    m_order = 0;
    m_inverse.Release();
    for (int s = 0; s < 2; ++s) {
        m_columnIndex[s] = 0;
        m_column[s].clear();
        m_column[s].shrink_to_fit();
    }
}

bool ProfileInverse::Compute(const std::vector<int>& diag, const std::vector<double>& factors,
                             const StepFunction& step, int order, const UnknownOrder* unknowns) {
    Clear();
    const int full = static_cast<int>(diag.size()) - 1;
    const int n = order >= 0 && order <= full ? order : full;
    m_diag.assign(diag.begin(), diag.begin() + n + 1);
    const std::vector<int>& D = m_diag;
    const double* a = factors.data();
    // Every element is written (its column's turn) before any is read.
    m_inverse.Allocate(static_cast<size_t>(D[n]));
    double* z = m_inverse.Data();
    const std::vector<int> last = LastRows(D);
    // Column i of L below the diagonal: its rows and elements; y = Z·l over
    // the block of those rows, which the columns after i have completed.
    std::vector<int> rows;
    std::vector<double> l, y;
    std::vector<const double*> rowStart;
    ColumnBlock block;
    bool blockValid = false;
    ColumnRows columnRows(D);
    for (int i = n; i >= 1; --i) {
        if (step && step(n - i)) {
            Clear();
            return false;
        }
        columnRows.Advance(i, rows);
        const size_t m = rows.size();
        l.resize(m);
        // A block of columns is as tall as the rows down to the last that
        // reaches it; when few rows of that span reach the column (a long
        // row far below), its elements are read one by one instead.
        const bool sparse = static_cast<size_t>(last[i] - i) > 8 * (m + kColumnBlock);
        if (sparse) {
            blockValid = false;
            for (size_t p = 0; p < m; ++p) l[p] = a[ProfileRowOffset(D, rows[p]) + i];
        } else {
            if (!blockValid || i < block.first) {
                const int first = std::max(1, i - kColumnBlock + 1);
                GatherColumns(a, D, first, last[i], block);
                blockValid = true;
            }
            for (size_t p = 0; p < m; ++p) l[p] = block(i, rows[p]);
        }
        y.assign(m, 0.0);
        // Rows that follow one another (the usual case) are read as runs.
        const bool run = m > 0 && static_cast<size_t>(rows[m - 1] - rows[0]) + 1 == m;
        if (run)
            MultiplyRun(z, D, rows, l, y, rowStart);
        else
            MultiplyScattered(z, D, rows, l, y);
        double diagonal = 1.0 / a[ProfileRowOffset(D, i) + i];
        for (size_t p = 0; p < m; ++p) {
            z[ProfileRowOffset(D, rows[p]) + i] = -y[p];
            diagonal += l[p] * y[p];
        }
        z[ProfileRowOffset(D, i) + i] = diagonal;
    }
    m_factors = &factors;
    m_order = n;
    if (unknowns)
        for (int k = 0; k < unknowns->Size(); ++k) m_rowOf.push_back(unknowns->Row(k));
    return true;
}

const std::vector<double>& ProfileInverse::Column(int c) const {
    const int slot = 1 - m_lastSlot;
    std::vector<double>& column = m_column[slot];
    column.assign(static_cast<size_t>(m_order), 0.0);
    column[c - 1] = 1.0;
    BackSubstituteProfile(m_diag, *m_factors, column, 1);
    m_columnIndex[slot] = c;
    m_lastSlot = slot;
    return column;
}

double ProfileInverse::operator()(int i, int j) const {
    if (!m_rowOf.empty()) {
        const int size = static_cast<int>(m_rowOf.size());
        if (i < 0 || j < 0 || i >= size || j >= size) return 0.0;
        i = m_rowOf[static_cast<size_t>(i)] - 1;
        j = m_rowOf[static_cast<size_t>(j)] - 1;
    }
    if (!m_factors || i < 0 || j < 0 || i >= m_order || j >= m_order) return 0.0;
    const int r = std::max(i, j) + 1, c = std::min(i, j) + 1;
    if (c >= ProfileFirstColumn(m_diag, r)) return m_inverse[ProfileIndex(m_diag, r, c)];
    for (int s = 0; s < 2; ++s) {
        if (m_columnIndex[s] == i + 1) return m_column[s][j];
        if (m_columnIndex[s] == j + 1) return m_column[s][i];
    }
    // Callers that walk one unknown against many ask with it first.
    return Column(i + 1)[j];
}

size_t ProfileInverse::StoredElements() const {
    return m_inverse.Size() + m_column[0].size() + m_column[1].size();
}

}  // namespace vemo
