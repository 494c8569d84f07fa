// Inverse and solution of symmetric systems held in packed lower
// triangular storage: element (i, j), j <= i, 0-based, at i(i+1)/2 + j.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vemodll/PackedInverse.h"
#include "vemodll/VemoDll.h"

namespace {

// Rows before i hold 1 + 2 + ... + i elements, so (2, 1) is at 3 + 1 = 4. With j > i the result is
// another element's place: (1, 2) gives 3, which is (2, 0).
inline size_t At(size_t i, size_t j) {
    return i * (i + 1) / 2 + j;
}  // j <= i, 0-based

template <typename T>
int InvertPacked(std::vector<T>& a, int n, double tolerance = 0.0) {
    // Returning before the cast keeps a negative n from becoming a huge size; an empty matrix
    // counts as inverted.
    if (n <= 0) return 1;
    const size_t size = static_cast<size_t>(n);
    if (a.size() < size * (size + 1) / 2) return 0;
    return vemo::InvertPackedSymmetric(a.data(), size, tolerance) ? 1 : 0;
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

// A negative n is taken as 0, so the size check passes for it.
int FactoriseMatrix(std::vector<double>& a, int n, double tolerance, std::vector<double>& pivots,
                    const std::function<bool(size_t, size_t)>& stop) {
    const size_t size = static_cast<size_t>(std::max(n, 0));
    if (a.size() < size * (size + 1) / 2) return 0;
    return vemo::FactorisePackedSymmetric(a.data(), size, tolerance, pivots, stop) ? 1 : 0;
}

// Needs a and pivots as a successful FactoriseMatrix left them, for the same n.
void SolveFactorisedMatrix(const std::vector<double>& a, int n, const std::vector<double>& pivots,
                           std::vector<double>& b) {
    const size_t size = static_cast<size_t>(std::max(n, 0));
    // Values added here are zeros, so a short b is solved as if padded.
    if (b.size() < size) b.resize(size);
    vemo::SolvePackedFactors(a.data(), size, pivots, b.data());
}

// Call after the last SolveFactorisedMatrix, since the inverse overwrites the factors.
int InvertFactorisedMatrix(std::vector<double>& a, int n, std::vector<double>& pivots,
                           const std::function<bool(size_t, size_t)>& stop) {
    const size_t size = static_cast<size_t>(std::max(n, 0));
    return vemo::InvertPackedFactors(a.data(), size, pivots, stop) ? 1 : 0;
}

// Computes x = -q·w. With q = {2, 1, 3} and w = {1, 2}, x is {-4, -7}. x must not be w, which
// later rows still read.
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
