// Misclosures and tolerances against values worked out by hand from the
// textbook formulas: loop angle sums (n-2)*180 and (n+2)*180, the loop limit
// 2*sqrt(2)*m*sqrt(n), an azimuth carried across north, levelling limits of
// k*sqrt(L) millimetres with the whole-millimetre strict test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/FakePlatform.h"
#include "tests/tools/ToolsTestSupport.h"
#include "vemowin/tools/closure/ClosureCommands.h"
#include "vemowin/tools/closure/LevelClosure.h"
#include "vemowin/tools/closure/PlaneClosure.h"

namespace {

using toolstest::ReadText;

// A 100 m square K1(1000,1000) P3(1000,1100) P1(1100,1100) P2(1100,1000)
// (X north, Y east), held by K1 and K9(1000,900) west of it; every interior
// angle is 90 degrees but the one at K1 from P2 to P3, given as `k1Angle`
// (d.mmss).
std::string SquareIn2(const std::string& k1Angle) {
    return "1.0 2 2 1\n"
           "K1 1000.000 1000.000\n"
           "K9 1000.000 900.000\n"
           "\n"
           "K1\nP2 L 0.00000\nP3 L " +
           k1Angle +
           "\nK9 L 270.00000\nP2 S 100.0000\nP3 S 100.0000\n"
           "P3\nK1 L 0.00000\nP1 L 90.00000\nP1 S 100.0000\n"
           "P1\nP3 L 0.00000\nP2 L 90.00000\nP2 S 100.0000\n"
           "P2\nP1 L 0.00000\nK1 L 90.00000\n";
}

double ValueAfter(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    if (at == std::string::npos) return NAN;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::string PlaneReport(const std::string& in2, const std::string& cli) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    std::string path = folder.Write("net.IN2", in2);
    folder.Write("net.cli", cli);  // kept: No is the default answer
    fake.dialogPaths.push_back(path);
    auto report = RunPlaneClosure(vemo::SilentProgress());
    if (!report) return "<failed> " + fake.MessageLog();
    return ReadText(*report);
}

TEST(ClosureFormula, SquareLoopAngleMisclosureLimitAndRelativePrecision) {
    struct Case {
        const char* k1Angle;
        const char* route;
        double angleSeconds;  // (n-2)*180 or (n+2)*180 minus the sum of angles
        const char* grade;
        // The sides are carried from the first point with the angles at the
        // 2nd to last points: an error e at any of them swings the rest of
        // the loop about that point, a gap of 2 * 100 m * sin(e/2); the angle
        // at the first point is not used, and the sides close exactly.
        double gapArcSeconds;
    };
    const Case cases[] = {
        // interior angles summing to 360 deg 00'10"
        {"90.00100", "1,DBX\nK1\nP3\nP1\nP2\n", -10.0, "超限!!!", 0.0},
        // the other way round the exterior angles sum to 1080 deg - 10"
        {"90.00100", "1,DBX\nP3\nK1\nP2\nP1\n", 10.0, "超限!!!", 10.0},
        // 2" against a limit of 5.657": below t/2 = 2.83", above t/3 = 1.89"
        {"90.00020", "1,DBX\nP3\nP1\nP2\nK1\n", -2.0, "好!!", 2.0},
        {"90.00000", "1,DBX\nK1\nP3\nP1\nP2\n", 0.0, "非常好!!!", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.k1Angle) + " " + c.route);
        std::string clo = PlaneReport(SquareIn2(c.k1Angle), c.route);
        EXPECT_NEAR(ValueAfter(clo, "角度闭合差:"), c.angleSeconds, 0.051) << clo;
        // t = 2 * sqrt(2) * 1" * sqrt(4) = 5.657"
        EXPECT_NEAR(ValueAfter(clo, "限差:"), 2.0 * std::sqrt(2.0) * 2.0, 0.051) << clo;
        EXPECT_NE(clo.find(c.grade), std::string::npos) << clo;
        EXPECT_NEAR(ValueAfter(clo, "总长度:"), 0.4, 1e-9) << clo;
        if (c.gapArcSeconds == 0.0) {
            EXPECT_NEAR(ValueAfter(clo, "边长闭合差:"), 0.0, 0.00005) << clo;
            EXPECT_NE(clo.find("相对精度:    < 1 : 1000000\n"), std::string::npos) << clo;
        } else {
            double e = c.gapArcSeconds * M_PI / (180.0 * 3600.0);
            double gap = 2.0 * 100.0 * std::sin(e / 2.0);
            EXPECT_NEAR(ValueAfter(clo, "边长闭合差:"), gap, 0.00005) << clo;
            EXPECT_NEAR(ValueAfter(clo, "相对精度:    1 :"), std::floor(400.0 / gap), 1.0) << clo;
        }
    }
}

