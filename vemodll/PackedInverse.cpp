// Block steps of the packed inverse. Blocks of nb rows and columns; inside a
// diagonal block the work is scalar (nb³ per block), everything else is a
// block product (BlockProduct.h) that reads the packed rows in place.
#include "vemodll/PackedInverse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vemodll/BlockProduct.h"

namespace vemo {

namespace {

constexpr size_t kBlock = 64;

template <typename T>
class PackedInverse {
public:
    // pivot holds d(k) after Factorise (resized here).
    PackedInverse(T* a, size_t n, std::vector<T>& pivot) : m_a(a), m_n(n), m_pivot(pivot) {
        m_pivot.resize(n);
    }

    // Each asks stop between its blocks and returns false when it said so
    // (Factorise also when a pivot fails).
    bool Factorise(double tolerance, const BlockCheck& stop);
    bool InvertFactor(const BlockCheck& stop);
    bool MultiplyInverseFactors(const BlockCheck& stop);
    bool Finite() const;

private:
    T* Row(size_t i) const { return m_a + i * (i + 1) / 2; }
    bool PivotFails(size_t j, T p, double tolerance) const;
    void FactoriseDiagonalBlock(size_t k0, size_t k1, double tolerance, bool& ok);
    void InvertDiagonalBlock(size_t j0, size_t j1);

