// The inner loops of the profile factorisation and of the selected inverse,
// as register tiles: four lanes of partial sums per dot product, and four
// rows of the matrix against one shared vector (or two), so that each element
// of a shared vector is loaded once for four rows and each element of the rows
// once for both vectors. ProfileFactorTiles.h and ProfileSymmetricTiles.h
// build the factorisation's rows and the inverse's block product on them. The lanes are part of the
// arithmetic (lane v sums the terms k ≡ v mod 4 from the start of the range,
// the lanes are then added as (0 + 1) + (2 + 3)), so the results do not
// depend on the vector width the compiler chose. The double versions are
// compiled for AVX where the processor has it (ProfileKernels.cpp). Every
// source that includes the tiles is compiled with -ffp-contract=off
// (vemowin/CMakeLists.txt), so no build fuses a product with its sum, and all
// give the same bits whatever processor they are built for; a new source that
// includes them goes on that list.
#pragma once

#include <cstddef>
#include <cstring>

namespace vemo::profile {

constexpr int kLanes = 4;
constexpr int kRows = 4;

// Four lanes of T as one vector (GCC's vector extension: one AVX register of
// doubles, or two SSE2 ones).
template <class T>
struct LaneVector;
template <>
struct LaneVector<double> {
    typedef double type __attribute__((vector_size(4 * sizeof(double))));
};
template <>
struct LaneVector<float> {
    typedef float type __attribute__((vector_size(4 * sizeof(float))));
};

// Every tile is inlined into the build that calls it (the headers of the
// rows and of the block product use this too).
#define VEMO_TILE __attribute__((always_inline)) inline

template <class T, class V = typename LaneVector<T>::type>
VEMO_TILE V Load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T, class V = typename LaneVector<T>::type>
VEMO_TILE void Store(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// The first count (< 4) elements of p, the other lanes zero.
template <class T, class V = typename LaneVector<T>::type>
VEMO_TILE V LoadPart(const T* p, std::ptrdiff_t count) {
    V v = {};
    for (std::ptrdiff_t i = 0; i < count; ++i) v[i] = p[i];
    return v;
}

template <class T, class V>
VEMO_TILE T AddLanes(V lane) {
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

// Σ x[k]·y[k] over 0 <= k < count.
template <class T>
VEMO_TILE T DotTile(const T* __restrict x, const T* __restrict y, std::ptrdiff_t count) {
    using V = typename LaneVector<T>::type;
    V lane = {};
    std::ptrdiff_t k = 0;
    for (; k + kLanes <= count; k += kLanes) lane += Load(x + k) * Load(y + k);
    if (k < count) lane += LoadPart(x + k, count - k) * LoadPart(y + k, count - k);
    return AddLanes<T>(lane);
}

// sum[j] = Σ x[k]·row[j][k] over 0 <= k < count, for four rows at once.
template <class T>
VEMO_TILE void DotRowsTile(const T* __restrict x, const T* const (&row)[kRows],
                           std::ptrdiff_t count, T (&sum)[kRows]) {
    using V = typename LaneVector<T>::type;
    V l0 = {}, l1 = {}, l2 = {}, l3 = {};
    const T* __restrict r0 = row[0];
    const T* __restrict r1 = row[1];
    const T* __restrict r2 = row[2];
    const T* __restrict r3 = row[3];
    std::ptrdiff_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        const V xk = Load(x + k);
        l0 += xk * Load(r0 + k);
        l1 += xk * Load(r1 + k);
        l2 += xk * Load(r2 + k);
        l3 += xk * Load(r3 + k);
    }
    if (k < count) {
        const std::ptrdiff_t rest = count - k;
        const V xk = LoadPart(x + k, rest);
        l0 += xk * LoadPart(r0 + k, rest);
        l1 += xk * LoadPart(r1 + k, rest);
        l2 += xk * LoadPart(r2 + k, rest);
        l3 += xk * LoadPart(r3 + k, rest);
    }
    sum[0] = AddLanes<T>(l0), sum[1] = AddLanes<T>(l1);
    sum[2] = AddLanes<T>(l2), sum[3] = AddLanes<T>(l3);
}

// One row's terms for both vectors. (The tiles use no lambdas: a lambda is
// not inlined into the AVX build without optimisation, and passing it
// vectors would then cross the two builds' calling conventions.)
template <class V>
VEMO_TILE void PairTerms(V x0, V x1, V z, V& sum0, V& sum1) {
    sum0 += x0 * z;
    sum1 += x1 * z;
}

// The same for two vectors x0 and x1 against the same four rows, which are
// loaded once for both.
template <class T>
VEMO_TILE void DotRowsPairTile(const T* __restrict x0, const T* __restrict x1,
                               const T* const (&row)[kRows], std::ptrdiff_t count, T (&sum0)[kRows],
                               T (&sum1)[kRows]) {
    using V = typename LaneVector<T>::type;
    // Named accumulators rather than arrays, which the compiler would keep
    // in memory.
    V a0 = {}, a1 = {}, a2 = {}, a3 = {}, b0 = {}, b1 = {}, b2 = {}, b3 = {};
    const T* __restrict r0 = row[0];
    const T* __restrict r1 = row[1];
    const T* __restrict r2 = row[2];
    const T* __restrict r3 = row[3];
    std::ptrdiff_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        const V x0k = Load<T>(x0 + k), x1k = Load<T>(x1 + k);
        PairTerms(x0k, x1k, Load<T>(r0 + k), a0, b0);
        PairTerms(x0k, x1k, Load<T>(r1 + k), a1, b1);
        PairTerms(x0k, x1k, Load<T>(r2 + k), a2, b2);
        PairTerms(x0k, x1k, Load<T>(r3 + k), a3, b3);
    }
    if (k < count) {
        const std::ptrdiff_t n = count - k;
        const V x0k = LoadPart<T>(x0 + k, n), x1k = LoadPart<T>(x1 + k, n);
        PairTerms(x0k, x1k, LoadPart<T>(r0 + k, n), a0, b0);
        PairTerms(x0k, x1k, LoadPart<T>(r1 + k, n), a1, b1);
        PairTerms(x0k, x1k, LoadPart<T>(r2 + k, n), a2, b2);
        PairTerms(x0k, x1k, LoadPart<T>(r3 + k, n), a3, b3);
    }
    sum0[0] = AddLanes<T>(a0), sum0[1] = AddLanes<T>(a1);
    sum0[2] = AddLanes<T>(a2), sum0[3] = AddLanes<T>(a3);
    sum1[0] = AddLanes<T>(b0), sum1[1] = AddLanes<T>(b1);
    sum1[2] = AddLanes<T>(b2), sum1[3] = AddLanes<T>(b3);
}

// The double builds (ProfileKernels.cpp).
double Dot(const double* x, const double* y, std::ptrdiff_t count);

// The float builds: the generic tiles.
inline float Dot(const float* x, const float* y, std::ptrdiff_t count) {
    return DotTile(x, y, count);
}

}  // namespace vemo::profile
