#include "vemowin/adjust/solver/ProfileMatrix.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>

#include "vemodll/Progress.h"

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

// a(r, c) is element RowOffset(r) + c of the array (may be negative itself).
ptrdiff_t RowOffset(const std::vector<int>& diag, int r) {
    return static_cast<ptrdiff_t>(diag[r]) - r - 1;
}

template <class T>
double DefaultTolerance() {
    return sizeof(T) >= sizeof(double) ? 1e-10 : 1e-4;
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
    // one dot product with a stored row.
    std::vector<T> g(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
        if (scope) scope->Step(r);
        const int fr = ProfileFirstColumn(diag, r);
        const ptrdiff_t row = RowOffset(diag, r);  // a(r, c) is a[row + c]
        for (int c = fr; c < r; ++c) {
            const int fc = ProfileFirstColumn(diag, c);
            const ptrdiff_t rowC = RowOffset(diag, c);
            T s = 0;
            for (int k = fr > fc ? fr : fc; k < c; ++k) s += g[k] * a[rowC + k];
            g[c] = a[row + c] - s;
            a[row + c] = g[c] / a[rowC + c];
        }
        const T original = a[row + r];
        T s = 0;
        double size = 0.0;  // Σ |d(k)|·l(r,k)²
        for (int k = fr; k < r; ++k) {
            const T term = g[k] * a[row + k];
            s += term;
            size += std::fabs(static_cast<double>(term));
        }
        a[row + r] = original - s;
        const double pivot = static_cast<double>(a[row + r]);
        const bool condition = options.firstConditionRow > 0 && r >= options.firstConditionRow;
        const bool good = condition ? pivot < -tol * size
                                    : original > 0 && pivot > tol * static_cast<double>(original);
        if (!good || !std::isfinite(pivot)) return {false, r};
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
        const ptrdiff_t row = RowOffset(diag, r);
        T s = 0;
        for (int c = fr; c < r; ++c) s += a[diag[c] - 1] * a[row + c] * b[c - 1];
        b[r - 1] = (b[r - 1] - s) / a[row + r];
    }
    for (int r = n; r >= first; --r) {
        const int fr = ProfileFirstColumn(diag, r);
        const ptrdiff_t row = RowOffset(diag, r);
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
