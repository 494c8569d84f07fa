/*
 * Solves weighted normal equations with a sparse Cholesky factor L, split so that repeated solves
 * share one structural analysis. Analyse permutes the unknowns, lays out the upper triangle,
 * builds the elimination tree and sizes L; Factorise fills in the numbers, and Solve substitutes
 * through L and its transpose. They must run in that order, but Factorise may be repeated with new
 * weights because it keeps the layout. Its coefficient rows must match the rows given to Analyse
 * in order and number.
 */
#include "vemodll/SparseNormals.h"

#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

// A pivot this small against its diagonal leaves its unknown loose.
constexpr double kLoosePivot = 1e-12;
// What holds a loose unknown at zero: a pivot this much larger than its
// diagonal.
constexpr double kHeldPivot = 1e15;

// Only places with a <= b are used, so each pair is held once: a = 1, b = 3 gives 8.
int Slot(int a, int b) {
    return a * kMostPerRow + b;
}

}  // namespace

// Entries are counted per column, placed, then sorted and stripped of duplicates. With order {2,
// 0, 1}, unknown 2 gets position 0 and unknown 0 position 1, so their product lands in column 1,
// row 0.
bool CSparseNormals::Analyse(int unknowns, const std::vector<RowUnknowns>& rows,
                             const std::vector<int>& order, size_t limit) {
    m_n = unknowns;
    m_position.assign(static_cast<size_t>(unknowns), 0);
    for (size_t k = 0; k < order.size(); ++k)
        m_position[static_cast<size_t>(order[k])] = static_cast<int>(k);
    // The upper triangle in the elimination order: in column j the rows i <= j
    // of every product of two unknowns of an equation.
    auto eachProduct = [&](auto&& take) {
        for (const RowUnknowns& row : rows)
            for (int a = 0; a < kMostPerRow; ++a)
                for (int b = a; b < kMostPerRow; ++b) {
                    if (row[a] < 0 || row[b] < 0) continue;
                    const int i = m_position[static_cast<size_t>(row[a])];
                    const int j = m_position[static_cast<size_t>(row[b])];
                    take(std::max(i, j), std::min(i, j));
                }
    };
    // The count of column j is kept at j + 1, so the running sum below turns counts into starts.
    // Beginning at 1 gives a diagonal entry even to an unknown that no equation mentions.
    m_columnStart.assign(static_cast<size_t>(unknowns) + 1, 1);  // the diagonal
    m_columnStart[0] = 0;
    eachProduct([&](int j, int) { ++m_columnStart[static_cast<size_t>(j) + 1]; });
    for (int j = 0; j < unknowns; ++j) m_columnStart[j + 1] += m_columnStart[j];
    m_rowOf.assign(static_cast<size_t>(m_columnStart[static_cast<size_t>(unknowns)]), 0);
    std::vector<int> next(m_columnStart.begin(), m_columnStart.end() - 1);
    for (int j = 0; j < unknowns; ++j) m_rowOf[static_cast<size_t>(next[j]++)] = j;
    eachProduct([&](int j, int i) { m_rowOf[static_cast<size_t>(next[j]++)] = i; });
    // Each column once over, sorted, in place.
    int kept = 0;
    // kept never passes the entry being read, and m_columnStart[j + 1] still has its old value
    // when column j needs it, so compacting overwrites nothing unread.
    for (int j = 0; j < unknowns; ++j) {
        const auto begin = m_rowOf.begin() + m_columnStart[j];
        const auto end = m_rowOf.begin() + m_columnStart[j + 1];
        std::sort(begin, end);
        const int from = kept;
        int last = -1;
        for (auto it = begin; it != end; ++it)
            if (*it != last) m_rowOf[static_cast<size_t>(kept++)] = last = *it;
        m_columnStart[j] = from;
    }
    m_columnStart[static_cast<size_t>(unknowns)] = kept;
    m_rowOf.resize(static_cast<size_t>(kept));
    m_values.assign(m_rowOf.size(), 0.0);
    m_slots.assign(rows.size() * kMostPerRow * kMostPerRow, -1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int a = 0; a < kMostPerRow; ++a)
            for (int b = a; b < kMostPerRow; ++b) {
                if (rows[r][a] < 0 || rows[r][b] < 0) continue;
                const int i0 = m_position[static_cast<size_t>(rows[r][a])];
                const int j0 = m_position[static_cast<size_t>(rows[r][b])];
                const int i = std::min(i0, j0), j = std::max(i0, j0);
                const auto begin = m_rowOf.begin() + m_columnStart[j];
                const auto end = m_rowOf.begin() + m_columnStart[j + 1];
                m_slots[r * kMostPerRow * kMostPerRow + Slot(a, b)] =
                    static_cast<int>(std::lower_bound(begin, end, i) - m_rowOf.begin());
            }
    EliminationTree();
    if (CountColumns(limit)) return true;
    *this = CSparseNormals();
    return false;
}

// The parent of column i is the first later k whose walk reaches it, which is the row of the first
// entry below the diagonal in column i of L. ancestor holds shortcuts to the latest k, so later
// walks skip what was already climbed.
void CSparseNormals::EliminationTree() {
    m_parent.assign(static_cast<size_t>(m_n), -1);
    std::vector<int> ancestor(static_cast<size_t>(m_n), -1);
    for (int k = 0; k < m_n; ++k)
        for (int p = m_columnStart[k]; p < m_columnStart[k + 1]; ++p) {
            // Up the tree from each row of the column, shortening the paths.
            for (int i = m_rowOf[p]; i != -1 && i < k;) {
                const int next = ancestor[i];
                ancestor[i] = k;
                if (next == -1) m_parent[i] = k;
                i = next;
            }
        }
}