    T* m_a;
    size_t m_n;
    std::vector<T>& m_pivot;    // d(k), then 1/d(k)
    std::vector<T> m_diagonal;  // the original diagonal, for the relative test
    blocked::ProductWorkspace<T> m_work;
};

template <typename T>
bool PackedInverse<T>::PivotFails(size_t j, T p, double tolerance) const {
    if (p == T(0) || !std::isfinite(p)) return true;
    const T d = tolerance > 0 ? m_diagonal[j] : T(0);
    return d > T(0) && !(p > T(tolerance) * d);
}

// Right-looking elimination inside the block; rows are handled from the
// bottom so that a(m, j), m < i, is still unscaled when row i uses it.
template <typename T>
void PackedInverse<T>::FactoriseDiagonalBlock(size_t k0, size_t k1, double tolerance, bool& ok) {
    for (size_t j = k0; j < k1; ++j) {
        const T p = Row(j)[j];
        if (PivotFails(j, p, tolerance)) {
            ok = false;
            return;
        }
        m_pivot[j] = p;
        for (size_t i = k1 - 1; i > j; --i) {
            T* ri = Row(i);
            const T l = ri[j] / p;
            for (size_t m = j + 1; m <= i; ++m) ri[m] -= l * Row(m)[j];
            ri[j] = l;
        }
    }
}

// A = L·D·L' in place, d(k) in m_pivot; below the diagonal blocks L, in them
// L⁻¹ (which both the rows below and the inverse of L need). By block
// columns: the diagonal block, then the rows below it (W = A·L⁻ᵀ, L = W·D⁻¹),
// then the rest of the lower triangle less L·W'.
template <typename T>
bool PackedInverse<T>::Factorise(double tolerance, const BlockCheck& stop) {
    if (tolerance > 0) {
        m_diagonal.resize(m_n);
        for (size_t k = 0; k < m_n; ++k) m_diagonal[k] = Row(k)[k];
    }
    std::vector<T> w;  // W of the rows below the block, kb per row
    bool ok = true;
    for (size_t k0 = 0; k0 < m_n && ok; k0 += kBlock) {
        if (stop && stop(k0, m_n)) return false;
        const size_t k1 = std::min(m_n, k0 + kBlock), kb = k1 - k0, below = m_n - k1;
        FactoriseDiagonalBlock(k0, k1, tolerance, ok);
        if (!ok) break;
        InvertDiagonalBlock(k0, k1);
        if (below == 0) break;
        w.assign(below * kb, T(0));
        blocked::ProductShape shape;
        shape.m = below;
        shape.n = shape.k = kb;
        blocked::MultiplyAdd<T>(
            shape, [&](size_t i, size_t m) { return Row(k1 + i)[k0 + m]; },
            [&](size_t m, size_t c) { return m < c ? Row(k0 + c)[k0 + m] : T(m == c ? 1 : 0); },
            [&](size_t i) { return w.data() + i * kb; }, T(1), m_work);
        for (size_t i = k1; i < m_n; ++i) {
            T* ri = Row(i) + k0;
            const T* wi = w.data() + (i - k1) * kb;
            for (size_t c = 0; c < kb; ++c) ri[c] = wi[c] / m_pivot[k0 + c];
        }
        shape = {};
        shape.m = shape.n = below;
        shape.k = kb;
        shape.cShift = 0;
        blocked::MultiplyAdd<T>(
            shape, [&](size_t i, size_t c) { return Row(k1 + i)[k0 + c]; },
            [&](size_t c, size_t j) { return w[j * kb + c]; },
            [&](size_t i) { return Row(k1 + i) + k1; }, T(-1), m_work);
    }
    return ok;
}

// x(i, j) = −(l(i, j) + Σ over j < m < i of x(i, m)·l(m, j)), by columns from
// the right and rows from the bottom, so every l still needed is unchanged.
template <typename T>
void PackedInverse<T>::InvertDiagonalBlock(size_t j0, size_t j1) {
    for (size_t j = j1; j-- > j0;)
        for (size_t i = j1 - 1; i > j; --i) {
            T* ri = Row(i);
            T s = ri[j];
            for (size_t m = j + 1; m < i; ++m) s += ri[m] * Row(m)[j];
            ri[j] = -s;
        }
}

// X = L⁻¹ in place (unit diagonal, not stored), by block columns from the
// right: the rows below X(J, J) (inverted by the factorisation) as
// −(X(below, below)·L(below, J))·X(J, J).
// Reports the rows done as half of the inverse's work (MultiplyInverseFactors
// the other half).
template <typename T>
bool PackedInverse<T>::InvertFactor(const BlockCheck& stop) {
    std::vector<T> s;
    const size_t blocks = (m_n + kBlock - 1) / kBlock;
    for (size_t b = blocks; b-- > 0;) {
        const size_t j0 = b * kBlock, j1 = std::min(m_n, j0 + kBlock), kb = j1 - j0;
        const size_t below = m_n - j1;
        if (stop && stop(below, 2 * m_n)) return false;
        if (below == 0) continue;
        s.assign(below * kb, T(0));
        blocked::ProductShape shape;
        shape.m = shape.k = below;
        shape.n = kb;
        shape.aShift = 0;
        blocked::MultiplyAdd<T>(
            shape,
            [&](size_t i, size_t m) { return m < i ? Row(j1 + i)[j1 + m] : T(m == i ? 1 : 0); },
            [&](size_t m, size_t c) { return Row(j1 + m)[j0 + c]; },
            [&](size_t i) { return s.data() + i * kb; }, T(1), m_work);
        for (size_t i = j1; i < m_n; ++i)
            for (size_t c = j0; c < j1; ++c) Row(i)[c] = T(0);
        shape = {};
        shape.m = below;
        shape.n = shape.k = kb;
        blocked::MultiplyAdd<T>(
            shape, [&](size_t i, size_t c) { return s[i * kb + c]; },
            [&](size_t c, size_t j) { return c > j ? Row(j0 + c)[j0 + j] : T(c == j ? 1 : 0); },
            [&](size_t i) { return Row(j1 + i) + j0; }, T(-1), m_work);
    }
    return true;
}

// A⁻¹ = X'·D⁻¹·X, lower triangle: z(i, j) = Σ over m >= i of
// x(m, i)·x(m, j)/d(m). By block rows from the top: a block row's result needs
// only rows at and below it, so it replaces X's block row once it is whole.
template <typename T>
bool PackedInverse<T>::MultiplyInverseFactors(const BlockCheck& stop) {
    for (T& p : m_pivot) p = T(1) / p;
    std::vector<T> z;
    for (size_t i0 = 0; i0 < m_n; i0 += kBlock) {
        if (stop && stop(m_n + i0, 2 * m_n)) return false;
        const size_t i1 = std::min(m_n, i0 + kBlock), kb = i1 - i0;
        z.assign(kb * i1, T(0));
        blocked::ProductShape shape;
        shape.m = kb;
        shape.n = i1;
        shape.k = m_n - i0;
        blocked::MultiplyAdd<T>(
            shape,
            [&](size_t i, size_t k) {
                const size_t m = i0 + k, c = i0 + i;
                return m > c ? Row(m)[c] * m_pivot[m] : (m == c ? m_pivot[m] : T(0));
            },
            [&](size_t k, size_t j) {
                const size_t m = i0 + k;
                return j < m ? Row(m)[j] : T(j == m ? 1 : 0);
            },
            [&](size_t i) { return z.data() + i * i1; }, T(1), m_work);
        for (size_t i = 0; i < kb; ++i) {
            T* ri = Row(i0 + i);
            for (size_t j = 0; j <= i0 + i; ++j) ri[j] = z[i * i1 + j];
        }
    }
    return true;
}

template <typename T>
bool PackedInverse<T>::Finite() const {
    for (size_t k = 0; k < m_n * (m_n + 1) / 2; ++k)
        if (!std::isfinite(m_a[k])) return false;
    return true;
}

}  // namespace

template <typename T>
bool InvertPackedSymmetric(T* a, size_t n, double tolerance) {
    std::vector<T> pivot;
    return FactorisePackedSymmetric(a, n, tolerance, pivot) && InvertPackedFactors(a, n, pivot);
}

template <typename T>
bool FactorisePackedSymmetric(T* a, size_t n, double tolerance, std::vector<T>& pivot,
                              const BlockCheck& stop) {
    return PackedInverse<T>(a, n, pivot).Factorise(tolerance, stop);
}

// L·y = b by block rows (y = X(J, J)·(b(J) − L(J, before)·y(before))), then
// y/d, then L'·x = y by block rows from the bottom.
template <typename T>
void SolvePackedFactors(const T* a, size_t n, const std::vector<T>& pivot, T* b) {
    auto row = [a](size_t i) { return a + i * (i + 1) / 2; };
    std::vector<T> t(kBlock);
    for (size_t j0 = 0; j0 < n; j0 += kBlock) {
        const size_t j1 = std::min(n, j0 + kBlock);
        for (size_t i = j0; i < j1; ++i) {
            T s = b[i];
            for (size_t m = 0; m < j0; ++m) s -= row(i)[m] * b[m];
            t[i - j0] = s;
        }
        for (size_t i = j0; i < j1; ++i) {
            T s = t[i - j0];
            for (size_t m = j0; m < i; ++m) s += row(i)[m] * t[m - j0];
            b[i] = s;
        }
    }
    for (size_t i = 0; i < n; ++i) b[i] /= pivot[i];
    const size_t last = n == 0 ? 0 : (n - 1) / kBlock * kBlock;
    for (size_t j0 = last + kBlock; j0 >= kBlock;) {
        j0 -= kBlock;
        const size_t j1 = std::min(n, j0 + kBlock);
        for (size_t m = j0; m < j1; ++m) t[m - j0] = b[m];
        for (size_t i = j1; i < n; ++i)
            for (size_t m = j0; m < j1; ++m) t[m - j0] -= row(i)[m] * b[i];
        for (size_t m = j0; m < j1; ++m) {
            T s = t[m - j0];
            for (size_t i = m + 1; i < j1; ++i) s += row(i)[m] * t[i - j0];
            b[m] = s;
        }
    }
}

template <typename T>
bool InvertPackedFactors(T* a, size_t n, std::vector<T>& pivot, const BlockCheck& stop) {
    PackedInverse<T> inverse(a, n, pivot);
    if (!inverse.InvertFactor(stop) || !inverse.MultiplyInverseFactors(stop)) return false;
    // Finite pivots can still overflow an element of a badly scaled matrix.
    return inverse.Finite();
}

template bool InvertPackedSymmetric<double>(double*, size_t, double);
template bool InvertPackedSymmetric<long double>(long double*, size_t, double);
template bool FactorisePackedSymmetric<double>(double*, size_t, double, std::vector<double>&,
                                               const BlockCheck&);
template void SolvePackedFactors<double>(const double*, size_t, const std::vector<double>&,
                                         double*);
template bool InvertPackedFactors<double>(double*, size_t, std::vector<double>&, const BlockCheck&);

}  // namespace vemo
