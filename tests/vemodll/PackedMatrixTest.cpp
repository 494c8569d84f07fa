#include <gtest/gtest.h>

#include <cmath>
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
    for (size_t n : {3u, 7u, 12u}) {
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
