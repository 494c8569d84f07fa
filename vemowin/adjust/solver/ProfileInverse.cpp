#include "vemowin/adjust/solver/ProfileInverse.h"

#include <algorithm>
#include <cstddef>

#include "vemowin/adjust/solver/ProfileKernels.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace vemo {
namespace {

// a(r, c) is element RowOffset(r) + c of a profile array.
ptrdiff_t RowOffset(const std::vector<int>& diag, int r) {
    return static_cast<ptrdiff_t>(diag[r]) - r - 1;
}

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
// of the block is one contiguous run of the profile. Four rows at a time
// share the loads of l and y.
void MultiplyRun(const double* z, const std::vector<int>& D, const std::vector<int>& rows,
                 const std::vector<double>& l, std::vector<double>& y) {
    const size_t m = rows.size();
    auto rowOf = [&](size_t p) { return z + RowOffset(D, rows[p]) + rows[0]; };
    // Row p's terms from column from on: its part of y(q) for q >= from, and
    // with sum (its terms before from) the whole of y(p).
    auto finishRow = [&](size_t p, size_t from, double sum) {
        const double* zk = rowOf(p);
        const double lk = l[p];
        for (size_t q = from; q < p; ++q) {
            sum += zk[q] * l[q];
            y[q] += zk[q] * lk;
        }
        y[p] += sum + zk[p] * lk;
    };
    size_t p = 0;
    for (; p + profile::kRows <= m; p += profile::kRows) {
        const double* zk[profile::kRows];
        double lk[profile::kRows], sum[profile::kRows];
        for (int j = 0; j < profile::kRows; ++j) zk[j] = rowOf(p + j), lk[j] = l[p + j];
        profile::SymmetricRows(zk, l.data(), lk, static_cast<std::ptrdiff_t>(p), y.data(), sum);
        for (int j = 0; j < profile::kRows; ++j) finishRow(p + j, p, sum[j]);
    }
    for (; p < m; ++p) finishRow(p, 0, 0.0);
}

// The same for rows with gaps between them, read element by element.
void MultiplyScattered(const double* z, const std::vector<int>& D, const std::vector<int>& rows,
                       const std::vector<double>& l, std::vector<double>& y) {
    for (size_t p = 0; p < rows.size(); ++p) {
        const ptrdiff_t rowK = RowOffset(D, rows[p]);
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

}  // namespace

void ProfileInverse::Clear() {
    m_diag.clear();
    m_rowOf.clear();
    m_factors = nullptr;
    m_order = 0;
    m_inverse.clear();
    m_inverse.shrink_to_fit();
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
    m_inverse.assign(static_cast<size_t>(D[n]), 0.0);
    double* z = m_inverse.data();
    const std::vector<int> last = LastRows(D);
    // Column i of L below the diagonal: its rows and elements; y = Z·l over
    // the block of those rows, which the columns after i have completed.
    std::vector<int> rows;
    std::vector<double> l, y;
    for (int i = n; i >= 1; --i) {
        if (step && step(n - i)) {
            Clear();
            return false;
        }
        rows.clear();
        l.clear();
        for (int k = i + 1; k <= last[i]; ++k)
            if (ProfileFirstColumn(D, k) <= i) {
                rows.push_back(k);
                l.push_back(a[RowOffset(D, k) + i]);
            }
        const size_t m = rows.size();
        y.assign(m, 0.0);
        // Rows that follow one another (the usual case) are read as runs.
        const bool run = m > 0 && static_cast<size_t>(rows[m - 1] - rows[0]) + 1 == m;
        if (run)
            MultiplyRun(z, D, rows, l, y);
        else
            MultiplyScattered(z, D, rows, l, y);
        double diagonal = 1.0 / a[RowOffset(D, i) + i];
        for (size_t p = 0; p < m; ++p) {
            z[RowOffset(D, rows[p]) + i] = -y[p];
            diagonal += l[p] * y[p];
        }
        z[RowOffset(D, i) + i] = diagonal;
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
    return m_inverse.size() + m_column[0].size() + m_column[1].size();
}

}  // namespace vemo
