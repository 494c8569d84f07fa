// The plane fits through common points against the closed-form least-squares
// solutions (similarity: rotation and scale from centred sums; affine: the
// 3 × 3 normal equations of each coordinate by Cramer's rule), and the edge
// cases of the common-point sets.
#include <cmath>
#include <random>

#include "CoordTestSupport.h"
#include "TransformReportReader.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

namespace coordtest {
namespace {

// A value printed with four decimals is within half a unit of the last digit.
constexpr double kPrinted4 = 5.1e-5;

// The flag decides how a point is written: a common point gets five fields, a point to convert
// three. When it is false, nx and ny are placeholders that neither FileText nor the fits read.
struct PlanePoint {
    std::string name;
    double x, y;    // old system, metres
    double nx, ny;  // new system (common points only)
    bool common;
};

// The two kinds can stand in any order, because a line's field count tells them apart. Four
// decimals are written, so finer digits in a point never reach the program.
std::string FileText(const std::vector<PlanePoint>& points) {
    std::string text;
    for (const PlanePoint& p : points)
        text += p.common ? vemo::FormatText("%s %.4f %.4f %.4f %.4f\r\n", p.name.c_str(), p.x, p.y,
                                            p.nx, p.ny)
                         : vemo::FormatText("%s %.4f %.4f\r\n", p.name.c_str(), p.x, p.y);
    return text;
}

// Common points of a Helmert transformation with noise, rounded as written.
std::vector<PlanePoint> NoisyCommonPoints(int n, double noise, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(0, 2000);
    std::normal_distribution<double> error(0, noise);
    // A rotation of 0.7 rad and a scale 25 millionths above 1, so that neither parameter is near a
    // value a wrong fit would give by chance.
    const double c = std::cos(0.7), s = std::sin(0.7), k = 1 + 25e-6;
    std::vector<PlanePoint> points;
    // The seed makes a run repeatable. The tests compare with a fit of these same points and not
    // with fixed numbers, so another library's random sequence changes both sides alike.
    for (int i = 0; i < n; ++i) {
        const double x = 3400000 + spread(random), y = 500000 + spread(random);
        PlanePoint p{"C" + std::to_string(i + 1),
                     x,
                     y,
                     -1234.5 + k * (c * x + s * y) + error(random),
                     2345.6 + k * (-s * x + c * y) + error(random),
                     true};
        // What the file holds is what the fit sees.
        p.x = std::round(p.x * 1e4) / 1e4;
        p.y = std::round(p.y * 1e4) / 1e4;
        p.nx = std::round(p.nx * 1e4) / 1e4;
        p.ny = std::round(p.ny * 1e4) / 1e4;
        points.push_back(p);
    }
    return points;
}

// Holds all three methods in one form. A similarity has d = a and c = −b; the affine fit leaves
// the four free. X0 and Y0 are the new coordinates of the old origin, far from the points when
// these have values in the millions.
struct PlaneFit {
    double a, b, c, d;  // X′ = X0 + a·x + b·y; Y′ = Y0 + c·x + d·y
    double X0, Y0;
    double m0;  // metres
};

// Averages the common points only, since the others have no new coordinates. At least one common
// point is required, as the sums are divided by their count.
void Means(const std::vector<PlanePoint>& pts, double& mx, double& my, double& mnx, double& mny) {
    mx = my = mnx = mny = 0;
    int n = 0;
    for (const auto& p : pts)
        if (p.common) {
            mx += p.x, my += p.y, mnx += p.nx, mny += p.ny;
            ++n;
        }
    mx /= n, my /= n, mnx /= n, mny /= n;
}

double ResidualM0(const std::vector<PlanePoint>& pts, const PlaneFit& f, int unknowns) {
    double vpv = 0;
    int n = 0;
    for (const auto& p : pts)
        if (p.common) {
            vpv += std::pow(p.nx - (f.X0 + f.a * p.x + f.b * p.y), 2) +
                   std::pow(p.ny - (f.Y0 + f.c * p.x + f.d * p.y), 2);
            ++n;
        }
    // Each common point gives two equations. Twelve points leave 24 − 4 = 20 for Helmert, 21 for
    // three parameters and 18 for the affine fit.
    const int r = 2 * n - unknowns;
    // Without redundancy there is no error to estimate and the division would be by zero, so 1
    // metre stands in; the report shows it as 100.00 centimetres.
    return r < 1 ? 1.0 : std::sqrt(vpv / r);
}

// Method 4 (Helmert) or 3 (the Helmert rotation, scale 1).
PlaneFit ClosedFormSimilarity(const std::vector<PlanePoint>& pts, int method) {
    double mx, my, mnx, mny;
    Means(pts, mx, my, mnx, mny);
    double S = 0, P = 0, Q = 0;
    for (const auto& p : pts)
        if (p.common) {
            const double x = p.x - mx, y = p.y - my, X = p.nx - mnx, Y = p.ny - mny;
            // With X = c·x + s·y and Y = −s·x + c·y about the centroids, P sums to c·S and Q to
            // s·S, so dividing by S gives both at once. For a square turned by 90°, with corners
            // at ±50, S = Q = 20000 and P = 0, hence c = 0 and s = 1. S is zero when the old
            // points coincide.
            S += x * x + y * y;
            P += x * X + y * Y;
            Q += y * X - x * Y;
        }
    double c = P / S, s = Q / S;
    if (method == 3) {
        // Dividing by the length keeps the rotation of the Helmert fit and sets the scale to 1.
        // The length is zero when the new points coincide, because P and Q then vanish.
        const double k = std::hypot(c, s);
        c /= k, s /= k;
    }
    // The shift carries the old centroid onto the new one. In the 90° example the centroids are
    // (50, 50) and (60, −30), so X0 = 60 − 50 = 10 and Y0 = −30 + 50 = 20.
    PlaneFit f{c, s, -s, c, mnx - c * mx - s * my, mny + s * mx - c * my, 0};
    // The method number is also the number of unknowns, 3 or 4, and is passed on as such. The
    // coefficients have to be in f before this call, since the residuals are computed from them.
    f.m0 = ResidualM0(pts, f, method);
    return f;
}

// Solves the 3 × 3 system m·u = r by Cramer's rule.
void Solve3(const double m[3][3], const double r[3], double u[3]) {
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    // Zero when the old points lie on one line. For (0,0), (1,1), (2,2) the centred sums are 3 in
    // the corner and a block of four 2s, so the determinant is 3 · (4 − 4) = 0.
    const double d = det(m);
    for (int k = 0; k < 3; ++k) {
        double t[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[i][j] = j == k ? r[i] : m[i][j];
        // Unknown k is the determinant with column k replaced by r, over the plain one; t is
        // filled afresh for each k, so no earlier replacement remains.
        u[k] = det(t) / d;
    }
}

PlaneFit ClosedFormAffine(const std::vector<PlanePoint>& pts) {
    // Normal equations of X′ = X0 + a·x + b·y about the old centroid (the
    // sums of raw coordinates would lose the millimetres).
    double mx, my, mnx, mny;
    Means(pts, mx, my, mnx, mny);
    double m[3][3] = {}, rx[3] = {}, ry[3] = {};
    for (const auto& p : pts)
        if (p.common) {
            // The 1 belongs to the constant term and the other two to the centred coordinates, in
            // the order in which ux and uy are read below.
            const double row[3] = {1, p.x - mx, p.y - my};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
                // The new coordinates are not centred, so the constant that comes out is the new
                // value at the old centroid; the shift to the old origin follows when f is built.
                rx[i] += row[i] * p.nx;
                ry[i] += row[i] * p.ny;
            }
        }
    double ux[3], uy[3];
    Solve3(m, rx, ux);
    Solve3(m, ry, uy);
    PlaneFit f{ux[1],
               ux[2],
               uy[1],
               uy[2],
               ux[0] - ux[1] * mx - ux[2] * my,
               uy[0] - uy[1] * mx - uy[2] * my,
               0};
    // Six unknowns, three for each coordinate, so three common points leave no redundancy.
    f.m0 = ResidualM0(pts, f, 6);
    return f;
}

using PlaneTransformTest = CoordCommandTest;

// Indexed by method number, which the tests also use to choose the closed form. The empty slots
// hold null pointers, so the only indices that may be called are 3, 4 and 6.
std::optional<std::string> (*const kRuns[])(vemo::Progress&) = {nullptr,
                                                                nullptr,
                                                                nullptr,
                                                                vemo::RunThreeParameterTransform,
                                                                vemo::RunHelmertTransform,
                                                                nullptr,
                                                                vemo::RunAffineTransform};

void ExpectConverted(const ParsedReport& report, const std::vector<PlanePoint>& pts,
                     const PlaneFit& f) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // method.
    ASSERT_EQ(report.converted.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Common points come first in the report, in file order.
        const auto& r = report.converted[i];
        const PlanePoint* p = nullptr;
        // The search goes by name, so pts need not be in report order. Names have to be unique, as
        // the last match would win.
        for (const auto& q : pts)
            if (q.name == r.name) p = &q;
        ASSERT_TRUE(p) << r.name;
        EXPECT_NEAR(r.values[0], p->x, kPrinted4);
        // values[0] is the old x, and values[2] and values[3] are the new coordinates before
        // residuals are spread. They follow the bare formula, so common points are compared in the
        // same way as P1 and P2.
        EXPECT_NEAR(r.values[2], f.X0 + f.a * p->x + f.b * p->y, kPrinted4) << r.name;
        EXPECT_NEAR(r.values[3], f.Y0 + f.c * p->x + f.d * p->y, kPrinted4) << r.name;
    }
}

TEST_F(PlaneTransformTest, FitsAgreeWithTheClosedFormSolutions) {
    auto pts = NoisyCommonPoints(12, 0.02, 4108);
    pts.push_back({"P1", 3400500.0, 500700.0, 0, 0, false});
    pts.push_back({"P2", 3401900.0, 501100.0, 0, 0, false});
    for (int method : {3, 4, 6}) {
        PickText("fit.XYXY_I", FileText(pts));
        auto path = kRuns[method](vemo::SilentProgress());
        ASSERT_TRUE(path) << fake.MessageLog();
        EXPECT_EQ(*path, (folder.Dir() / "fit.XYXY_O").string());
        const ParsedReport report = ParseReport(ReadLines(*path));
        const PlaneFit f = method == 6 ? ClosedFormAffine(pts) : ClosedFormSimilarity(pts, method);
        EXPECT_NEAR(report.parameters.at("平移X0"), f.X0, kPrinted4) << method;
        EXPECT_NEAR(report.parameters.at("平移Y0"), f.Y0, kPrinted4) << method;
        // The report gives M0 in centimetres with two decimals, hence the factor 100 and a
        // tolerance of half the last digit.
        EXPECT_NEAR(report.parameters.at("M0"), f.m0 * 100, 0.005) << method;
        EXPECT_GT(f.m0, 0.01);  // centimetres of noise give centimetres of M0
        if (method == 6) {
            // Scales are reported as parts per million away from 1. The old x axis maps to the
            // column (a, c) and the old y axis to (b, d), so their lengths are the two scales.
            // Their rotations are taken with signs that give the same angle for both when the map
            // is a similarity.
            EXPECT_NEAR(report.parameters.at("尺度 X"), (std::hypot(f.a, f.c) - 1) * 1e6, 1e-6);
            EXPECT_NEAR(report.parameters.at("尺度 Y"), (std::hypot(f.b, f.d) - 1) * 1e6, 1e-6);
            EXPECT_NEAR(report.parameters.at("旋转 X"), RadianToDms(std::atan2(-f.c, f.a)), 1e-9);
            EXPECT_NEAR(report.parameters.at("旋转 Y"), RadianToDms(std::atan2(f.b, f.d)), 1e-9);
        } else {
            const double k = method == 3 ? 1.0 : std::hypot(f.a, f.b);
            EXPECT_NEAR(report.parameters.at("尺度 K"), (k - 1) * 1e6, 1e-6) << method;
            EXPECT_NEAR(report.parameters.at("旋转 A"), RadianToDms(std::atan2(f.b, f.a)), 1e-9);
        }
        ExpectConverted(report, pts, f);
    }
    // The message list is not cleared between the methods, so this covers the three runs together.
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST_F(PlaneTransformTest, EdgeCasesOfTheCommonPoints) {
    // Two common points with Helmert: no redundancy, M0 prints as 100.00.
    auto two = NoisyCommonPoints(2, 0.0, 1);
    PickText("two.XYXY_I", FileText(two));
    auto path = vemo::RunHelmertTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    ParsedReport report = ParseReport(ReadLines(*path));
    EXPECT_EQ(report.parameters.at("M0"), 100.0);

    // An exact fit: M0 0.00 and no residual to spread.
    std::vector<PlanePoint> exact;
    for (const auto& [name, x, y] :
         {std::tuple{"A", 0.0, 0.0}, {"B", 100.0, 0.0}, {"C", 0.0, 100.0}, {"D", 100.0, 100.0}})
        exact.push_back({name, x, y, 10 + y, 20 - x, true});  // 90° and a shift
    // The centre of the square, to be converted: X = 10 + 50 = 60 and Y = 20 − 50 = −30, as
    // checked at the end.
    exact.push_back({"E", 50.0, 50.0, 0, 0, false});
    PickText("exact.XYXY_I", FileText(exact));
    path = vemo::RunHelmertTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    report = ParseReport(ReadLines(*path));
    EXPECT_EQ(report.parameters.at("M0"), 0.0);
    EXPECT_NEAR(report.parameters.at("尺度 K"), 0.0, 1e-8);
    // X grows with the old y and Y falls with the old x, so a = 0 and b = 1, and atan2(b, a) is
    // +90° in this sense of rotation.
    EXPECT_NEAR(report.parameters.at("旋转 A"), 90.0, 1e-9);
    // The loop takes in E too: residuals of exactly zero at the common points must spread as zero
    // to a point that has none of its own.
    for (const auto& p : report.fitted) {
        EXPECT_EQ(p.values[2], 0.0) << p.name;
        EXPECT_EQ(p.values[3], 0.0) << p.name;
    }
    EXPECT_EQ(report.fitted.back().name, "E");
    EXPECT_NEAR(report.fitted.back().values[0], 60.0, kPrinted4);
    EXPECT_NEAR(report.fitted.back().values[1], -30.0, kPrinted4);
}

// Residuals spread by d^−1.5: a point far away gets nearly their mean, one
// next to a common point nearly its residual, one on it exactly its residual.
TEST_F(PlaneTransformTest, ResidualsSpreadByInverseDistance) {
    // A square of 1000 m with misfits of a few centimetres. The three-parameter fit cannot take
    // them up with a scale, so residuals remain to be spread.
    std::vector<PlanePoint> pts = {{"A", 0, 0, 0.03, 0.00, true},
                                   {"B", 1000, 0, 1000.00, -0.02, true},
                                   {"C", 0, 1000, -0.01, 1000.01, true},
                                   {"D", 1000, 1000, 999.98, 1000.01, true}};
    PickText("spread.XYXY_I", FileText(pts));
    auto path = vemo::RunThreeParameterTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    // The first run, with the common points alone, supplies the residuals that the second run is
    // measured against.
    const auto common = ParseReport(ReadLines(*path)).fitted;
    ASSERT_EQ(common.size(), 4u);
    // Common points listed after the points to convert leave them as they are.
    std::vector<PlanePoint> file = {{"FAR", 1e6, 1e6, 0, 0, false},
                                    {"NEAR", 0.001, 0.0, 0, 0, false},
                                    {"ON", 0.0, 0.0, 0, 0, false}};
    file.insert(file.end(), pts.begin(), pts.end());
    PickText("spread.XYXY_I", FileText(file));
    path = vemo::RunThreeParameterTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    const ParsedReport report = ParseReport(ReadLines(*path));
    ASSERT_EQ(report.fitted.size(), 7u);
    // The file lists these three first, but the report puts the four common points ahead of them,
    // which is why the indices start at 4.
    EXPECT_EQ(report.fitted[4].name, "FAR");
    EXPECT_EQ(report.fitted[5].name, "NEAR");
    double meanVx = 0, meanVy = 0;
    for (int i = 0; i < 4; ++i) {
        meanVx += common[i].values[2] / 4;
        meanVy += common[i].values[3] / 4;
    }
    // The residuals are read back rounded to four decimals; the tolerance covers this and the
    // slightly unequal weights.
    EXPECT_NEAR(report.fitted[4].values[2], meanVx, 2e-4);
    EXPECT_NEAR(report.fitted[4].values[3], meanVy, 2e-4);
    EXPECT_NEAR(report.fitted[5].values[2], common[0].values[2], 2e-4);
    EXPECT_NEAR(report.fitted[5].values[3], common[0].values[3], 2e-4);
    EXPECT_EQ(report.fitted[6].name, "ON");
    // Compared for equality: a point on a common point takes over its printed residual, with no
    // share from the others.
    EXPECT_EQ(report.fitted[6].values[2], common[0].values[2]);
    EXPECT_EQ(report.fitted[6].values[3], common[0].values[3]);
}

TEST_F(PlaneTransformTest, TooFewOrDegenerateCommonPointsGiveAMessageAndNoReport) {
    // The minimum is two common points for three parameters and for Helmert, and three for the
    // affine fit. Enough points can still fail by position: coinciding old points make S zero, old
    // points on a line make the affine determinant zero.
    const struct {
        const char* text;
        std::optional<std::string> (*run)(vemo::Progress&);
        const char* message;
    } cases[] = {
        {"", vemo::RunHelmertTransform, "公共点数目少于2个"},
        {"A 1 2 3 4\r\nP 5 6\r\n", vemo::RunThreeParameterTransform, "公共点数目少于2个"},
        {"A 1 2 3 4\r\nB 1 2 5 6\r\n", vemo::RunHelmertTransform, "重合"},
        {"A 1 2 3 4\r\nB 3 4 5 6\r\n", vemo::RunAffineTransform, "公共点数目少于3个"},
        {"A 0 0 3 4\r\nB 1 1 5 6\r\nC 2 2 7 9\r\n", vemo::RunAffineTransform, "一条直线"},
        {"garbage\r\nA x 2 3 4\r\n", vemo::RunHelmertTransform, "公共点数目少于2个"},
        // A coordinate no plane can hold is a bad line, not a common point.
        {"A 0 0 3 4\r\nB 2E213 0 5 6\r\n", vemo::RunHelmertTransform, "公共点数目少于2个"},
        // New coordinates that coincide give the scale 0 the rotation would
        // be divided by; new points on a line, an affine map onto the line.
        {"A 0 0 5 5\r\nB 100 0 5 5\r\nP 50 50\r\n", vemo::RunThreeParameterTransform, "新坐标重合"},
        {"A 0 0 5 5\r\nB 100 0 5 5\r\n", vemo::RunHelmertTransform, "新坐标重合"},
        {"A 0 0 0 0\r\nB 100 0 1 1\r\nC 0 100 2 2\r\n", vemo::RunAffineTransform,
         "新坐标重合或位于一条直线上"},
    };
    for (const auto& c : cases) {
        // The fixture's fake serves all cases, so a message left from an earlier one could satisfy
        // the checks below.
        fake.messages.clear();
        PickText("bad.XYXY_I", c.text);
        EXPECT_FALSE(c.run(vemo::SilentProgress())) << c.text;
        EXPECT_TRUE(fake.HasMessage(c.message)) << c.text << fake.MessageLog();
        // The message must name the input file as well as the cause.
        EXPECT_TRUE(fake.HasMessage("bad.XYXY_I")) << fake.MessageLog();
        EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "bad.XYXY_O")) << c.text;
    }
}

