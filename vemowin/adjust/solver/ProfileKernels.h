// The inner loops of the profile factorisation and of the selected inverse,
// as register tiles: four lanes of partial sums per dot product, and four
// rows of the matrix against one shared vector, so that each element of the
// shared vector is loaded once for four rows. The lanes are part of the
// arithmetic (lane v sums the terms k ≡ v mod 4 from the start of the range,
// the lanes are then added as (0 + 1) + (2 + 3)), so the results do not
// depend on the vector width the compiler chose. The double versions are
// compiled for AVX where the processor has it (ProfileKernels.cpp); neither
// build contracts to fused multiply-adds, so both give the same bits.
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

#define VEMO_TILE __attribute__((always_inline)) inline

template <class T, class V = typename LaneVector<T>::type>
VEMO_TILE V Load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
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

// Four rows of a symmetric block against a vector, both halves at once: for
// 0 <= q < count, sum[j] = Σ row[j][q]·x[q] and y[q] += Σ row[j][q]·scale[j]
// (the four terms added as (0 + 1) + (2 + 3) before they reach y[q]).
template <class T>
VEMO_TILE void SymmetricRowsTile(const T* const (&row)[kRows], const T* __restrict x,
                                 const T (&scale)[kRows], std::ptrdiff_t count, T* __restrict y,
                                 T (&sum)[kRows]) {
    using V = typename LaneVector<T>::type;
    V l0 = {}, l1 = {}, l2 = {}, l3 = {};
    const V s0 = V{} + scale[0], s1 = V{} + scale[1], s2 = V{} + scale[2], s3 = V{} + scale[3];
    const T* __restrict r0 = row[0];
    const T* __restrict r1 = row[1];
    const T* __restrict r2 = row[2];
    const T* __restrict r3 = row[3];
    std::ptrdiff_t q = 0;
    for (; q + kLanes <= count; q += kLanes) {
        const V xq = Load(x + q), z0 = Load(r0 + q), z1 = Load(r1 + q), z2 = Load(r2 + q),
                z3 = Load(r3 + q);
        l0 += z0 * xq, l1 += z1 * xq, l2 += z2 * xq, l3 += z3 * xq;
        const V yq = Load(y + q) + ((z0 * s0 + z1 * s1) + (z2 * s2 + z3 * s3));
        std::memcpy(y + q, &yq, sizeof yq);
    }
    for (int v = 0; q < count; ++q, ++v) {
        const T xq = x[q], z0 = r0[q], z1 = r1[q], z2 = r2[q], z3 = r3[q];
        l0[v] += z0 * xq, l1[v] += z1 * xq, l2[v] += z2 * xq, l3[v] += z3 * xq;
        y[q] += (z0 * scale[0] + z1 * scale[1]) + (z2 * scale[2] + z3 * scale[3]);
    }
    sum[0] = AddLanes<T>(l0), sum[1] = AddLanes<T>(l1);
    sum[2] = AddLanes<T>(l2), sum[3] = AddLanes<T>(l3);
}

#undef VEMO_TILE

// The double builds (ProfileKernels.cpp).
double Dot(const double* x, const double* y, std::ptrdiff_t count);
void DotRows(const double* x, const double* const (&row)[kRows], std::ptrdiff_t count,
             double (&sum)[kRows]);
void SymmetricRows(const double* const (&row)[kRows], const double* x, const double (&scale)[kRows],
                   std::ptrdiff_t count, double* y, double (&sum)[kRows]);

// The float builds: the generic tiles.
inline float Dot(const float* x, const float* y, std::ptrdiff_t count) {
    return DotTile(x, y, count);
}
inline void DotRows(const float* x, const float* const (&row)[kRows], std::ptrdiff_t count,
                    float (&sum)[kRows]) {
    DotRowsTile(x, row, count, sum);
}

}  // namespace vemo::profile
