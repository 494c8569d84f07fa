// The profile factorisation and substitution against a dense solve done here
// by Gaussian elimination with partial pivoting.
#include "vemowin/adjust/solver/ProfileMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/solver/ProfileInverse.h"

namespace {

using Dense = std::vector<std::vector<double>>;

using planetest::DenseSolve;

// A symmetric matrix inside the profile given by first columns (1-based):
// ordinary rows get a dominant positive diagonal, condition rows a zero one.
struct Case {
    std::vector<int> first;
    int firstCondition = 0;
};

Dense MakeMatrix(const Case& c, unsigned seed) {
    const size_t n = c.first.size();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Dense A(n, std::vector<double>(n, 0.0));
    for (size_t r = 0; r < n; ++r)
        for (size_t col = c.first[r] - 1; col < r; ++col) A[r][col] = A[col][r] = u(rng);
    for (size_t r = 0; r < n; ++r) {
        const bool condition = c.firstCondition > 0 && static_cast<int>(r) + 1 >= c.firstCondition;
        if (condition) continue;
        double s = 0;
        for (size_t col = 0; col < n; ++col) s += std::fabs(A[r][col]);
        A[r][r] = s + 1.0 + u(rng) * 0.5;
    }
    // Condition rows touch ordinary columns only.
    if (c.firstCondition > 0)
        for (size_t r = c.firstCondition - 1; r < n; ++r)
            for (size_t col = c.firstCondition - 1; col < n; ++col) A[r][col] = A[col][r] = 0.0;
    return A;
}

template <class T>
std::vector<T> ToProfile(const Dense& A, const std::vector<int>& diag) {
    const int n = static_cast<int>(A.size());
    std::vector<T> a(diag[n]);
    for (int r = 1; r <= n; ++r)
        for (int c = vemo::ProfileFirstColumn(diag, r); c <= r; ++c)
            a[vemo::ProfileIndex(diag, r, c)] = static_cast<T>(A[r - 1][c - 1]);
    return a;
}

// Rows long enough for the four-row tiles and their remainders: n rows
// whose first columns wander within a band of up to 23 columns, so that
// some rows start inside the four before them; conditions as given.
Case RaggedBand(int n, int firstCondition) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> width(0, 22);
    Case c;
    for (int r = 1; r <= n; ++r) c.first.push_back(std::max(1, r - width(rng)));
    c.firstCondition = firstCondition;
    return c;
}

// Rows in pairs that start at the same column, as the two unknowns of a point
// do, within a band of up to 23 columns: the factorisation takes such pairs
// side by side until the second needs the first, some of their columns
// starting inside the four before them; n odd leaves a last row alone.
Case PairedBand(int n, int firstCondition) {
    std::mt19937 rng(static_cast<unsigned>(n) + 1);
    std::uniform_int_distribution<int> width(0, 22);
    Case c;
    for (int r = 1; r <= n; r += 2) {
        const int first = std::max(1, r - width(rng));
        c.first.push_back(first);
        if (r < n) c.first.push_back(first);
    }
    c.firstCondition = firstCondition;
    return c;
}

// A detail survey's profile: the points' pairs of rows hold their own block
// only, each set's orientation row follows its points and reaches back to
// the first of them, and a last row (a station every set observes) reaches
// the first column: a few rows from far below reach most columns.
Case Arrows(int sets, int pointsPerSet) {
    Case c;
    for (int s = 0; s < sets; ++s) {
        const int start = static_cast<int>(c.first.size()) + 1;
        for (int p = 0; p < pointsPerSet; ++p) {
            const int r = static_cast<int>(c.first.size()) + 1;
            c.first.push_back(r);
            c.first.push_back(r);
        }
        c.first.push_back(start);
    }
    c.first.push_back(1);
    return c;
}

const std::vector<Case> kCases = {
    {{1}},
    {{1, 1, 1, 1, 1}},                     // full lower triangle
    {{1, 2, 3, 4, 5}},                     // diagonal only
    {{1, 1, 2, 1, 4, 3, 7, 5}},            // ragged profile
    {{1, 1, 1, 3, 3, 3, 1, 4}, 7},         // two condition rows at the end
    {{1, 1, 2, 2, 3, 3, 5, 5, 2, 7}, 10},  // one condition row
    RaggedBand(61, 0),
    RaggedBand(58, 55),  // the last four rows are conditions
    PairedBand(67, 0),
    PairedBand(60, 57),  // two pairs of conditions
    Arrows(3, 40),
};

