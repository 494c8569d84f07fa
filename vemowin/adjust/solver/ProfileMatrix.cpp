#include "vemowin/adjust/solver/ProfileMatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>

#include "vemodll/Progress.h"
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

// a(r, c) is element RowOffset(r) + c of the array (may be negative itself).
ptrdiff_t RowOffset(const std::vector<int>& diag, int r) {
    return static_cast<ptrdiff_t>(diag[r]) - r - 1;
}

template <class T>
double DefaultTolerance() {
    return sizeof(T) >= sizeof(double) ? 1e-10 : 1e-4;
}

// Elements (r, c), f(r) <= c < r, of row r into g and
// the factors: g(c) = a(r, c) − Σ g(k)·l(c, k), l(r, c) = g(c) / d(c). Four
// columns whose rows share their stored range with row r before the first of
// them go through the four-row tile; the rest one column at a time.
template <class T>
void FactoriseRowColumns(const std::vector<int>& diag, T* a, T* g, int r) {
    const int fr = ProfileFirstColumn(diag, r);
    const ptrdiff_t row = RowOffset(diag, r);  // a(r, c) is a[row + c]
    auto finish = [&](int c, T s) {
        g[c] = a[row + c] - s;
        a[row + c] = g[c] / a[RowOffset(diag, c) + c];
    };
    auto single = [&](int c) {
        const int k0 = std::max(fr, ProfileFirstColumn(diag, c));
        finish(c, profile::Dot(g + k0, a + RowOffset(diag, c) + k0, c - k0));
    };
    int c = fr;
    while (c + profile::kRows <= r) {
        int start[profile::kRows];
        const T* rowC[profile::kRows];  // rowC[j][k] is l(c + j, k)
        int common = fr;
        for (int j = 0; j < profile::kRows; ++j) {
            start[j] = std::max(fr, ProfileFirstColumn(diag, c + j));
            rowC[j] = a + RowOffset(diag, c + j);
            common = std::max(common, start[j]);
        }
        if (common > c) {  // a later row of the four starts inside them
            single(c++);
            continue;
        }
        const T* tile[profile::kRows];
        for (int j = 0; j < profile::kRows; ++j) tile[j] = rowC[j] + common;
        T body[profile::kRows];
        profile::DotRows(g + common, tile, c - common, body);
        for (int j = 0; j < profile::kRows; ++j) {
            T s = profile::Dot(g + start[j], rowC[j] + start[j], common - start[j]) + body[j];
            for (int k = c; k < c + j; ++k) s += g[k] * rowC[j][k];
            finish(c + j, s);
        }
        c += profile::kRows;
    }
    for (; c < r; ++c) single(c);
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
        FactoriseRowColumns(diag, a.data(), g.data(), r);
        const T original = a[row + r];
        double size = 0.0;  // Σ |d(k)|·l(r,k)²
        for (int k = fr; k < r; ++k) size += std::fabs(static_cast<double>(g[k] * a[row + k]));
        a[row + r] = original - profile::Dot(g.data() + fr, a.data() + row + fr, r - fr);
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
