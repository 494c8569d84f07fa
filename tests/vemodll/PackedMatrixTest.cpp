#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "vemodll/VemoDll.h"

namespace {

using Full = std::vector<std::vector<double>>;

size_t At(size_t i, size_t j) {
    return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i;
}

std::vector<double> Pack(const Full& m) {
    std::vector<double> a;
    for (size_t i = 0; i < m.size(); ++i)
        for (size_t j = 0; j <= i; ++j) a.push_back(m[i][j]);
    return a;
}

// A symmetric positive definite matrix B'B + I from a fixed pattern.
Full SpdMatrix(size_t n) {
    Full b(n, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) b[i][j] = std::sin(1.0 + 3.0 * i + 7.0 * j);
    Full m(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = 0; k < n; ++k) m[i][j] += b[k][i] * b[k][j];
            if (i == j) m[i][j] += 1.0;
        }
    return m;
}

TEST(PackedMatrix, TwoByTwoInverse) {
    std::vector<double> a = {4, 2, 3};
    ASSERT_EQ(MatrixInverse(a, 2), 1);
    EXPECT_NEAR(a[0], 0.375, 1e-15);
    EXPECT_NEAR(a[1], -0.25, 1e-15);
    EXPECT_NEAR(a[2], 0.5, 1e-15);

    // N·x + W = 0 with W = (2, 1): x = (-0.5, 0).
    std::vector<double> w = {2, 1}, x;
    ASSERT_EQ(GetNormalEquation_xx(a, w, x, 2), 1);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], -0.5, 1e-15);
    EXPECT_NEAR(x[1], 0.0, 1e-15);
}

TEST(PackedMatrix, OrdersZeroAndOne) {
    std::vector<double> a = {8};
    EXPECT_EQ(MatrixInverse(a, 1), 1);
    EXPECT_EQ(a[0], 0.125);
    std::vector<double> untouched = {5, 6, 7};
    EXPECT_EQ(MatrixInverse(untouched, 0), 1);
    EXPECT_EQ(untouched, (std::vector<double>{5, 6, 7}));
    std::vector<double> x = {9};
    EXPECT_EQ(GetNormalEquation_xx(untouched, untouched, x, 0), 1);
    EXPECT_EQ(x[0], 9);
}

TEST(PackedMatrix, InverseTimesMatrixIsIdentity) {
    for (size_t n : {3u, 7u, 12u, 130u}) {
        Full m = SpdMatrix(n);
        std::vector<double> a = Pack(m);
        ASSERT_EQ(MatrixInverse(a, static_cast<int>(n)), 1);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                double sum = 0;
                for (size_t k = 0; k < n; ++k) sum += m[i][k] * a[At(k, j)];
                EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-10) << n << ": " << i << "," << j;
            }
    }
}

// The second-difference matrix K (2 on the diagonal, −1 beside it), whose
// inverse is known in closed form: K⁻¹(i, j) = min(i, j)·(n + 1 − max(i, j)) /
// (n + 1) with 1-based i, j. Orders across several blocks of the inverse,
// and −K (negative pivots throughout) whose inverse is −K⁻¹.
TEST(PackedMatrix, SecondDifferenceMatrixMatchesClosedForm) {
    for (double sign : {1.0, -1.0})
        for (size_t n : {1u, 5u, 63u, 64u, 65u, 150u}) {
            std::vector<double> a(n * (n + 1) / 2, 0.0);
            for (size_t i = 0; i < n; ++i) {
                a[At(i, i)] = 2 * sign;
                if (i > 0) a[At(i, i - 1)] = -sign;
            }
            ASSERT_EQ(MatrixInverse(a, static_cast<int>(n), 1e-10), 1) << sign * n;
            double worst = 0;
            for (size_t i = 1; i <= n; ++i)
                for (size_t j = 1; j <= i; ++j) {
                    const double exact = sign * double(j) * double(n + 1 - i) / double(n + 1);
                    worst = std::max(worst, std::fabs(a[At(i - 1, j - 1)] - exact));
                }
            EXPECT_LT(worst, 1e-11) << sign * n;
        }
    const size_t n = 70;  // long double over two blocks
    std::vector<long double> a(n * (n + 1) / 2, 0.0L);
    for (size_t i = 0; i < n; ++i) {
        a[At(i, i)] = 2;
        if (i > 0) a[At(i, i - 1)] = -1;
    }
    ASSERT_EQ(MatrixInverse(a, static_cast<int>(n)), 1);
    EXPECT_NEAR(static_cast<double>(a[At(69, 0)]), 1.0 / 71.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(a[At(40, 30)]), 31.0 * 30.0 / 71.0, 1e-13);
}

// Factorised once, the second-difference matrix solves A·x = b for a b made
// from a chosen x, and its factors then turn into the closed-form inverse,
// over sizes that end inside, on and across the 64-row blocks.
TEST(PackedMatrix, FactorsSolveThenInvert) {
    for (size_t n : {1u, 5u, 63u, 64u, 65u, 150u}) {
        SCOPED_TRACE(n);
        std::vector<double> a(n * (n + 1) / 2, 0.0), x(n), b(n), pivots;
        for (size_t i = 0; i < n; ++i) {
            a[At(i, i)] = 2;
            if (i > 0) a[At(i, i - 1)] = -1;
            x[i] = std::cos(0.3 * i) + 0.01 * i;
        }
        for (size_t i = 0; i < n; ++i)
            b[i] = 2 * x[i] - (i > 0 ? x[i - 1] : 0.0) - (i + 1 < n ? x[i + 1] : 0.0);
        const int order = static_cast<int>(n);
        ASSERT_EQ(FactoriseMatrix(a, order, 1e-10, pivots), 1);
        SolveFactorisedMatrix(a, order, pivots, b);
        for (size_t i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-10 * n) << i;
        ASSERT_EQ(InvertFactorisedMatrix(a, order, pivots), 1);
        for (size_t i = 1; i <= n; ++i)
            for (size_t j = 1; j <= i; ++j)
                ASSERT_NEAR(a[At(i - 1, j - 1)], double(j) * double(n + 1 - i) / double(n + 1),
                            1e-11)
                    << i << "," << j;
    }
}