class ProfileSolveTest : public ::testing::TestWithParam<Case> {
protected:
    // Builds the case's matrix, dense and in profile storage, and factorises it.
    template <class T>
    void Factorise(unsigned seed, std::vector<T>& a) {
        const Case& c = GetParam();
        n = static_cast<int>(c.first.size());
        ASSERT_TRUE(vemo::BuildProfile(c.first, diag));
        A = MakeMatrix(c, seed + n);
        a = ToProfile<T>(A, diag);
        vemo::ProfileFactorOptions options;
        options.firstConditionRow = c.firstCondition;
        const auto result = vemo::FactoriseProfile(diag, a, vemo::SilentProgress(), options);
        ASSERT_TRUE(result.ok) << "row " << result.failedRow;
    }
    vemo::FakePlatform fake;
    std::vector<int> diag;
    Dense A;
    int n = 0;
};

TEST_P(ProfileSolveTest, SolutionAgreesWithDenseSolve) {
    std::vector<double> a;
    Factorise(7, a);

    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 0.3 * i - 1.0;
    const std::vector<double> expected = DenseSolve(A, b);
    vemo::BackSubstituteProfile(diag, a, b, 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], expected[i], 1e-12) << "row " << i + 1;

    // Columns of the inverse from a unit vector, starting at its own row: rows
    // first .. n are exact.
    for (int t = 0; t < n; ++t) {
        std::vector<double> e(n, 0.0), column(n, 0.0);
        e[t] = 1.0;
        column = DenseSolve(A, e);
        vemo::BackSubstituteProfile(diag, a, e, t + 1);
        for (int i = t; i < n; ++i) EXPECT_NEAR(e[i], column[i], 1e-12) << t << "," << i;
    }
}