TEST_F(PlaneTransformTest, LinesOfNeitherKindAreReportedAndLongNamesKept) {
    const std::string name(30, 'L');
    PickText("lines.XYXY_I",
             "A 0 0 10 0\r\nB 100 0 110 0\r\n\r\nC 0 100 10 100 9\r\nD 0 1x0 3 4\r\n" + name +
                 " 50 50\r\n");
    auto path = vemo::RunHelmertTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    // Both bad lines are gathered in a single message, and the fit still runs on what is left.
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_TRUE(fake.HasMessage("第4行, 第5行")) << fake.MessageLog();
    const ParsedReport report = ParseReport(ReadLines(*path));
    ASSERT_EQ(report.fitted.size(), 3u);
    EXPECT_EQ(report.fitted[2].name, name);
    // A and B both move by 10 in X without rotation or change of scale, so 50 becomes 60.
    EXPECT_NEAR(report.fitted[2].values[0], 60.0, kPrinted4);
}

TEST_F(PlaneTransformTest, ExampleGivesTheGoldenReport) {
    Pick("transform.XYXY_I");
    auto path = vemo::RunHelmertTransform(vemo::SilentProgress());
    ASSERT_TRUE(path);
    // Compared byte by byte, so spacing, line endings and number formats count as much as the
    // values.
    EXPECT_EQ(ReadBytes(*path), Fixture("transform.XYXY_O"));
}

}  // namespace
}  // namespace coordtest
