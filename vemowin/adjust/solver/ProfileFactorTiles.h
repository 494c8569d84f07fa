// The rows of the profile factorisation (ProfileMatrix.h) on the register
// tiles of ProfileKernels.h: four columns of a row at a time, and the two
// rows of a point, which start at the same column, side by side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vemowin/adjust/solver/ProfileKernels.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace vemo::profile {

// Element (r, c) of the factorisation from s = Σ g(k)·l(c, k) over the
// stored range: g(c) = a(r, c) − s. The division l(r, c) = g(c) / d(c) waits
// for the end of the row (DivideRow), where it goes four at a time.
template <class T>
VEMO_TILE void FinishElement(const std::vector<int>& diag, const T* a, T* g, int r, int c, T s) {
    g[c] = a[ProfileRowOffset(diag, r) + c] - s;
}

// l(r, c) = g(c) / d(c) for the columns f(r) <= c < r of row r, d holding the
// pivots.
template <class T>
VEMO_TILE void DivideRow(const std::vector<int>& diag, T* a, const T* __restrict g,
                         const T* __restrict d, int r) {
    T* __restrict l = a + ProfileRowOffset(diag, r);
    int c = ProfileFirstColumn(diag, r);
    for (; c + kLanes <= r; c += kLanes) Store<T>(l + c, Load<T>(g + c) / Load<T>(d + c));
    for (; c < r; ++c) l[c] = g[c] / d[c];
}

// Element (r, c) alone: its dot product in lanes from its first term.
template <class T>
VEMO_TILE void FactorSingle(const std::vector<int>& diag, T* a, T* g, int r, int c) {
    const int k0 = std::max(ProfileFirstColumn(diag, r), ProfileFirstColumn(diag, c));
    FinishElement(diag, a, g, r, c,
                  DotTile(g + k0, a + ProfileRowOffset(diag, c) + k0, std::ptrdiff_t(c - k0)));
}

// Where the four columns c .. c + 3 of a row starting at column fr begin:
// start[j] for column c + j, common the latest of them, row[j] its stored row.
template <class T>
struct ColumnTile {
    int start[kRows];
    int common;
    const T* row[kRows];  // row[j][k] is l(c + j, k)
};

template <class T>
VEMO_TILE ColumnTile<T> MakeColumnTile(const std::vector<int>& diag, const T* a, int fr, int c) {
    ColumnTile<T> tile;
    tile.common = fr;
    for (int j = 0; j < kRows; ++j) {
        tile.start[j] = std::max(fr, ProfileFirstColumn(diag, c + j));
        tile.row[j] = a + ProfileRowOffset(diag, c + j);
        tile.common = std::max(tile.common, tile.start[j]);
    }
    return tile;
}

// Columns c .. c + 3 of row r from body[j], the lanes of column c + j from
// tile.common: its terms before common first, then the lanes, then the
// columns of the tile before it in order.
template <class T>
VEMO_TILE void FinishColumnTile(const std::vector<int>& diag, T* a, T* g, int r, int c,
                                const ColumnTile<T>& tile, const T (&body)[kRows]) {
    for (int j = 0; j < kRows; ++j) {
        const T* l = tile.row[j];
        T s = DotTile(g + tile.start[j], l + tile.start[j],
                      std::ptrdiff_t(tile.common - tile.start[j])) +
              body[j];
        for (int k = c; k < c + j; ++k) s += g[k] * l[k];
        FinishElement(diag, a, g, r, c + j, s);
    }
}

// Elements (r, c) .. (r, r − 1) of row r into g, then all of the row's
// factors: g(c) = a(r, c) − Σ g(k)·l(c, k), l(r, c) = g(c) / d(c), d holding
// the pivots of the rows before. Four columns whose rows share their stored
// range with row r before the first of them go through the four-row tile;
// the rest one column at a time.
template <class T>
VEMO_TILE void FactorRowTile(const std::vector<int>& diag, T* a, T* g, const T* d, int r, int c) {
    const int fr = ProfileFirstColumn(diag, r);
    while (c + kRows <= r) {
        const ColumnTile<T> tile = MakeColumnTile(diag, a, fr, c);
        if (tile.common > c) {  // a later row of the four starts inside them
            FactorSingle(diag, a, g, r, c++);
            continue;
        }
        const T* body[kRows];
        for (int j = 0; j < kRows; ++j) body[j] = tile.row[j] + tile.common;
        T sum[kRows];
        DotRowsTile(g + tile.common, body, std::ptrdiff_t(c - tile.common), sum);
        FinishColumnTile(diag, a, g, r, c, tile, sum);
        c += kRows;
    }
    for (; c < r; ++c) FactorSingle(diag, a, g, r, c);
    DivideRow(diag, a, g, d, r);
}

// Rows r and r + 1, which start at the same column, side by side (g and g1
// their rows before division) over the columns that do not need row r: the
// same steps as FactorRowTile for each, each stored row of L loaded once for
// both. Returns the column where the rows part: FactorRowTile goes on from it
// for row r, and for row r + 1 once row r has its pivot.
template <class T>
VEMO_TILE int FactorRowPairTile(const std::vector<int>& diag, T* a, T* g, T* g1, int r) {
    const int fr = ProfileFirstColumn(diag, r);
    int c = fr;
    while (c + kRows <= r) {
        const ColumnTile<T> tile = MakeColumnTile(diag, a, fr, c);
        if (tile.common > c) {
            FactorSingle(diag, a, g, r, c);
            FactorSingle(diag, a, g1, r + 1, c++);
            continue;
        }
        const T* body[kRows];
        for (int j = 0; j < kRows; ++j) body[j] = tile.row[j] + tile.common;
        T sum[kRows], sum1[kRows];
        DotRowsPairTile(g + tile.common, g1 + tile.common, body, std::ptrdiff_t(c - tile.common),
                        sum, sum1);
        FinishColumnTile(diag, a, g, r, c, tile, sum);
        FinishColumnTile(diag, a, g1, r + 1, c, tile, sum1);
        c += kRows;
    }
    return c;
}

// The double builds (ProfileKernels.cpp).
void FactorRow(const std::vector<int>& diag, double* a, double* g, const double* d, int r, int c);
int FactorRowPair(const std::vector<int>& diag, double* a, double* g, double* g1, int r);

// The float builds: the generic tiles.
inline void FactorRow(const std::vector<int>& diag, float* a, float* g, const float* d, int r,
                      int c) {
    FactorRowTile(diag, a, g, d, r, c);
}
inline int FactorRowPair(const std::vector<int>& diag, float* a, float* g, float* g1, int r) {
    return FactorRowPairTile(diag, a, g, g1, r);
}

}  // namespace vemo::profile