// K0(900,1000) K1(1000,1000) P1(1100,1000) K2(1200,1000) K3(1300,999.9): the
// closing side K2->K3 has azimuth 360 deg - atan(0.1/100) = 359 deg 56'33.735",
// just west of north, while the angles carry the azimuth to 0 deg 00'05".
TEST(ClosureFormula, TraverseClosingAcrossNorth) {
    std::string in2 =
        "1.0 2 2 1\n"
        "K0 900.000 1000.000\n"
        "K1 1000.000 1000.000\n"
        "K2 1200.000 1000.000\n"
        "K3 1300.000 999.900\n"
        "\n"
        "K1\nK0 L 0.00000\nP1 L 180.00000\nP1 S 100.0000\n"
        "P1\nK1 L 0.00000\nK2 L 180.00000\nK2 S 100.0000\n"
        "K2\nP1 L 0.00000\nK3 L 180.00050\n";
    std::string clo = PlaneReport(in2, "1,DX\nK0\nK1\nP1\nK2\nK3\n");
    double known = 360.0 * 3600.0 - std::atan2(0.1, 100.0) * 180.0 * 3600.0 / M_PI;
    double f = known - (360.0 * 3600.0 + 5.0);                     // known minus computed, seconds
    EXPECT_NEAR(ValueAfter(clo, "角度闭合差:"), f, 0.051) << clo;  // -211.3"
    // The misclosure spread over the 3 angles turns the sides by v and 2v.
    double v = f / 3.0 * M_PI / (180.0 * 3600.0);
    double sx = 100.0 * std::cos(v) + 100.0 * std::cos(2 * v);
    double sy = 100.0 * std::sin(v) + 100.0 * std::sin(2 * v);
    EXPECT_NEAR(ValueAfter(clo, "X坐标闭合差:"), 200.0 - sx, 0.00006) << clo;
    EXPECT_NEAR(ValueAfter(clo, "Y坐标闭合差:"), 0.0 - sy, 0.00006) << clo;
}

TEST(ClosureFormula, LevelLoopLimitsAndTheWholeMillimetreTest) {
    struct Case {
        int grade;
        double km;
        double limitMm;
    };
    const Case limits[] = {
        {1, 4.0, 4.0},   {2, 4.0, 8.0}, {3, 4.0, 24.0}, {4, 4.0, 40.0},
        {0, 2.25, 30.0}, {1, 0.0, 0.0}, {3, 0.25, 6.0},
    };
    for (const Case& c : limits)
        EXPECT_NEAR(LevelLoopLimit(c.grade, c.km), c.limitMm, 1e-12)
            << "grade " << c.grade << " L " << c.km;

    struct Within {
        double metres;
        double limitMm;
        bool within;
    };
    const Within tests[] = {
        {0.0079, 8.0, true},                          // 7.9 mm is cut to 7 mm
        {0.0080, 8.0, false},                         // 8 mm is not strictly below 8 mm
        {-0.0089, 8.0, false},                        // |-8.9| cut to 8
        {-0.0071, 8.0, true},  {0.0000, 0.0, false},  // a zero-length loop has no room at all
        {0.0241, 24.5, true},                         // 24 < 24.5
        {0.0250, 24.5, false},
    };
    for (const Within& t : tests)
        EXPECT_EQ(LevelLoopWithinLimit(t.metres, t.limitMm), t.within)
            << t.metres << " m against " << t.limitMm << " mm";
}

