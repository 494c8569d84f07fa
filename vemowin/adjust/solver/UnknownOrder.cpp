/*
 * Keeps two tables that are inverses of each other, unknown to row and row to unknown, and uses
 * them to address profile elements and to permute vectors around a solution. The factories yield
 * either a full permutation or the natural order. A coupling object reads rows from a finished
 * order, lowers first stored columns as shared equations are reported, and converts them to
 * diagonal addresses at the end.
 */
#include "vemowin/adjust/solver/UnknownOrder.h"

#include <algorithm>
#include <numeric>

#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace vemo {

UnknownOrder UnknownOrder::Identity(int n) {
    UnknownOrder order;
    order.m_unknown.resize(static_cast<size_t>(std::max(n, 0)));
    std::iota(order.m_unknown.begin(), order.m_unknown.end(), 0);
    order.m_row.resize(order.m_unknown.size());
    std::iota(order.m_row.begin(), order.m_row.end(), 1);
    return order;
}

UnknownOrder UnknownOrder::FromPointOrder(const std::vector<int>& pointOrder, int perPoint,
                                          int trailing) {
    const int points = static_cast<int>(pointOrder.size());
    const int n = points * perPoint + trailing;
    UnknownOrder order;
    order.m_row.assign(static_cast<size_t>(n), 0);
    order.m_unknown.reserve(static_cast<size_t>(n));
    for (int q : pointOrder) {
        // Rows count from 1, so 0 in m_row marks an unknown not yet placed, and a point's first
        // unknown stands for the whole point. The range test must come first because it guards the
        // index. With perPoint 2 and pointOrder {1, 0}, unknowns 2 and 3 get rows 1 and 2,
        // unknowns 0 and 1 get rows 3 and 4.
        if (q < 0 || q >= points || order.m_row[static_cast<size_t>(q) * perPoint] != 0)
            return Identity(n);  // not every point once
        for (int c = 0; c < perPoint; ++c) {
            const int k = q * perPoint + c;
            order.m_unknown.push_back(k);
            order.m_row[static_cast<size_t>(k)] = static_cast<int>(order.m_unknown.size());
        }
    }
    for (int k = points * perPoint; k < n; ++k) {
        order.m_unknown.push_back(k);
        order.m_row[static_cast<size_t>(k)] = static_cast<int>(order.m_unknown.size());
    }
    return order;
}

UnknownOrder UnknownOrder::FromRows(const std::vector<int>& rows) {
    const int n = static_cast<int>(rows.size());
    UnknownOrder order;
    order.m_row.assign(rows.size(), 0);
    for (int r = 0; r < n; ++r) {
        const int k = rows[static_cast<size_t>(r)];
        // The list has n entries, so refusing out-of-range and repeated unknowns is enough to
        // prove that none is left out.
        if (k < 0 || k >= n || order.m_row[static_cast<size_t>(k)] != 0) return Identity(n);
        order.m_row[static_cast<size_t>(k)] = r + 1;
    }
    order.m_unknown = rows;
    return order;
}

size_t UnknownOrder::Index(const std::vector<int>& diag, int i, int j) const {
    const int a = Row(i), b = Row(j);
    // Only the lower triangle is stored, so the larger row goes first: unknowns in rows 2 and 5
    // address element (5, 2) whichever is given first.
    return ProfileIndex(diag, std::max(a, b), std::min(a, b));
}

void UnknownOrder::ToRows(const std::vector<double>& byUnknown, std::vector<double>& byRow) const {
    byRow.resize(m_unknown.size());
    for (size_t r = 0; r < m_unknown.size(); ++r)
        byRow[r] = byUnknown[static_cast<size_t>(m_unknown[r])];
}

void UnknownOrder::ToUnknowns(const std::vector<double>& byRow,
                              std::vector<double>& byUnknown) const {
    byUnknown.resize(m_row.size());
    for (size_t r = 0; r < m_unknown.size(); ++r)
        byUnknown[static_cast<size_t>(m_unknown[r])] = byRow[r];
}

void UnknownOrder::SolveByUnknowns(const std::vector<int>& diag, const std::vector<double>& factors,
                                   std::vector<double>& b) const {
    // The permutation needs a second vector, since writing in place would overwrite entries still
    // to be read. The solution starts at row 1 because b may be non-zero anywhere and all its
    // entries are wanted.
    std::vector<double> rows;
    ToRows(b, rows);
    BackSubstituteProfile(diag, factors, rows, 1);
    ToUnknowns(rows, b);
}

ProfileCoupling::ProfileCoupling(const UnknownOrder& order)
    : m_order(order), m_firstColumn(static_cast<size_t>(order.Size())) {
    std::iota(m_firstColumn.begin(), m_firstColumn.end(), 1);
}

void ProfileCoupling::Couple(int i, int j) {
    const int a = m_order.Row(i), b = m_order.Row(j);
    int& fa = m_firstColumn[static_cast<size_t>(a) - 1];
    int& fb = m_firstColumn[static_cast<size_t>(b) - 1];
    // Just one of the two can change: for rows 5 and 2, row 5 is widened to column 2, while row 2
    // already starts at column 2 or before. Equal rows change nothing.
    fa = std::min(fa, b);
    fb = std::min(fb, a);
}

void ProfileCoupling::CoupleGroup(const std::vector<int>& unknowns) {
    if (unknowns.empty()) return;
    int first = m_order.Row(unknowns.front());
    // Widening every member to the group's lowest row gives the same profile as coupling all
    // pairs, in two passes: for rows 3, 7 and 9, rows 7 and 9 start at column 3 or earlier.
    for (int k : unknowns) first = std::min(first, m_order.Row(k));
    for (int k : unknowns) {
        int& f = m_firstColumn[static_cast<size_t>(m_order.Row(k)) - 1];
        f = std::min(f, first);
    }
}

bool ProfileCoupling::Build(std::vector<int>& diag) const {
    return BuildProfile(m_firstColumn, diag);
}

}  // namespace vemo
