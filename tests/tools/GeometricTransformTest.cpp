// The geometric transformation against Horn's closed-form rigid-body fit
// (unit quaternion from the 4 × 4 matrix of cross sums, largest eigenvector
// by Jacobi rotations), and the point files of its dialog.
#include <array>
#include <cmath>
#include <random>

#include "CoordTestSupport.h"
#include "vemowin/tools/coordinates/GeometricTransform.h"

namespace coordtest {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// A rotation followed by a shift, q = R·p + t, which takes coordinates of the second system into
// the first. R is stored row by row.
struct Rigid {
    Mat R;
    Vec t;
    Vec Apply(const Vec& p) const {
        Vec q;
        for (int i = 0; i < 3; ++i) q[i] = t[i] + R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2];
        return q;
    }
};

// Eigenvector of the largest eigenvalue of a symmetric 4 × 4 matrix.
std::array<double, 4> LargestEigenvector(std::array<std::array<double, 4>, 4> a) {
    // Starts as the identity and collects every rotation applied to a, so that its columns become
    // the eigenvectors once a is diagonal.
    std::array<std::array<double, 4>, 4> v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1;
    // One sweep visits the six elements above the diagonal. Zeroing one can refill another, so
    // sweeps repeat until their sum of squares is negligible; the limit of 100 guarantees an end.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off < 1e-30) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                // A zero element needs no rotation and would make the division for theta fail.
                if (a[p][q] == 0) continue;
                // theta is the cotangent of twice the rotation angle, and t is the smaller root of
                // t² + 2·theta·t - 1 = 0, which keeps the angle within 45°. With equal diagonal
                // elements theta is 0, t is 1, and c and s are both 0.7071.
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t =
                    (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns p and q are rotated first and rows p and q after them, which together
                // give JᵀAJ and keep a symmetric. Both old values are saved before either is
                // overwritten, since each new value needs both.
                for (int k = 0; k < 4; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // Only the columns of v are turned (V·J), in step with a; turning its rows as well
                // would lose the eigenvectors.
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // The diagonal now holds the eigenvalues, in no particular order, so the largest has to be
    // searched for.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    // The column has unit length but an arbitrary sign. That does no harm to HornFit, where q and
    // -q give the same rotation because each term is a product of two components.
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// The rotation and shift that carry the second system's points onto the
// first's in least squares (Horn 1987).
Rigid HornFit(const std::vector<Vec>& first, const std::vector<Vec>& second) {
    // Both lists must be of equal length and not empty, with index i meaning the same point in
    // each. ca becomes the centroid of the second system and cb that of the first.
    const size_t n = first.size();
    Vec ca{}, cb{};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            ca[k] += second[i][k] / n;
            cb[k] += first[i][k] / n;
        }
    double S[3][3] = {};
    // Taking the centroids off removes the shift, so the rotation can be found on its own. Rows of
    // S belong to the second system and columns to the first; exchanging them would yield the
    // inverse rotation.
    for (size_t i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) S[r][c] += (second[i][r] - ca[r]) * (first[i][c] - cb[c]);
    const double xx = S[0][0], xy = S[0][1], xz = S[0][2], yx = S[1][0], yy = S[1][1], yz = S[1][2],
                 zx = S[2][0], zy = S[2][1], zz = S[2][2];
    // The eigenvector comes back in the order w, x, y, z, with the scalar part first, matching the
    // layout of this matrix.
    const auto q = LargestEigenvector({{{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                                        {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                                        {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                                        {xy - yx, zx + xz, yz + zy, -xx - yy + zz}}});
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    Rigid r;
    // These terms form a rotation only for a quaternion of unit length, which the eigenvector
    // already has. For example, (1, 0, 0, 0) gives the identity.
    r.R = {Vec{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
           Vec{2 * (y * x + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
           Vec{2 * (z * x - w * y), 2 * (z * y + w * x), w * w - x * x - y * y + z * z}};
    // The best shift carries the rotated centroid of the second system onto the centroid of the
    // first. A zero shift makes Apply rotate only.
    const Vec rc = Rigid{r.R, {0, 0, 0}}.Apply(ca);
    for (int k = 0; k < 3; ++k) r.t[k] = cb[k] - rc[k];
    return r;
}

// Rodrigues' formula, with a positive angle turning counter-clockwise about the axis. The axis may
// have any length except zero, as it is normalised here on a local copy. For (0, 0, 1) and 45° the
// first row is 0.7071, -0.7071, 0.
Mat Rotation(Vec axis, double angle) {
    const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (double& v : axis) v /= len;
    const double c = std::cos(angle), s = std::sin(angle), C = 1 - c;
    const auto [x, y, z] = axis;
    return {Vec{c + x * x * C, x * y * C - z * s, x * z * C + y * s},
            Vec{y * x * C + z * s, c + y * y * C, y * z * C - x * s},
            Vec{z * x * C - y * s, z * y * C + x * s, c + z * z * C}};
}

// Lays points out as the transformation functions take them: three rows for X, Y and Z, and one
// column per point.
CMatrix Columns(const std::vector<Vec>& pts) {
    CMatrix m(3, static_cast<int>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i)
        for (int k = 0; k < 3; ++k) m.SetAt(k, static_cast<int>(i), pts[i][k]);
    return m;
}

TEST(GeometricTransformTest, FitEqualsHornsRigidFitAtAnyRotation) {
    const struct {
        const char* what;
        Vec axis;
        double angle;   // radians
        double height;  // spread of the second system's Z, metres
        double noise;   // metres
    } cases[] = {
        {"small rotation", {0.3, -0.5, 0.8}, 2e-5, 300, 0.01},
        {"half a radian", {1, 2, 3}, 0.5, 300, 0.01},
        {"45 degrees about Z", {0, 0, 1}, M_PI / 4, 300, 0.01},
        {"45 degrees about X", {1, 0, 0}, M_PI / 4, 300, 0.005},
        {"nearly flat", {0.2, 0.1, 1}, 0.3, 1.0, 0.002},
        {"exact", {1, 1, 0}, 1.0, 200, 0.0},
    };
    // The fixed seed makes a run repeatable, so a failing case can be reproduced.
    std::mt19937 random(4110);
    for (const auto& c : cases) {
        std::uniform_real_distribution<double> plan(-1000, 1000), up(-c.height / 2, c.height / 2);
        // A normal distribution requires a positive deviation, so the exact case passes 1 here and
        // never draws from it.
        std::normal_distribution<double> error(0, c.noise > 0 ? c.noise : 1);
        const Rigid truth{Rotation(c.axis, c.angle), {3400123.4, 512345.6, 234.5}};
        std::vector<Vec> first, second, others;
        for (int i = 0; i < 12; ++i) {
            second.push_back({plan(random), plan(random), up(random)});
            // Noise goes onto the first system only, after the true transformation, so the two
            // sets no longer fit perfectly and the least-squares solution is put to the test.
            Vec p = truth.Apply(second.back());
            if (c.noise > 0)
                for (double& v : p) v += error(random);
            first.push_back(p);
        }
        // These points take no part in the fit; they show that the parameters also hold away from
        // the points that determined them.
        for (int i = 0; i < 5; ++i) others.push_back({plan(random), plan(random), up(random)});
        const CMatrix params = ComputeTransformParameters(Columns(first), Columns(second));
        // The twelve parameters stand in one row: 0 to 8 are the rotation matrix row by row, and 9
        // to 11 are the shift in X, Y and Z.
        ASSERT_EQ(params.GetRows(), 1);
        ASSERT_EQ(params.GetCols(), 12);
        // The comparison is with Horn's fit rather than with truth, because noise moves the best
        // fit away from the transformation that generated the points.
        const Rigid horn = HornFit(first, second);
        // The matrix is a rotation: A·Aᵀ = I.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += params.GetAt(0, 3 * i + k) * params.GetAt(0, 3 * j + k);
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << c.what;
            }
        CMatrix converted;
        ApplyTransformParameters(Columns(others), params, converted);
        // Unlike the input, the result is a single row with X, Y, Z of each point in turn, so five
        // points take 15 columns and point i starts at column 3i.
        ASSERT_EQ(converted.GetCols(), 15);
        for (size_t i = 0; i < others.size(); ++i) {
            const Vec h = horn.Apply(others[i]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(converted.GetAt(0, 3 * static_cast<int>(i) + k), h[k], 1e-6) << c.what;
        }
    }
}

TEST(GeometricTransformTest, IdenticalSystemsAndAPureShift) {
    // The points must not share one plane, or the fit would end in the matrix error tested below.
    // The first three lie on Z = 0.05X + 0.1Y, which gives 7.5 at (50, 50), where the fourth has
    // 60.
    std::vector<Vec> second = {{0, 0, 0}, {100, 0, 5}, {0, 100, 10}, {50, 50, 60}, {80, 20, -30}};
    std::vector<Vec> first = second;
    CMatrix params = ComputeTransformParameters(Columns(first), Columns(second));
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR(params.GetAt(0, k), (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0, 1e-12) << k;
    for (Vec& p : first) p = {p[0] + 10.5, p[1] - 3.25, p[2] + 1000};
    params = ComputeTransformParameters(Columns(first), Columns(second));
    EXPECT_NEAR(params.GetAt(0, 9), 10.5, 1e-9);
    EXPECT_NEAR(params.GetAt(0, 10), -3.25, 1e-9);
    EXPECT_NEAR(params.GetAt(0, 11), 1000, 1e-9);
    EXPECT_NEAR(params.GetAt(0, 0), 1.0, 1e-12);
}

TEST(GeometricTransformTest, CoplanarCommonPointsRaiseTheMatrixError) {
    // On a plane through the axes (Z = 0) and on a tilted one.
    const std::vector<Vec> flat = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {70, 60, 0}};
    // All four satisfy Z = 0.1X + 0.2Y; the last gives 7 + 12 = 19.
    const std::vector<Vec> tilted = {{0, 0, 0}, {100, 0, 10}, {0, 100, 20}, {70, 60, 19}};
    for (const auto& second : {flat, tilted}) {
        try {
            ComputeTransformParameters(Columns(second), Columns(second));
            ADD_FAILURE() << "no error";
        } catch (const CMatrixError& e) {
            EXPECT_STREQ(e.what(), "Matrix inversion error");
        }
    }
}

// The list starts with a point OLD so that callers can tell whether loading replaces the earlier
// contents or adds to them.
std::vector<GeoPoint> Load(const std::string& path, CGeometricTransform::LoadResult& result) {
    std::vector<GeoPoint> points{{"OLD", 1, 2, 3}};
    result = CGeometricTransform::LoadPoints(path, points);
    return points;
}

using GeometricFileTest = CoordCommandTest;

TEST_F(GeometricFileTest, PointFilesAreCheckedLineByLine) {
    CGeometricTransform::LoadResult result;
    // Commas, full-width commas and spaces all separate fields, and names are turned to upper
    // case.
    auto points = Load(PickText("a.txt", "p1, 1.5, 2.5，3.5\r\nP2 4 5 6\r\n"), result);
    EXPECT_EQ(result.status, CGeometricTransform::LoadStatus::Loaded);
    ASSERT_EQ(points.size(), 2u);  // the earlier points are gone
    EXPECT_EQ(points[0].name, "P1");
    EXPECT_EQ(points[0].Z, 3.5);

    // The cases are a missing value, a value that is no number, a surplus field, and an empty line
    // between points.
    const struct {
        const char* text;
        int line;
    } bad[] = {
        {"P1 1 2 3\r\nP2 1 2\r\n", 2},
        {"P1 1 2 3\r\nP2 1 x2 3\r\n", 2},
        {"P1 1 2 3 4\r\n", 1},
        {"P1 1 2 3\r\n\r\nP3 1 2 3\r\n", 2},
    };
    for (const auto& b : bad) {
        points = Load(PickText("b.txt", b.text), result);
        EXPECT_EQ(result.status, CGeometricTransform::LoadStatus::BadLine) << b.text;
        EXPECT_EQ(result.line, b.line) << b.text;
        // Reading stops at the bad line but keeps the points above it, hence line - 1 of them.
        EXPECT_EQ(points.size(), static_cast<size_t>(b.line - 1)) << b.text;
    }
    Load((folder.Dir() / "none.txt").string(), result);
    EXPECT_EQ(result.status, CGeometricTransform::LoadStatus::CannotOpen);
}

TEST_F(GeometricFileTest, CommonPointsPairByUpperCasedName) {
    CGeometricTransform t;
    // A occurs twice in the first list and both pair with the single A of the second, giving three
    // pairs. C has no partner and is left out. The columns follow the order of the first list, so
    // B is column 1 in both matrices although it stands last in the second.
    t.m_firstPoints = {{"A", 1, 0, 0}, {"B", 2, 0, 0}, {"A", 3, 0, 0}};
    t.m_secondPoints = {{"A", 10, 0, 0}, {"C", 20, 0, 0}, {"B", 30, 0, 0}};
    EXPECT_EQ(t.CountCommonPoints(), 3);
    CMatrix first, second;
    t.BuildCommonMatrices(first, second);
    ASSERT_EQ(first.GetCols(), 3);
    EXPECT_EQ(first.GetAt(0, 0), 1);
    EXPECT_EQ(second.GetAt(0, 0), 10);
    EXPECT_EQ(first.GetAt(0, 1), 2);
    EXPECT_EQ(second.GetAt(0, 1), 30);
    EXPECT_EQ(first.GetAt(0, 2), 3);
    EXPECT_EQ(second.GetAt(0, 2), 10);

    EXPECT_FALSE(t.Compute());  // three pairs are too few
    EXPECT_TRUE(fake.HasMessage("公共点数目少于4个,无法计算转换参数!"));
}

TEST_F(GeometricFileTest, ExampleConvertsToTheGoldenResult) {
    CGeometricTransform t;
    ASSERT_EQ(CGeometricTransform::LoadPoints(Pick("geometric1.txt"), t.m_firstPoints).status,
              CGeometricTransform::LoadStatus::Loaded);
    ASSERT_EQ(CGeometricTransform::LoadPoints(Pick("geometric2.txt"), t.m_secondPoints).status,
              CGeometricTransform::LoadStatus::Loaded);
    EXPECT_EQ(t.CountCommonPoints(), 5);  // "t3" in one file is "T3" in the other
    ASSERT_TRUE(t.Compute()) << fake.MessageLog();
    const std::string chosen = Pick("geometric_points.txt");
    auto result = t.ConvertFile(chosen);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (folder.Dir() / "geometric_points转换结果.txt").string());
    // The result is compared byte for byte, so spacing, decimals and line ends count as well as
    // the values.
    EXPECT_EQ(ReadBytes(*result), Fixture("geometric_points转换结果.txt"));
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();

    // A malformed line ends the conversion after the points above it.
    PickText("short.txt", "A 1 2 3\r\nB 1 2\r\nC 1 2 3\r\n");
    result = t.ConvertFile((folder.Dir() / "short.txt").string());
    ASSERT_TRUE(result);
    EXPECT_EQ(ReadLines(*result).size(), 1u);
    EXPECT_TRUE(fake.HasMessage("请检查数据文件第2行的格式!"));
    // A file without an extension keeps its folder and name.
    EXPECT_EQ(CGeometricTransform::ResultPathFor("/d/pts"), "/d/pts转换结果.txt");
}

}  // namespace
}  // namespace coordtest