// mark must not contain k on entry; callers start it at -1 and take k in rising order. The front
// of stack holds the current path while the result grows down from its end; they cannot collide,
// since each column is marked once per row.
int CSparseNormals::RowPattern(int k, std::vector<int>& stack, std::vector<int>& mark) const {
    int top = m_n;
    mark[k] = k;
    for (int p = m_columnStart[k]; p < m_columnStart[k + 1]; ++p) {
        // Each path goes in front of the earlier ones, lowest column first, so a column precedes
        // its ancestors.
        int i = m_rowOf[p], length = 0;
        // Row k of the factor holds every column on the tree's path from i
        // up to k; a path stops where an earlier one of this row passed.
        for (; mark[i] != k; i = m_parent[i]) {
            stack[length++] = i;
            mark[i] = k;
        }
        while (length > 0) stack[--top] = stack[--length];
    }
    return top;
}

// Each column in the pattern of row k gains one entry of L. Only counts are kept until the total
// is known to fit, so an oversized factor is refused before its arrays are allocated.
bool CSparseNormals::CountColumns(size_t limit) {
    std::vector<size_t> count(static_cast<size_t>(m_n), 1);  // the diagonal
    std::vector<int> stack(static_cast<size_t>(m_n)), mark(static_cast<size_t>(m_n), -1);
    size_t total = static_cast<size_t>(m_n);
    for (int k = 0; k < m_n; ++k) {
        const int top = RowPattern(k, stack, mark);
        for (int t = top; t < m_n; ++t) ++count[static_cast<size_t>(stack[t])];
        total += static_cast<size_t>(m_n - top);
        if (total > limit) return false;
    }
    m_factorStart.assign(static_cast<size_t>(m_n) + 1, 0);
    for (int j = 0; j < m_n; ++j) m_factorStart[j + 1] = m_factorStart[j] + count[j];
    m_rowIndex.assign(total, 0);
    m_factor.assign(total, 0.0);
    return true;
}

void CSparseNormals::Factorise(const std::vector<RowCoefficients>& coefficients,
                               const std::vector<double>& weights) {
    std::fill(m_values.begin(), m_values.end(), 0.0);
    for (size_t r = 0; r < coefficients.size(); ++r) {
        const int* slot = &m_slots[r * kMostPerRow * kMostPerRow];
        for (int a = 0; a < kMostPerRow; ++a)
            for (int b = a; b < kMostPerRow; ++b)
                if (slot[Slot(a, b)] >= 0)
                    m_values[slot[Slot(a, b)]] +=
                        weights[r] * coefficients[r][a] * coefficients[r][b];
    }
    // Row by row (up-looking): row k of L solves against the columns
    // before it, which its pattern lists in the order they are needed.
    const size_t n = static_cast<size_t>(m_n);
    std::vector<double> x(n, 0.0);
    std::vector<int> stack(n), mark(n, -1);
    // next[i] is the end of the filled part of column i. As k only rises, rows arrive in ascending
    // order behind the diagonal, which the divisions by the first entry of a column rely on.
    std::vector<size_t> next(m_factorStart.begin(), m_factorStart.end() - 1);
    for (int k = 0; k < m_n; ++k) {
        const int top = RowPattern(k, stack, mark);
        double diagonal = 0.0;
        for (int p = m_columnStart[k]; p < m_columnStart[k + 1]; ++p) {
            if (m_rowOf[p] == k)
                diagonal = m_values[p];
            else
                x[m_rowOf[p]] = m_values[p];
        }
        double d = diagonal;
        for (int t = top; t < m_n; ++t) {
            const int i = stack[t];
            const double lki = x[i] / m_factor[m_factorStart[i]];
            // x has to be all zero again before the next row starts.
            x[i] = 0.0;
            // The rows filled so far lie between i and k, so the update reaches only columns whose
            // turn in this row is still to come.
            for (size_t p = m_factorStart[i] + 1; p < next[i]; ++p)
                x[m_rowIndex[p]] -= m_factor[p] * lki;
            d -= lki * lki;
            m_rowIndex[next[i]] = k;
            m_factor[next[i]++] = lki;
        }
        // The negated comparison also catches a NaN pivot. With a diagonal of 4, a pivot of 4e-12
        // or less becomes 4e15, and dividing by it brings the unknown to almost zero; a zero
        // diagonal gives 1e15.
        if (!(d > kLoosePivot * diagonal) || !std::isfinite(d))
            d = kHeldPivot * (std::fabs(diagonal) > 0.0 ? std::fabs(diagonal) : 1.0);
        m_rowIndex[next[k]] = k;
        m_factor[next[k]++] = std::sqrt(d);
    }
}

// b is in the caller's numbering and y in elimination order; m_position maps both ways, so b needs
// exactly one value per unknown.
void CSparseNormals::Solve(std::vector<double>& b) const {
    std::vector<double> y(b.size());
    for (size_t u = 0; u < b.size(); ++u) y[m_position[u]] = b[u];
    for (int j = 0; j < m_n; ++j) {
        y[j] /= m_factor[m_factorStart[j]];
        for (size_t p = m_factorStart[j] + 1; p < m_factorStart[j + 1]; ++p)
            y[m_rowIndex[p]] -= m_factor[p] * y[j];
    }
    // Back substitution with the transpose of L: the rows below the diagonal of column j are later
    // unknowns, already solved because j falls.
    for (int j = m_n - 1; j >= 0; --j) {
        for (size_t p = m_factorStart[j] + 1; p < m_factorStart[j + 1]; ++p)
            y[j] -= m_factor[p] * y[m_rowIndex[p]];
        y[j] /= m_factor[m_factorStart[j]];
    }
    for (size_t u = 0; u < b.size(); ++u) b[u] = y[m_position[u]];
}

}  // namespace vemo
