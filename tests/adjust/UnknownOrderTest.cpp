// The numbering of unknowns in profile rows: rows worked out by hand, and a
// grid of points numbered at random solved and inverted through the order
// against a dense solve in the unknowns' own numbering.
#include "vemowin/adjust/solver/UnknownOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/solver/ProfileInverse.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/data/PointOrdering.h"

namespace {

using Dense = std::vector<std::vector<double>>;

// Rows count from 1 and unknowns from 0. With points {2, 0, 1}, two unknowns each and one
// trailing, point 2 comes first, so its unknowns 4 and 5 take rows 1 and 2, point 0 takes 3 and 4,
// point 1 takes 5 and 6, and trailing unknown 6 takes row 7.
TEST(UnknownOrder, RowsFollowThePointOrderThenTheTrailingUnknowns) {
    struct Case {
        const char* name;
        // A list that repeats a point or names one out of range is no permutation; the last two
        // cases expect plain numbering from it, unknown k in row k + 1.
        std::vector<int> points;
        int perPoint, trailing;
        std::vector<int> rows;  // per unknown
    } cases[] = {
        {"two per point", {2, 0, 1}, 2, 1, {3, 4, 5, 6, 1, 2, 7}},
        {"one per point", {1, 2, 0}, 1, 0, {3, 1, 2}},
        {"a point twice", {0, 0, 1}, 1, 1, {1, 2, 3, 4}},
        {"a point out of range", {0, 3, 1}, 1, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vemo::UnknownOrder order =
            vemo::UnknownOrder::FromPointOrder(c.points, c.perPoint, c.trailing);
        ASSERT_EQ(order.Size(), static_cast<int>(c.rows.size()));
        for (int k = 0; k < order.Size(); ++k) {
            EXPECT_EQ(order.Row(k), c.rows[k]) << k;
            EXPECT_EQ(order.UnknownAt(c.rows[k]), k);
        }
        // Values start at 10 so that none equals an unknown's index or its row. The vectors hold
        // row r at index r - 1.
        std::vector<double> byUnknown(c.rows.size()), byRow, back;
        std::iota(byUnknown.begin(), byUnknown.end(), 10.0);
        order.ToRows(byUnknown, byRow);
        for (int k = 0; k < order.Size(); ++k) EXPECT_EQ(byRow[c.rows[k] - 1], 10.0 + k);
        order.ToUnknowns(byRow, back);
        EXPECT_EQ(back, byUnknown);
    }
}

// An nx × ny grid of points, X and Y unknown at each, the points numbered at
// random: the normal matrix couples the unknowns of neighbouring points.
struct Grid {
    int points = 0;
    std::vector<CEdge> sides;
    Dense normal;  // in the unknowns' own numbering
};

Grid RandomlyNumberedGrid(int nx, int ny) {
    Grid grid;
    grid.points = nx * ny;
    std::vector<int> number(static_cast<size_t>(grid.points));
    std::iota(number.begin(), number.end(), 0);
    std::mt19937 rng(35);
    std::shuffle(number.begin(), number.end(), rng);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Looking only right and down enters each side once: 110 sides for a 9 × 7 grid.
            if (i + 1 < nx) grid.sides.push_back({number[j * nx + i], number[j * nx + i + 1], 0});
            if (j + 1 < ny) grid.sides.push_back({number[j * nx + i], number[j * nx + i + nx], 0});
        }
    const size_t n = 2 * static_cast<size_t>(grid.points);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    grid.normal.assign(n, std::vector<double>(n, 0.0));
    // Writes both mirrored entries, keeping the matrix symmetric. With a == b the second draw
    // overwrites the first in both places, and the diagonal stays zero.
    auto couple = [&](int a, int b) {
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) {
                const size_t r = 2 * a + x, c = 2 * b + y;
                if (r != c) grid.normal[r][c] = grid.normal[c][r] = u(rng);
            }
    };
    for (int p = 0; p < grid.points; ++p) couple(p, p);
    for (const CEdge& side : grid.sides) couple(side.nFrom, side.nTo);
    // Must follow every coupling: each diagonal becomes 1 plus the absolute sum of its row, so
    // off-diagonals 0.5 and -0.25 give 1.75. This strict dominance makes the symmetric matrix
    // positive definite, so it can always be factorised.
    for (size_t r = 0; r < n; ++r) {
        double sum = 1.0;
        for (double v : grid.normal[r]) sum += std::fabs(v);
        grid.normal[r][r] = sum;
    }
    return grid;
}

TEST(UnknownOrder, SolvesAndInvertsInTheUnknownsOwnNumbering) {
    vemo::FakePlatform fake;
    const Grid grid = RandomlyNumberedGrid(9, 7);
    const int n = 2 * grid.points;
    const OrderingGraph graph = MakeOrderingGraph(grid.points, 0, grid.sides);
    const vemo::UnknownOrder order = vemo::UnknownOrder::FromPointOrder(
        OrderUnknownPoints(graph, FindPlaneStartPoint(graph)), 2, 0);
    // The pairs declared here must cover every nonzero of grid.normal, because the fill below
    // needs a place in the profile for each of them.
    vemo::ProfileCoupling coupling(order);
    for (int p = 0; p < grid.points; ++p) coupling.Couple(2 * p, 2 * p + 1);
    for (const CEdge& side : grid.sides)
        coupling.CoupleGroup({2 * side.nFrom, 2 * side.nFrom + 1, 2 * side.nTo, 2 * side.nTo + 1});
    std::vector<int> diag;
    ASSERT_TRUE(coupling.Build(diag));
    // The random numbering would need most of the lower triangle; the order
    // keeps a band of about two grid rows.
    EXPECT_LT(diag[n], n * 40);

    std::vector<double> a(static_cast<size_t>(diag[n]), 0.0);
    // Only the lower triangle is stored. Zeros are skipped because an uncoupled pair may lie
    // outside the profile.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            if (grid.normal[i][j] != 0.0) a[order.Index(diag, i, j)] = grid.normal[i][j];
    ASSERT_TRUE(vemo::FactoriseProfile(diag, a, vemo::SilentProgress()).ok);

    std::vector<double> b(static_cast<size_t>(n)), rows, x;
    for (int i = 0; i < n; ++i) b[i] = 0.25 * i - 3.0;
    const std::vector<double> expected = planetest::DenseSolve(grid.normal, b);
    // The right-hand side goes into row order before the solve, which leaves the solution in the
    // same vector, still by row.
    order.ToRows(b, rows);
    vemo::BackSubstituteProfile(diag, a, rows, 1);
    order.ToUnknowns(rows, x);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12) << i;

    const Dense inverse = planetest::DenseInverse(grid.normal);
    vemo::ProfileInverse Q;
    // Given the order, Q is indexed by unknowns, so it compares directly with the dense inverse,
    // including pairs that were never coupled.
    ASSERT_TRUE(Q.Compute(diag, a, {}, -1, &order));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) EXPECT_NEAR(Q(i, j), inverse[i][j], 1e-12) << i << "," << j;
    // Index n is one past the last unknown and reads as zero.
    EXPECT_EQ(Q(n, 0), 0.0);
}

}  // namespace
