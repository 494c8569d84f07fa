// The profile kernels give the same bits in every build: their lanes fix the
// order of every sum. The references here follow that order in plain
// arithmetic, each product rounded on its own through a volatile. Whether a
// build fuses products with additions is not looked at here: none of the
// configured builds targets a processor with fused multiply-adds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "vemodll/Progress.h"
#include "vemowin/adjust/solver/ProfileKernels.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

namespace {

template <class T>
T Product(T x, T y) {
    volatile T p = x * y;
    return p;
}

// Σ x[k]·y[k] as the kernels sum it: lane v takes the terms k ≡ v (mod 4) in
// order, then (0 + 1) + (2 + 3).
template <class T>
T LaneSum(const T* x, const T* y, int count) {
    T lane[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k) lane[k % 4] = lane[k % 4] + Product(x[k], y[k]);
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

// Values whose products carry low bits, so that a sum in another order
// rounds differently.
template <class T>
std::vector<T> Values(int n, double phase) {
    std::vector<T> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = static_cast<T>(std::sin(1.37 * i + phase) / 3.0 + 0.1);
    return v;
}

template <class T>
auto Bits(T value) {
    using Word = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    return std::bit_cast<Word>(value);
}

TEST(ProfileKernels, DotSumsInItsLanes) {
    const std::vector<double> x = Values<double>(23, 0.3), y = Values<double>(23, 1.9);
    for (int count = 0; count <= 23; ++count)
        EXPECT_EQ(Bits(vemo::profile::Dot(x.data(), y.data(), count)),
                  Bits(LaneSum(x.data(), y.data(), count)))
            << count;
}

// A dense profile of order n, positive definite: N = B'·B + n·I.
template <class T>
std::vector<T> DenseMatrix(int n, std::vector<int>& diag) {
    diag.assign(static_cast<size_t>(n) + 1, 0);
    for (int r = 1; r <= n; ++r) diag[r] = r * (r + 1) / 2;
    const std::vector<T> b = Values<T>(n * n, 0.7);
    std::vector<T> a(static_cast<size_t>(diag[n]));
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= r; ++c) {
            double s = r == c ? n : 0.0;
            for (int k = 0; k < n; ++k) s += double(b[k * n + r - 1]) * double(b[k * n + c - 1]);
            a[vemo::ProfileIndex(diag, r, c)] = static_cast<T>(s);
        }
    return a;
}

// L·D·L' of a dense profile in the kernels' order. Row r's element (r, c) is
// a(r, c) − s with s over the columns k < c: where column c lies in a group of
// four columns c0 .. c0 + 3 (c0 ≡ 1 mod 4) that ends before r, the lanes of
// k < c0 and then the terms c0 ≤ k < c in order; otherwise the lanes of all
// k < c. Then l(r, c) = g(c) / d(c), and d(r) = a(r, r) − the lanes of
// g(k)·l(r, k).
template <class T>
std::vector<T> ReferenceFactors(const std::vector<int>& diag, std::vector<T> a) {
    const int n = static_cast<int>(diag.size()) - 1;
    auto row = [&](int r) { return a.data() + vemo::ProfileRowOffset(diag, r); };  // 1-based
    std::vector<T> g(static_cast<size_t>(n) + 1), d(g.size());
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c < r; ++c) {
            const int c0 = c - (c - 1) % 4;
            T s;
            if (c0 + 4 <= r) {
                s = T(0) + LaneSum(g.data() + 1, row(c) + 1, c0 - 1);
                for (int k = c0; k < c; ++k) s = s + Product(g[k], row(c)[k]);
            } else {
                s = LaneSum(g.data() + 1, row(c) + 1, c - 1);
            }
            g[c] = row(r)[c] - s;
        }
        for (int c = 1; c < r; ++c) row(r)[c] = g[c] / d[c];
        d[r] = row(r)[r] = row(r)[r] - LaneSum(g.data() + 1, row(r) + 1, r - 1);
    }
    return a;
}

template <class T>
void ExpectFactorsOfTheReference(int n) {
    std::vector<int> diag;
    std::vector<T> a = DenseMatrix<T>(n, diag);
    const std::vector<T> expected = ReferenceFactors(diag, a);
    ASSERT_TRUE(vemo::FactoriseProfile(diag, a, vemo::SilentProgress()).ok);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(Bits(a[i]), Bits(expected[i])) << "n " << n << " element " << i;
}

// Orders that take every path of the rows: pairs of rows, groups of four
// columns, single columns, and an odd last row.
TEST(ProfileKernels, FactorisationSumsInLaneOrder) {
    for (int n : {6, 11, 14}) {
        ExpectFactorsOfTheReference<double>(n);
        ExpectFactorsOfTheReference<float>(n);
    }
}

}  // namespace