// The factorisation and the inverse ask whether to stop at least every 64
// rows, from the start of the work to its end, the inverse over both its
// sweeps; told to stop, each returns at once with 0.
TEST(PackedMatrix, FactorisingAndInvertingAskBetweenBlocksAndStopWhenTold) {
    const size_t n = 300;
    for (bool invert : {false, true}) {
        for (size_t stopAt : {size_t{0}, size_t{2}, SIZE_MAX}) {
            SCOPED_TRACE(::testing::Message() << "invert " << invert << ", stop at " << stopAt);
            std::vector<double> a(n * (n + 1) / 2, 0.0), pivots;
            for (size_t i = 0; i < n; ++i) {
                a[At(i, i)] = 2;
                if (i > 0) a[At(i, i - 1)] = -1;
            }
            std::vector<double> done;  // shares of the work at each question
            const auto stop = [&](size_t d, size_t total) {
                done.push_back(static_cast<double>(d) / static_cast<double>(total));
                return done.size() > stopAt;
            };
            const int order = static_cast<int>(n);
            if (invert) {
                ASSERT_EQ(FactoriseMatrix(a, order, 1e-10, pivots), 1);
            }
            const int result = invert ? InvertFactorisedMatrix(a, order, pivots, stop)
                                      : FactoriseMatrix(a, order, 1e-10, pivots, stop);
            if (stopAt != SIZE_MAX) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(done.size(), stopAt + 1);
                continue;
            }
            EXPECT_EQ(result, 1);
            ASSERT_FALSE(done.empty());
            EXPECT_EQ(done.front(), 0.0);
            EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
            const double rows = invert ? 2.0 * n : n;  // the inverse's two sweeps
            for (size_t k = 1; k < done.size(); ++k)
                EXPECT_LE((done[k] - done[k - 1]) * rows, 64.0 + 1e-9) << k;
            EXPECT_GE((1.0 - done.back()) * rows, 0.0);
            EXPECT_LE((1.0 - done.back()) * rows, 64.0 + 1e-9);
        }
    }
}

// C·C' with C of n rows and n − 1 columns is singular, but rounding leaves
// its last pivot a little off zero: only the relative test catches it, well
// inside the second block. The same product with C square passes it.
TEST(PackedMatrix, RelativePivotTestFindsRankDeficiencyInALaterBlock) {
    const size_t n = 100;
    Full c(n, std::vector<double>(n));
    unsigned state = 12345;  // a fixed linear congruential sequence in [−1, 1)
    for (auto& row : c)
        for (double& v : row) v = (state = state * 1103515245u + 12345u) / 2147483648.0 - 1.0;
    for (size_t columns : {n - 1, n}) {
        std::vector<double> a(n * (n + 1) / 2, 0.0);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j <= i; ++j)
                for (size_t k = 0; k < columns; ++k) a[At(i, j)] += c[i][k] * c[j][k];
        EXPECT_EQ(MatrixInverse(a, static_cast<int>(n), 1e-10), columns == n ? 1 : 0) << columns;
    }
}

TEST(PackedMatrix, SolvesNormalEquations) {
    const size_t n = 5;
    Full m = SpdMatrix(n);
    std::vector<double> truth = {1.5, -2, 0.25, 4, -0.75};
    std::vector<double> w(n, 0.0);  // N·x + W = 0
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) w[i] -= m[i][j] * truth[j];
    std::vector<double> a = Pack(m), x(n, 0.0);
    ASSERT_EQ(MatrixInverse(a, n), 1);
    ASSERT_EQ(GetNormalEquation_xx(a, w, x, n), 1);
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], truth[i], 1e-10);
}

TEST(PackedMatrix, LongDoubleOverload) {
    std::vector<long double> a = {4, 2, 3};
    ASSERT_EQ(MatrixInverse(a, 2), 1);
    EXPECT_NEAR(static_cast<double>(a[0]), 0.375, 1e-18);
    EXPECT_NEAR(static_cast<double>(a[1]), -0.25, 1e-18);
    EXPECT_NEAR(static_cast<double>(a[2]), 0.5, 1e-18);
}

TEST(PackedMatrix, SingularOrBrokenMatrixFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        std::vector<double> a;
        int n;
    } cases[] = {
        {{0, 1, 2}, 2},           // zero leading element
        {{1, 1, 1}, 2},           // singular: second pivot zero
        {{0}, 1},                 // zero of order one
        {{nan, 0, 1}, 2},         // not a number
        {{1, inf, 1}, 2},         // infinite element
        {{1, 2}, 2},              // storage too short for the order
        {{1e-300, 1e300, 1}, 2},  // finite pivots, overflowing elements
    };
    for (auto& c : cases) EXPECT_EQ(MatrixInverse(c.a, c.n), 0) << c.n;
    std::vector<long double> zero = {0, 0, 1};
    EXPECT_EQ(MatrixInverse(zero, 2), 0);
}

}  // namespace
