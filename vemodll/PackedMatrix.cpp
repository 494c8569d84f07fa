// Inverse and solution of small symmetric systems held in packed lower
// triangular storage: element (i, j), j <= i, 0-based, at i(i+1)/2 + j.
#include <cmath>
#include <vector>

#include "vemodll/VemoDll.h"

namespace {

inline size_t At(size_t i, size_t j) {
    return i * (i + 1) / 2 + j;
}  // j <= i, 0-based

// In place by n pivot-and-rotate steps: each step divides out the leading
// element, moves the rest of the matrix up and left by one and puts the
// pivot's row last. After n steps every row has passed the pivot position
// once and the storage holds the inverse. No pivoting: the normal matrices of
// the callers are positive definite; a zero or non-finite pivot (a singular or
// broken system) is reported by returning 0.
// With a tolerance, a row whose original diagonal d is positive must also
// keep a pivot above tolerance·d: a smaller one means the row is a
// combination of the rows before it up to rounding (a singular system whose
// pivot did not come out exactly zero).
template <typename T>
int InvertPacked(std::vector<T>& a, int n, double tolerance = 0.0) {
    if (n <= 0) return 1;
    size_t size = static_cast<size_t>(n);
    if (a.size() < size * (size + 1) / 2) return 0;
    std::vector<T> b(size, T(0));
    std::vector<T> diagonal(tolerance > 0 ? size : 0);
    for (size_t k = 0; k < diagonal.size(); ++k) diagonal[k] = a[At(k, k)];
    for (size_t m = size; m >= 1; --m) {
        T p = a[0];
        if (p == T(0) || !std::isfinite(p)) return 0;
        if (tolerance > 0) {
            const T d = diagonal[size - m];
            if (d > T(0) && !(p > T(tolerance) * d)) return 0;
        }
        for (size_t i = 1; i < size; ++i) {
            T ai0 = a[At(i, 0)];
            b[i] = ai0 / p;
            if (i < m) b[i] = -b[i];
            for (size_t j = 1; j <= i; ++j) a[At(i - 1, j - 1)] = a[At(i, j)] + ai0 * b[j];
        }
        a[At(size - 1, size - 1)] = T(1) / p;
        for (size_t j = 0; j + 1 < size; ++j) a[At(size - 1, j)] = b[j + 1];
    }
    // Finite pivots can still overflow an element of a badly scaled matrix.
    for (size_t k = 0; k < size * (size + 1) / 2; ++k)
        if (!std::isfinite(a[k])) return 0;
    return 1;
}

}  // namespace

int MatrixInverse(std::vector<double>& a, int n) {
    return InvertPacked(a, n);
}

int MatrixInverse(std::vector<long double>& a, int n) {
    return InvertPacked(a, n);
}

int MatrixInverse(std::vector<double>& a, int n, double tolerance) {
    return InvertPacked(a, n, tolerance);
}

int GetNormalEquation_xx(const std::vector<double>& q, const std::vector<double>& w,
                         std::vector<double>& x, int n) {
    if (n <= 0) return 1;
    size_t size = static_cast<size_t>(n);
    if (q.size() < size * (size + 1) / 2 || w.size() < size) return 0;
    if (x.size() < size) x.resize(size);
    for (size_t i = 0; i < size; ++i) {
        double sum = 0;
        for (size_t j = 0; j < size; ++j) sum -= q[i >= j ? At(i, j) : At(j, i)] * w[j];
        x[i] = sum;
    }
    return 1;
}
