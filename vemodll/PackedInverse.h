// In-place inverse of a symmetric matrix in packed lower storage (element
// (i, j), j <= i, 0-based, at i(i+1)/2 + j) by blocks: A = L·D·L' without
// pivoting, X = L⁻¹, A⁻¹ = X'·D⁻¹·X, each step a sequence of block products.
// The pivots d(k) are those of elimination in the natural order, so a
// matrix that elimination without pivoting can invert (positive definite,
// or indefinite with nonzero leading minors) is inverted here too.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vemo {

// Replaces a (n(n+1)/2 elements) by its inverse and returns true, or returns
// false leaving it unusable when a pivot is zero or not finite, when, with
// tolerance > 0, the pivot of a row whose original diagonal d is positive is
// not above tolerance·d, or when an element of the inverse is not finite.
template <typename T>
bool InvertPackedSymmetric(T* a, size_t n, double tolerance);

// Asked between blocks of rows with how far the work is (done of total): true
// stops it, and the routine returns false leaving the matrix unusable. An
// empty check never stops.
using BlockCheck = std::function<bool(size_t done, size_t total)>;

// The two halves of InvertPackedSymmetric, for a caller that solves with the
// factors before it knows whether it needs the inverse. Factorise fails as
// InvertPackedSymmetric does and leaves the pivots d(k) in pivot; Solve
// overwrites b (n values) with A⁻¹·b from the factors; Invert turns the
// factors into A⁻¹ (pivot is spent) and fails when an element is not finite.
// Both ask stop (when given) between blocks.
template <typename T>
bool FactorisePackedSymmetric(T* a, size_t n, double tolerance, std::vector<T>& pivot,
                              const BlockCheck& stop = {});
template <typename T>
void SolvePackedFactors(const T* a, size_t n, const std::vector<T>& pivot, T* b);
template <typename T>
bool InvertPackedFactors(T* a, size_t n, std::vector<T>& pivot, const BlockCheck& stop = {});

}  // namespace vemo
