#include "vemowin/adjust/solver/ProfileMatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>

#include "vemodll/Progress.h"
#include "vemowin/adjust/solver/ProfileFactorTiles.h"
#include "vemowin/adjust/solver/ProfileKernels.h"

namespace vemo {

bool BuildProfile(const std::vector<int>& firstColumn, std::vector<int>& diag) {
    const size_t n = firstColumn.size();
    diag.assign(n + 1, 0);
    long long total = 0;
    for (size_t r = 1; r <= n; ++r) {
        const int f = firstColumn[r - 1];
        if (f < 1 || static_cast<size_t>(f) > r) {
            diag.clear();
            return false;
        }
        total += static_cast<long long>(r) - f + 1;
        if (total > INT_MAX) {
            diag.clear();
            return false;
        }
        diag[r] = static_cast<int>(total);
    }
    return true;
}

namespace {

template <class T>
double DefaultTolerance() {
    return sizeof(T) >= sizeof(double) ? 1e-10 : 1e-4;
}

// The pivot of row r from g (its row before division) into d(r) and the
// factors: d(r) = a(r, r) − Σ g(k)·l(r, k); false when it fails its test.
template <class T>
bool FactoriseDiagonal(const std::vector<int>& diag, T* a, const T* g, T* d, int r, double tol,
                       const ProfileFactorOptions& options) {
    const int fr = ProfileFirstColumn(diag, r);
    const ptrdiff_t row = ProfileRowOffset(diag, r);  // a(r, c) is a[row + c]
    const T original = a[row + r];
    d[r] = a[row + r] = original - profile::Dot(g + fr, a + row + fr, r - fr);
    const double pivot = static_cast<double>(d[r]);
    bool good;
    if (options.firstConditionRow > 0 && r >= options.firstConditionRow) {
        double size = 0.0;  // Σ |d(k)|·l(r,k)²
        for (int k = fr; k < r; ++k) size += std::fabs(static_cast<double>(g[k] * a[row + k]));
        good = pivot < -tol * size;
    } else {
        good = original > 0 && pivot > tol * static_cast<double>(original);
    }
    return good && std::isfinite(pivot);
}

}  // namespace

template <class T>
ProfileFactorResult FactoriseProfile(const std::vector<int>& diag, std::vector<T>& a,
                                     Progress& progress, const ProfileFactorOptions& options) {
    const int n = static_cast<int>(diag.size()) - 1;
    const double tol =
        options.pivotTolerance < 0.0 ? DefaultTolerance<T>() : options.pivotTolerance;
    std::optional<ProgressScope> scope;
    if (!options.progressTitle.empty()) scope.emplace(progress, options.progressTitle, 1, n);
    // g(k) = d(k)·l(r,k): the row before division, so that each element needs
    // one dot product with a stored row. Rows that start at the same column
    // (the two unknowns of a point) go as a pair, g1 holding the second. d
    // holds the pivots side by side for the divisions.
    std::vector<T> g(static_cast<size_t>(n) + 1), g1(g.size()), d(g.size());
    for (int r = 1; r <= n;) {
        if (scope) scope->Advance(r);
        const bool pair = r < n && ProfileFirstColumn(diag, r + 1) == ProfileFirstColumn(diag, r);
        const int c = pair ? profile::FactorRowPair(diag, a.data(), g.data(), g1.data(), r)
                           : ProfileFirstColumn(diag, r);
        profile::FactorRow(diag, a.data(), g.data(), d.data(), r, c);
        if (!FactoriseDiagonal(diag, a.data(), g.data(), d.data(), r, tol, options))
            return {false, r};
        if (!pair) {
            ++r;
            continue;
        }
        if (scope) scope->Advance(r + 1);
        profile::FactorRow(diag, a.data(), g1.data(), d.data(), r + 1, c);
        if (!FactoriseDiagonal(diag, a.data(), g1.data(), d.data(), r + 1, tol, options))
            return {false, r + 1};
        r += 2;
    }
    return {};
}

template <class T>
void BackSubstituteProfile(const std::vector<int>& diag, const std::vector<T>& a, std::vector<T>& b,
                           int first) {
    const int n = static_cast<int>(diag.size()) - 1;
    // b is 0-based: b[r - 1] belongs to row r.
    for (int r = first; r <= n; ++r) {
        const int fr = ProfileFirstColumn(diag, r);
        const ptrdiff_t row = ProfileRowOffset(diag, r);
        T s = 0;
        for (int c = fr; c < r; ++c) s += a[diag[c] - 1] * a[row + c] * b[c - 1];
        b[r - 1] = (b[r - 1] - s) / a[row + r];
    }
    for (int r = n; r >= first; --r) {
        const int fr = ProfileFirstColumn(diag, r);
        const ptrdiff_t row = ProfileRowOffset(diag, r);
        const T x = b[r - 1];
        for (int c = fr; c < r; ++c) b[c - 1] -= x * a[row + c];
    }
}

template ProfileFactorResult FactoriseProfile<double>(const std::vector<int>&, std::vector<double>&,
                                                      Progress&, const ProfileFactorOptions&);
template ProfileFactorResult FactoriseProfile<float>(const std::vector<int>&, std::vector<float>&,
                                                     Progress&, const ProfileFactorOptions&);
template void BackSubstituteProfile<double>(const std::vector<int>&, const std::vector<double>&,
                                            std::vector<double>&, int);
template void BackSubstituteProfile<float>(const std::vector<int>&, const std::vector<float>&,
                                           std::vector<float>&, int);

}  // namespace vemo
