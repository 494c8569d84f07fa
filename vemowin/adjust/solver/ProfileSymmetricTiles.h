// The symmetric block product of the selected inverse (ProfileInverse.h) on
// the lanes of ProfileKernels.h: each element of the block read once for
// both of its terms, two groups of four rows to a pass.
#pragma once

#include <cstddef>

#include "vemowin/adjust/solver/ProfileKernels.h"

namespace vemo::profile {

// Part of y = Z·x for a symmetric block Z whose lower rows are row[p][0 .. p]:
// rows p .. p + 4·groups − 1 (row and scale start at row p) against columns
// from <= q < to (to − from a multiple of four). Each row's terms Z(p, q)·x(q)
// go into its lane vector; each y(q) receives, group by group, the four terms
// Z(p, q)·x(p) of the group added as (0 + 1) + (2 + 3). The groups share the
// loads of x and y.
template <int groups, class T, class V>
VEMO_TILE void SymmetricPass(const T* const* row, const T* __restrict x, const T* scale,
                             std::ptrdiff_t from, std::ptrdiff_t to, T* __restrict y,
                             V (&lane)[4 * groups]) {
    V s[4 * groups], acc[4 * groups];
    for (int j = 0; j < 4 * groups; ++j) s[j] = V{} + scale[j], acc[j] = lane[j];
    for (std::ptrdiff_t q = from; q < to; q += kLanes) {
        const V xq = Load<T>(x + q);
        V yq = Load<T>(y + q);
        for (int g = 0; g < groups; ++g) {
            V z[kRows];
            for (int j = 0; j < kRows; ++j) z[j] = Load<T>(row[4 * g + j] + q);
            for (int j = 0; j < kRows; ++j) acc[4 * g + j] += z[j] * xq;
            const int b = 4 * g;
            yq += (z[0] * s[b] + z[1] * s[b + 1]) + (z[2] * s[b + 2] + z[3] * s[b + 3]);
        }
        Store<T>(y + q, yq);
    }
    for (int j = 0; j < 4 * groups; ++j) lane[j] = acc[j];
}

// Row p's terms from column from on, sum holding its terms before from: its
// part of y(q) for from <= q < p, and the whole of y(p).
template <class T>
VEMO_TILE void SymmetricFinishRow(const T* zp, const T* x, std::ptrdiff_t p, std::ptrdiff_t from,
                                  T sum, T* y) {
    const T xp = x[p];
    for (std::ptrdiff_t q = from; q < p; ++q) {
        sum += zp[q] * x[q];
        y[q] += zp[q] * xp;
    }
    y[p] += sum + zp[p] * xp;
}

// The four rows of a group from its first row p on, their lanes holding their
// terms before p.
template <class T, class V>
VEMO_TILE void SymmetricFinishGroup(const T* const* row, const T* x, std::ptrdiff_t p,
                                    const V (&lane)[kRows], T* y) {
    for (int j = 0; j < kRows; ++j)
        SymmetricFinishRow(row[p + j], x, p + j, p, AddLanes<T>(lane[j]), y);
}

// y += Z·x for the symmetric m × m block whose lower rows are row[p][0 .. p]
// (each element read once). Rows go by groups of four; a group's terms before
// its first row are lanes, the rest (the group's own triangle) are added in
// order, and so are all the terms of the last m mod 4 rows. Two groups at a
// time share one pass.
template <class T>
VEMO_TILE void SymmetricProductTile(const T* const* row, const T* x, std::ptrdiff_t m, T* y) {
    using V = typename LaneVector<T>::type;
    std::ptrdiff_t p = 0;
    for (; p + 2 * kRows <= m; p += 2 * kRows) {
        V lane[2 * kRows] = {};
        SymmetricPass<2>(row + p, x, x + p, 0, p, y, lane);
        V first[kRows] = {lane[0], lane[1], lane[2], lane[3]};
        V second[kRows] = {lane[4], lane[5], lane[6], lane[7]};
        SymmetricFinishGroup(row, x, p, first, y);
        SymmetricPass<1>(row + p + kRows, x, x + p + kRows, p, p + kRows, y, second);
        SymmetricFinishGroup(row, x, p + kRows, second, y);
    }
    if (p + kRows <= m) {
        V lane[kRows] = {};
        SymmetricPass<1>(row + p, x, x + p, 0, p, y, lane);
        SymmetricFinishGroup(row, x, p, lane, y);
        p += kRows;
    }
    for (; p < m; ++p) SymmetricFinishRow(row[p], x, p, 0, T(0), y);
}

// The double build (ProfileKernels.cpp); the inverse has no float form.
void SymmetricProduct(const double* const* row, const double* x, std::ptrdiff_t m, double* y);

}  // namespace vemo::profile
