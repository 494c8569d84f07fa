// The seven-parameter fit against a linearised Bursa–Wolf solve
// (coordinate-frame rotations) computed here with a dense Gaussian
// elimination, and the edge cases of its common points.
#include <array>
#include <cmath>
#include <random>

#include "CoordTestSupport.h"
#include "TransformReportReader.h"
#include "platform/TextFormat.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

namespace coordtest {
namespace {

// The report's coordinates are compared at four decimals, so rounding alone may move a value by up
// to 5e-5. The extra 0.1e-5 leaves room for the arithmetic differences between the two solvers.
constexpr double kPrinted4 = 5.1e-5;
constexpr double kArcSecond = M_PI / 180 / 3600;

struct SpacePoint {
    std::string name;
    std::array<double, 3> old{}, now{};
    // A point that is not common has no new coordinates: FileText writes only its old ones, and
    // SolveBursaWolf leaves it out of the fit.
    bool common = true;
};

// The number of values on a line is what marks a common point: six for old and new coordinates,
// three for a point that is only to be converted.
std::string FileText(const std::vector<SpacePoint>& pts) {
    std::string text;
    for (const auto& p : pts) {
        text += vemo::FormatText("%s %.4f %.4f %.4f", p.name.c_str(), p.old[0], p.old[1], p.old[2]);
        if (p.common) text += vemo::FormatText(" %.4f %.4f %.4f", p.now[0], p.now[1], p.now[2]);
        text += "\r\n";
    }
    return text;
}

// Rounds to the four decimals that FileText writes, so that the solve in this test and the program
// work on identical numbers.
double Round4(double v) {
    return std::round(v * 1e4) / 1e4;
}

// Geocentric points of a network some 50 km across, carried into a second
// frame by a Bursa–Wolf transformation with noise.
std::vector<SpacePoint> Network(int n, double noise, unsigned seed, bool shiftOnly = false) {
    // The seed is an argument, so a failing network can be built again.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(-25000, 25000);
    std::normal_distribution<double> error(0, noise);
    const double m = shiftOnly ? 0 : 4.5e-6;
    const double rx = shiftOnly ? 0 : 1.1 * kArcSecond, ry = shiftOnly ? 0 : -2.3 * kArcSecond,
                 rz = shiftOnly ? 0 : 3.7 * kArcSecond;
    std::vector<SpacePoint> pts;
    for (int i = 0; i < n; ++i) {
        SpacePoint p;
        p.name = "G" + std::to_string(i + 1);
        // A braced list is evaluated from left to right, which fixes the order of the random
        // draws. Dividing by 5 keeps Z within 5 km of its centre, against 25 km for X and Y.
        p.old = {Round4(-2148744.0 + spread(random)), Round4(4426641.0 + spread(random)),
                 Round4(4044655.0 + spread(random) / 5)};
        const auto [X, Y, Z] = p.old;
        // The new coordinates start from the already rounded old ones. The scale factor multiplies
        // the rotation terms as well, unlike in BursaWolf::Apply, where scale and rotation are
        // simply added.
        p.now = {Round4(-102.3 + (1 + m) * (X + rz * Y - ry * Z) + error(random)),
                 Round4(55.7 + (1 + m) * (-rz * X + Y + rx * Z) + error(random)),
                 Round4(-81.9 + (1 + m) * (ry * X - rx * Y + Z) + error(random))};
        pts.push_back(p);
    }
    return pts;
}

struct BursaWolf {
    double T[3];
    double m, rx, ry, rz;  // scale change; rotations, radians
    double m0;             // metres
    // Linear in all seven parameters: there is no product of m and a rotation. The rotations
    // fitted here therefore contain the factor 1 + m, which has to be divided out before they are
    // compared with the report.
    std::array<double, 3> Apply(const std::array<double, 3>& p) const {
        const auto [X, Y, Z] = p;
        return {T[0] + X + m * X + rz * Y - ry * Z, T[1] + Y + m * Y - rz * X + rx * Z,
                T[2] + Z + m * Z + ry * X - rx * Y};
    }
};

// Least squares of the linearised model about the old centroid; unknowns
// Tx, Ty, Tz, m, rx, ry, rz; Gaussian elimination with partial pivoting.
BursaWolf SolveBursaWolf(const std::vector<SpacePoint>& pts) {
    std::array<double, 3> c{};
    int n = 0;
    for (const auto& p : pts)
        if (p.common) {
            for (int k = 0; k < 3; ++k) c[k] += p.old[k];
            ++n;
        }
    for (double& v : c) v /= n;
    // The normal equations, with the right-hand side in column 7. Forming them squares the
    // condition of the problem, hence the long double.
    long double N[7][8] = {};
    for (const auto& p : pts) {
        if (!p.common) continue;
        const double X = p.old[0] - c[0], Y = p.old[1] - c[1], Z = p.old[2] - c[2];
        // One row per coordinate, holding the derivatives of Apply by the unknowns. The first row
        // says dX = Tx + m·X − ry·Z + rz·Y, so its columns 5 and 6 hold −Z and Y.
        const double rows[3][7] = {
            {1, 0, 0, X, 0, -Z, Y}, {0, 1, 0, Y, Z, 0, -X}, {0, 0, 1, Z, -Y, X, 0}};
        const double obs[3] = {p.now[0] - p.old[0], p.now[1] - p.old[1], p.now[2] - p.old[2]};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 7; ++i) {
                for (int j = 0; j < 7; ++j) N[i][j] += rows[r][i] * rows[r][j];
                N[i][7] += rows[r][i] * obs[r];
            }
    }
    for (int i = 0; i < 7; ++i) {
        int best = i;
        for (int k = i + 1; k < 7; ++k)
            if (std::fabs(N[k][i]) > std::fabs(N[best][i])) best = k;
        std::swap(N[i], N[best]);
        // Clears the column above the pivot as well as below it. The matrix ends up diagonal, and
        // each unknown is one division without back substitution.
        for (int k = 0; k < 7; ++k) {
            if (k == i) continue;
            const long double f = N[k][i] / N[i][i];
            for (int j = i; j < 8; ++j) N[k][j] -= f * N[i][j];
        }
    }
    double x[7];
    for (int i = 0; i < 7; ++i) x[i] = static_cast<double>(N[i][7] / N[i][i]);
    BursaWolf b{{0, 0, 0}, x[3], x[4], x[5], x[6], 0};
    // Shifts for the coordinates as they stand.
    const auto atCentroid = b.Apply(c);
    // The solved shifts x belong to the centroid c, while Apply expects shifts for full
    // coordinates. With T still zero, Apply(c) is c plus the scale and rotation terms at c, so x +
    // c − Apply(c) takes those terms out again. Apply(c) must therefore be evaluated before T is
    // filled.
    for (int k = 0; k < 3; ++k) b.T[k] = x[k] + c[k] - (atCentroid[k] - 0);
    double vpv = 0;
    for (const auto& p : pts)
        if (p.common) {
            const auto q = b.Apply(p.old);
            for (int k = 0; k < 3; ++k) vpv += std::pow(p.now[k] - q[k], 2);
        }
    // Three equations per point less seven unknowns: four points leave 5, nine leave 20. Without a
    // redundant equation there is nothing to estimate from, and 1.0 is used.
    b.m0 = 3 * n - 7 < 1 ? 1.0 : std::sqrt(vpv / (3 * n - 7));
    return b;
}

using SpatialTransformTest = CoordCommandTest;

TEST_F(SpatialTransformTest, FitAgreesWithTheLinearisedBursaWolfSolve) {
    for (int n : {3, 4, 9}) {
        auto pts = Network(n, 0.015, 4109 + n);
        // A point with old coordinates only. It must not influence the fit but must still appear
        // among the converted points.
        SpacePoint extra;
        extra.name = "NEW";
        extra.old = {-2140000.0, 4430000.0, 4040000.0};
        extra.common = false;
        pts.push_back(extra);
        PickText("fit.XYZXYZ_I", FileText(pts));
        auto path = vemo::RunXyzToXyz(vemo::SilentProgress());
        ASSERT_TRUE(path) << fake.MessageLog();
        EXPECT_EQ(*path, (folder.Dir() / "fit.XYZXYZ_O").string());
        const ParsedReport r = ParseReport(ReadLines(*path));
        const BursaWolf b = SolveBursaWolf(pts);
        EXPECT_NEAR(r.parameters.at("平移X0"), b.T[0], kPrinted4) << n;
        EXPECT_NEAR(r.parameters.at("平移Y0"), b.T[1], kPrinted4) << n;
        EXPECT_NEAR(r.parameters.at("平移Z0"), b.T[2], kPrinted4) << n;
        // The report gives the scale change in millionths.
        EXPECT_NEAR(r.parameters.at("尺度 K"), b.m * 1e6, 1e-6) << n;
        // Dividing by 1 + m turns the linearised rotation into the true one. For 3.7″ and m =
        // 4.5e-6 the two differ by about 1.7e-5″, well over the tolerance of 1e-6.
        EXPECT_NEAR(r.parameters.at("旋转 X"), b.rx / (1 + b.m) / kArcSecond, 1e-6) << n;
        EXPECT_NEAR(r.parameters.at("旋转 Y"), b.ry / (1 + b.m) / kArcSecond, 1e-6) << n;
        EXPECT_NEAR(r.parameters.at("旋转 Z"), b.rz / (1 + b.m) / kArcSecond, 1e-6) << n;
        // Three points leave r = 2: M0 = √(V'PV / 2).
        EXPECT_NEAR(r.parameters.at("M0"), b.m0 * 100, 0.0051) << n;
        ASSERT_EQ(r.converted.size(), pts.size());
        // Compared by index, so the report has to list the points in the order of the input, with
        // NEW last.
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto q = b.Apply(pts[i].old);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.converted[i].values[k], q[k], kPrinted4);
        }
    }
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST_F(SpatialTransformTest, APureShiftPrintsTheDifferences) {
    PickText("shift.XYZXYZ_I", FileText(Network(5, 0.0, 7, true)));
    auto path = vemo::RunXyzToXyz(vemo::SilentProgress());
    ASSERT_TRUE(path);
    const ParsedReport r = ParseReport(ReadLines(*path));
    EXPECT_NEAR(r.parameters.at("平移X0"), -102.3, kPrinted4);
    EXPECT_NEAR(r.parameters.at("平移Y0"), 55.7, kPrinted4);
    EXPECT_NEAR(r.parameters.at("平移Z0"), -81.9, kPrinted4);
    for (const char* key : {"旋转 X", "旋转 Y", "旋转 Z", "尺度 K"})
        EXPECT_NEAR(r.parameters.at(key), 0.0, 1e-4) << key;
    // The exact comparison holds because the value is read back from its printed, rounded form.
    EXPECT_EQ(r.parameters.at("M0"), 0.0);
}

