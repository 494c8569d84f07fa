// C += α·A·B for blocks of matrices held in different layouts (packed
// triangles, dense work panels). The operands are read through small inlined
// element accessors into contiguous panels (a block of A that stays in the
// second-level cache, a block of B whose narrow column strips stay in the
// first-level one), and the product runs over those panels in register tiles
// of MR × NR elements. Each element of C receives one partial sum per block of
// k, in ascending k; the vector width never changes the order of the sums.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vemo::blocked {

constexpr int kTileRows = 4;  // MR
constexpr int kTileCols = 8;  // NR
constexpr std::ptrdiff_t kNoTriangle = -(std::ptrdiff_t(1) << 60);

struct ProductShape {
    size_t m = 0, n = 0, k = 0;
    // A(i, k) is zero where k > i + aShift: such blocks are skipped.
    std::ptrdiff_t aShift = kNoTriangle;
    // Only C(i, j) with j <= i + cShift is written (and computed).
    std::ptrdiff_t cShift = kNoTriangle;
};

template <typename T>
struct ProductWorkspace {
    std::vector<T> a, b;
};

namespace detail {

constexpr size_t kBlockRows = 96;    // rows of an A block
constexpr size_t kBlockDepth = 256;  // columns of A = rows of B per block
constexpr size_t kBlockCols = 2048;  // columns of a B block

inline size_t RoundUp(size_t v, size_t to) {
    return (v + to - 1) / to * to;
}

// acc = Σ over k of a(:, k)·b(k, :), a and b in tile-strip order. Always
// inlined, so that each build of its double caller vectorises it its own way.
template <typename T>
__attribute__((always_inline)) inline void MultiplyTile(size_t depth, const T* __restrict a,
                                                        const T* __restrict b,
                                                        T (&acc)[kTileRows][kTileCols]) {
    T c[kTileRows][kTileCols] = {};
    for (size_t k = 0; k < depth; ++k) {
        const T* ak = a + k * kTileRows;
        const T* bk = b + k * kTileCols;
        for (int i = 0; i < kTileRows; ++i)
            for (int j = 0; j < kTileCols; ++j) c[i][j] += ak[i] * bk[j];
    }
    for (int i = 0; i < kTileRows; ++i)
        for (int j = 0; j < kTileCols; ++j) acc[i][j] = c[i][j];
}

// The same for double, compiled for AVX where the processor has it
// (BlockProduct.cpp).
void MultiplyTile(size_t depth, const double* a, const double* b,
                  double (&acc)[kTileRows][kTileCols]);

// Lines 0 .. count − 1 of an operand (rows of A or columns of B), depth
// elements each, as strips of width lines stored element k of every line
// together; the lines that pad the last strip are zero.
template <typename T, int width, class Element>
void PackStrips(std::vector<T>& out, size_t count, size_t depth, Element element) {
    const size_t padded = RoundUp(count, width);
    out.resize(padded * depth);
    for (size_t first = 0; first < padded; first += width) {
        T* strip = out.data() + first * depth;
        for (size_t k = 0; k < depth; ++k)
            for (int e = 0; e < width; ++e)
                strip[k * width + e] = first + e < count ? element(first + e, k) : T(0);
    }
}

inline bool InTriangle(std::ptrdiff_t row, std::ptrdiff_t col, std::ptrdiff_t shift) {
    return shift == kNoTriangle || col <= row + shift;
}

}  // namespace detail

// For 0 <= i < m, 0 <= j < n: C(i, j) += alpha·Σ over 0 <= k < shape.k of
// a(i, k)·b(k, j), where cRow(i) points at C(i, 0). The accessors must give the
// zeros of a triangular operand themselves; the shifts only let whole zero
// blocks go uncomputed.
template <typename T, class AElement, class BElement, class CRow>
void MultiplyAdd(const ProductShape& shape, AElement a, BElement b, CRow cRow, T alpha,
                 ProductWorkspace<T>& work) {
    using namespace detail;
    const std::ptrdiff_t aShift = shape.aShift, cShift = shape.cShift;
    for (size_t jc = 0; jc < shape.n; jc += kBlockCols) {
        const size_t nc = std::min(kBlockCols, shape.n - jc);
        // Rows of C wholly right of the triangle are skipped block by block.
        const size_t firstRow = cShift == kNoTriangle
                                    ? 0
                                    : static_cast<size_t>(std::max<std::ptrdiff_t>(
                                          0, static_cast<std::ptrdiff_t>(jc) - cShift));
        for (size_t pc = 0; pc < shape.k; pc += kBlockDepth) {
            const size_t kc = std::min(kBlockDepth, shape.k - pc);
            PackStrips<T, kTileCols>(work.b, nc, kc,
                                     [&](size_t j, size_t k) { return b(pc + k, jc + j); });
            for (size_t ic = firstRow; ic < shape.m; ic += kBlockRows) {
                const size_t mc = std::min(kBlockRows, shape.m - ic);
                const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(ic + mc - 1);
                if (aShift != kNoTriangle && static_cast<std::ptrdiff_t>(pc) > lastRow + aShift)
                    continue;  // this block of A is zero
                PackStrips<T, kTileRows>(work.a, mc, kc,
                                         [&](size_t i, size_t k) { return a(ic + i, pc + k); });
                for (size_t jr = 0; jr < nc; jr += kTileCols) {
                    for (size_t ir = 0; ir < mc; ir += kTileRows) {
                        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(ic + ir);
                        const std::ptrdiff_t col = static_cast<std::ptrdiff_t>(jc + jr);
                        if (!InTriangle(row + kTileRows - 1, col, cShift)) continue;
                        T acc[kTileRows][kTileCols];
                        MultiplyTile(kc, work.a.data() + ir * kc, work.b.data() + jr * kc, acc);
                        const size_t rows = std::min<size_t>(kTileRows, mc - ir);
                        const size_t cols = std::min<size_t>(kTileCols, nc - jr);
                        for (size_t i = 0; i < rows; ++i) {
                            T* c = cRow(ic + ir + i) + jc + jr;
                            for (size_t j = 0; j < cols; ++j)
                                if (InTriangle(row + i, col + j, cShift)) c[j] += alpha * acc[i][j];
                        }
                    }
                }
            }
        }
    }
}

}  // namespace vemo::blocked