TEST(ClosureFormula, PlaneLoopGradeBoundaries) {
    // Bands of t/6, t/3, t/2 and t, each bound belonging to the band above.
    struct Case {
        double w;
        const char* grade;
    };
    const double t = 12.0;
    const Case cases[] = {
        {0.0, "非常好!!!"}, {-1.99, "非常好!!!"}, {2.0, "很好!!!"}, {-3.99, "很好!!!"},
        {4.0, "好!!"},      {5.99, "好!!"},       {-6.0, "通过!!"}, {11.99, "通过!!"},
        {12.0, "超限!!!"},  {-30.0, "超限!!!"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PlaneLoopGrade(c.w, t), c.grade) << c.w;
}

// The reports of two small networks, written out by hand from the report
// layouts and the values worked out above.
TEST(ClosureFormula, GoldenReports) {
    // The square walked P3 K1 P2 P1 with +10" at K1: +10.0", t = 5.657",
    // gap 2 * 100 m * sin(5") = 0.004848 m, 400 m / gap = 82505.9.
    std::string clo = PlaneReport(SquareIn2("90.00100"), "1,DBX\nP3\nK1\nP2\nP1\n");
    EXPECT_EQ(clo,
              "                   平面闭合差计算结果\n"
              "\n"
              "闭合环号:1\n"
              "线路点名:      P3        K1        P2        P1  \n"
              "\n"
              "角度闭合差:     10.0         (Sec)        超限!!! \n"
              "限差:           5.7          (Sec)\n"
              "边长闭合差:     0.0048       (M)\n"
              "总长度:        0.4000       (KM)\n"
              "相对精度:    1 : 82505\n"
              "\n"
              "===============================================\n"
              "\n"
              "\n"
              "\n");

    // A(100) and B(110) known; the line A P1 P2 B sums to 10.003 m over 4 km
    // (+3 mm); the loop A P1 P2 sums to +4 mm over 3 km, inside 20 * sqrt(3) =
    // 34.6 mm, so the accuracy is sqrt(4² / 3 / 1) = 2.31 mm per root km.
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    std::string in1 = folder.Write("net.IN1",
                                   "A 100.000\nB 110.000\n"
                                   "A P1 2.0040 1.0\nP1 P2 3.0000 1.0\n"
                                   "P2 B 4.9990 2.0\nP2 A -5.0000 1.0\n");
    folder.Write("net.gci", "1,DX\nA\nP1\nP2\nB\n2,DBX\nA\nP1\nP2\n");
    fake.dialogPaths.push_back(in1);
    fake.answers.push_back(vemo::MsgAnswer::No);  // keep the route file
    auto report = RunLevelClosure(vemo::SilentProgress());
    ASSERT_TRUE(report) << fake.MessageLog();
    EXPECT_EQ(ReadText(*report),
              "                 高差闭合差计算结果\n"
              "\n"
              "线路号:1\n"
              "线路点号:       A        P1        P2         B  \n"
              "\n"
              "高差闭合差:       3.0000       (MM)\n"
              "总长度:                 4.0000       (KM)\n"
              "\n"
              "闭合环号:2\n"
              "线路点号:       A        P1        P2  \n"
              "高差闭合差:\t\t         4.00(MM)\n"
              "总长度:\t\t\t       3.0000(KM)\n"
              "\n"
              "                 由闭合差计算的观测值精度\n"
              "每公里高程测量的高差中误差:    2.31         (MM/KM)\n"
              "多边形个数:          1\n"
              "\n");
}

}  // namespace