TEST_F(SpatialTransformTest, TooFewOrCollinearCommonPointsGiveAMessageAndNoReport) {
    // In the fifth case three lines carry six values, yet the message is that of too few points:
    // the point with the coordinate 1e10 does not count as common. The fourth case has sound old
    // coordinates, so only the check of the new ones can refuse it.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A 1 2 3 4 5 6\r\nB 7 8 9 1 2 3\r\nP 1 1 1\r\n", "公共点数目少于3个"},
        {"A 0 0 0 4 5 6\r\nB 1 1 1 1 2 3\r\nC 2 2 2 4 4 4\r\nD 3 3 3 5 5 5\r\n", "一条直线"},
        {"A 5 5 5 4 5 6\r\nB 5 5 5 1 2 3\r\nC 5 5 5 4 4 4\r\n", "重合"},
        {"A 0 0 0 5 5 5\r\nB 100 0 0 5 5 5\r\nC 0 100 0 5 5 5\r\nP 1 1 1\r\n", "新坐标重合"},
        {"A 0 0 0 4 5 6\r\nB 100 0 0 1 2 3\r\nC 0 1e10 0 4 4 4\r\n", "公共点数目少于3个"},
    };
    for (const auto& c : cases) {
        // Without this a case could pass on the message of the one before it.
        fake.messages.clear();
        PickText("bad.XYZXYZ_I", c.text);
        EXPECT_FALSE(vemo::RunXyzToXyz(vemo::SilentProgress())) << c.text;
        EXPECT_TRUE(fake.HasMessage(c.message)) << c.text << fake.MessageLog();
        EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "bad.XYZXYZ_O"));
    }
}

TEST_F(SpatialTransformTest, ExampleGivesTheGoldenReport) {
    Pick("transform.XYZXYZ_I");
    auto path = vemo::RunXyzToXyz(vemo::SilentProgress());
    ASSERT_TRUE(path);
    // Compared byte for byte, so a change of encoding, line ends or column widths fails here even
    // when the numbers agree.
    EXPECT_EQ(ReadBytes(*path), Fixture("transform.XYZXYZ_O"));
}

}  // namespace
}  // namespace coordtest