TEST_P(ProfileSolveTest, SinglePrecisionAgreesToItsAccuracy) {
    std::vector<float> a;
    Factorise(11, a);
    std::vector<double> b(n, 1.0);
    std::vector<float> bf(n, 1.0f);
    const std::vector<double> expected = DenseSolve(A, b);
    vemo::BackSubstituteProfile(diag, a, bf, 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(bf[i], expected[i], 1e-4) << "row " << i + 1;
    EXPECT_EQ(fake.pumpCount, 0);
}

// Every element of N⁻¹, inside the profile and out of it, in both index
// orders, against the dense inverse; then the same for the leading block.
TEST_P(ProfileSolveTest, InverseElementsAgreeWithDenseInverse) {
    std::vector<double> a;
    Factorise(5, a);
    const Dense inverse = planetest::DenseInverse(A);
    vemo::ProfileInverse Q;
    int steps = 0;
    ASSERT_TRUE(Q.Compute(diag, a, [&](int done) {
        EXPECT_EQ(done, steps++);
        return false;
    }));
    EXPECT_EQ(steps, n);
    EXPECT_EQ(Q.Order(), n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) EXPECT_NEAR(Q(i, j), inverse[i][j], 1e-12) << i << "," << j;
    EXPECT_EQ(Q(-1, 0), 0.0);
    EXPECT_EQ(Q(0, n), 0.0);

    if (GetParam().firstCondition > 0 || n < 2) return;
    // The leading block of an ordinary matrix is factorised by the leading
    // rows of the factors.
    const int order = n - 1;
    Dense lead(A.begin(), A.begin() + order);
    for (auto& row : lead) row.resize(order);
    const Dense leadInverse = planetest::DenseInverse(lead);
    ASSERT_TRUE(Q.Compute(diag, a, {}, order));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(Q(i, j), i < order && j < order ? leadInverse[i][j] : 0.0, 1e-12)
                << i << "," << j;
}

TEST(ProfileInverse, StoppingLeavesItEmpty) {
    std::vector<int> diag;
    ASSERT_TRUE(vemo::BuildProfile({1, 1, 2}, diag));
    std::vector<double> a = {4, 1, 4, 1, 4};
    ASSERT_TRUE(vemo::FactoriseProfile(diag, a, vemo::SilentProgress()).ok);
    vemo::ProfileInverse Q;
    EXPECT_FALSE(Q.Compute(diag, a, [](int done) { return done == 1; }));
    EXPECT_EQ(Q.Order(), 0);
    EXPECT_EQ(Q(0, 0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileSolveTest, ::testing::ValuesIn(kCases));

TEST(ProfileMatrix, AddressesFollowTheDiagonalArray) {
    std::vector<int> diag;
    ASSERT_TRUE(vemo::BuildProfile({1, 1, 2, 4}, diag));
    EXPECT_EQ(diag, (std::vector<int>{0, 1, 3, 5, 6}));
    EXPECT_EQ(vemo::ProfileFirstColumn(diag, 3), 2);
    EXPECT_EQ(vemo::ProfileIndex(diag, 3, 2), 3u);
    EXPECT_EQ(vemo::ProfileIndex(diag, 3, 3), 4u);
    EXPECT_EQ(vemo::ProfileIndex(diag, 4, 4), 5u);
}

TEST(ProfileMatrix, BadFirstColumnsAreRefused) {
    std::vector<int> diag;
    EXPECT_FALSE(vemo::BuildProfile({1, 3}, diag));  // beyond the diagonal
    EXPECT_TRUE(diag.empty());
    EXPECT_FALSE(vemo::BuildProfile({0}, diag));
}

// Matrices that no pivot-free factorisation may accept, with the row that
// must be reported.
struct SingularCase {
    const char* what;
    Dense A;
    std::vector<int> first;
    int firstCondition;
    int failedRow;
};

const SingularCase kSingular[] = {
    {"rank one", {{1, 1, 0}, {1, 1, 0}, {0, 0, 2}}, {1, 1, 3}, 0, 2},
    {"near rank one", {{1, 1, 0}, {1, 1 + 1e-14, 0}, {0, 0, 2}}, {1, 1, 3}, 0, 2},
    {"zero diagonal", {{2, 0}, {0, 0}}, {1, 2}, 0, 2},
    {"negative pivot", {{1, 2}, {2, 1}}, {1, 1}, 0, 2},
    {"condition without coefficient", {{2, 0, 0}, {0, 3, 0}, {0, 0, 0}}, {1, 2, 3}, 3, 3},
    {"condition repeating another",
     {{2, 0, 1, 1}, {0, 3, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}},
     {1, 2, 1, 1},
     3,
     4},
};

TEST(ProfileMatrix, SingularSystemsFailTheirPivotTest) {
    vemo::FakePlatform fake;
    for (const SingularCase& c : kSingular) {
        std::vector<int> diag;
        ASSERT_TRUE(vemo::BuildProfile(c.first, diag));
        std::vector<double> a = ToProfile<double>(c.A, diag);
        vemo::ProfileFactorOptions options;
        options.firstConditionRow = c.firstCondition;
        const auto result = vemo::FactoriseProfile(diag, a, vemo::SilentProgress(), options);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failedRow, c.failedRow) << c.what;
    }
}

TEST(ProfileMatrix, ProgressStepsPerRowAndTheSolutionIsQuiet) {
    vemo::FakePlatform fake;
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    std::vector<int> diag;
    ASSERT_TRUE(vemo::BuildProfile({1, 1, 2}, diag));
    const Dense A = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
    std::vector<double> a = ToProfile<double>(A, diag);
    vemo::ProfileFactorOptions options;
    options.progressTitle = "正在解算法方程 VEMO-PLORIN";
    ASSERT_TRUE(vemo::FactoriseProfile(diag, a, *progress, options).ok);
    EXPECT_EQ(fake.pumpCount, 3);
    ASSERT_EQ(fake.progressWindowsCreated, 1);
    EXPECT_EQ(fake.progressTitles.back(), "正在解算法方程 VEMO-PLORIN");

    std::vector<double> b = {1, 2, 3};
    vemo::BackSubstituteProfile(diag, a, b, 2);
    EXPECT_EQ(fake.pumpCount, 3);  // a solution lets no events through
}

}  // namespace
