// Elements of N⁻¹ from the L·D·L' factors of a profile matrix
// (ProfileMatrix.h). The elements inside the profile are computed all at once
// by the selected-inversion recurrence Z = D⁻¹L⁻¹ + (I − L')·Z, which never
// leaves the profile and costs about as much as the factorisation; storage
// grows with the profile, not with the square of the order. Any element
// outside the profile is computed on demand by one solution with the factors
// (the last two such columns are kept).
//
// The recurrence holds for indefinite factors too (negative pivots of
// condition unknowns), so the leading block of the result is the cofactor
// matrix of a constrained adjustment.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "vemowin/adjust/solver/LargeArray.h"
#include "vemowin/adjust/solver/UnknownOrder.h"

namespace vemo {

class ProfileInverse {
public:
    // Called with the number of rows done (0 .. n − 1) before each row; true
    // stops the computation.
    using StepFunction = std::function<bool(int done)>;

    // Computes the profile's elements of N⁻¹ from diag and factors (the
    // output of FactoriseProfile<double>). factors is kept by reference: it
    // must outlive this object and stay unchanged while it is used. order, when between 0 and
    // the order of the factors, takes the leading order × order block of the
    // factors as the matrix (its profile is the first rows of the profile).
    // unknowns, when given, numbers the rows (a copy is kept): operator()
    // then takes unknowns, not rows. False, leaving the object empty, when
    // step asked to stop.
    bool Compute(const std::vector<int>& diag, const std::vector<double>& factors,
                 const StepFunction& step = {}, int order = -1,
                 const UnknownOrder* unknowns = nullptr);
    // Element (i, j) of N⁻¹, 0-based, either order; 0 when either index is
    // outside 0 .. order − 1 (with unknowns: an unknown whose row is beyond
    // order) or nothing was computed.
    double operator()(int i, int j) const;
    int Order() const { return m_order; }
    // Elements held: the profile's, plus the kept columns.
    size_t StoredElements() const;
    void Clear();

private:
    // Full column c (1-based) of N⁻¹ in a kept slot.
    const std::vector<double>& Column(int c) const;

    std::vector<int> m_diag;  // the diagonal addresses of the rows in use
    // The rows of the unknowns; empty when unknown k is row k + 1.
    std::vector<int> m_rowOf;
    const std::vector<double>* m_factors = nullptr;
    int m_order = 0;
    LargeArray m_inverse;                   // the profile's elements, laid out as the factors
    mutable int m_columnIndex[2] = {0, 0};  // 1-based column in each slot, 0 for none
    mutable std::vector<double> m_column[2];
    mutable int m_lastSlot = 0;
};

}  // namespace vemo
