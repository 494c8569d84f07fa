#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "tests/data/PlaneFiles.h"
#include "vemowin/data/Read.h"

namespace {

using planetest::ReadPlaneText;
using planetest::ScopedUnits;

constexpr double kRho = 206264.80624709636;  // arc seconds per radian
constexpr double kPi = 3.14159265358979323846;

double Deg(double degrees) {
    return degrees * kPi / 180.0;
}

// Two groups, two known points, three stations (one known), targets met only
// as targets, and every way a line can set its group and sigma.
const char* const kNetwork =
    "1.5 2 2 1\n"             // 1
    "10 3 5 2\n"              // 2
    "K1 1000.000 2000.000\n"  // 3
    "K2 1500.000 2500.000\n"  // 4
    "\n"                      // 5
    "K1\n"                    // 6
    "K2 L 0.0000\n"           // 7  obs 0
    "P1 L 45.3015\n"          // 8  obs 1
    "P1 S 707.1068\n"         // 9  obs 2
    "P2 A 0\n"                // 10 obs 3
    "p1\n"                    // 11
    "K1 L 350.0000\n"         // 12 obs 4
    "P2 L 10.0000 2\n"        // 13 obs 5
    "P2 S 1000.0 1 3 2\n"     // 14 obs 6
    "P3 S 1000 0\n"           // 15 obs 7
    "P4 L 20.0 1 7\n"         // 16 obs 8
    "P3 l 30.0 1 8 9\n"       // 17 obs 9
    "P2 2\n"                  // 18
    "k2 L 0\n"                // 19 obs 10
    "P4 A 90.0 0\n"           // 20 obs 11
    "P5 s 500\n";             // 21 obs 12

TEST(ReadPlane, CountsNamesAndRuns) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    CRead r;
    ASSERT_EQ(ReadPlaneText(r, kNetwork), 1) << fake.MessageLog();
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
    EXPECT_EQ(r.m_nGroup, 2);
    EXPECT_EQ(r.m_nKnown, 2);
    EXPECT_EQ(r.m_nPoint, 7);
    EXPECT_EQ(r.m_nObs, 13);
    EXPECT_EQ(r.m_strKnownNames, (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(r.m_strNames, (std::vector<std::string>{"K1", "K2", "P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(r.m_nFirstObs, (std::vector<int>{0, -1, 4, 10, -1, -1, -1}));
    EXPECT_EQ(r.m_nLastObs, (std::vector<int>{3, -2, 9, 12, -2, -2, -2}));
    EXPECT_EQ(r.m_nTarget, (std::vector<int>{1, 2, 2, 3, 0, 3, 3, 4, 5, 4, 1, 5, 6}));
    EXPECT_EQ(std::string(r.m_cObsType.begin(), r.m_cObsType.end()), "LLSALLSSLLLAS");
    EXPECT_DOUBLE_EQ(r.m_dKnownX[1], 1500.0);
    EXPECT_DOUBLE_EQ(r.m_dKnownY[1], 2500.0);
    // Points met only as targets start at 1.0, 1.0.
    for (int p = 4; p < 7; ++p) {
        EXPECT_EQ(r.m_dX[p], 1.0);
        EXPECT_EQ(r.m_dY[p], 1.0);
    }
    EXPECT_EQ(r.m_nDistWeightType, 1);
}

TEST(ReadPlane, AnglesInRadiansReducedToEachStationsFirstDirection) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    CRead r;
    ASSERT_EQ(ReadPlaneText(r, kNetwork), 1) << fake.MessageLog();
    const double expected[] = {
        0.0,
        Deg(45 + 30 / 60.0 + 15 / 3600.0),
        707.1068,
        0.01 / kRho,  // an azimuth of 0 is taken as 0.0000001 D.MMSS = 0.01"
        0.0,
        Deg(10 - 350.0),  // not brought into 0..2π
        1000.0,
        1000.0,
        Deg(20 - 350.0),
        Deg(30 - 350.0),
        0.0,
        kPi / 2,
        500.0,
    };
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(r.m_dObs[k], expected[k], 1e-12) << k;
}

TEST(ReadPlane, GroupsAndSigmasByTheValuesOnEachLine) {
    vemo::FakePlatform fake;
    for (int weight : {0, 1}) {
        ScopedUnits units(1, weight);
        CRead r;
        ASSERT_EQ(ReadPlaneText(r, kNetwork), 1) << fake.MessageLog();
        // Distance sigma in cm: linear (A + B·S/1000)/10, or √(A² + B²S²/10⁶)/10.
        auto dist = [&](double a, double b, double s) {
            return weight == 0 ? (a + b * s / 1000) / 10
                               : std::sqrt(a * a + b * b * s * s / 1e6) / 10;
        };
        const struct {
            int group;
            double sigma;
        } expected[] = {
            {1, 1.5}, {1, 1.5}, {1, dist(2, 2, 707.1068)}, {1, 1.5},  // K1 (default group 1)
            {1, 1.5}, {2, 10},  {1, dist(3, 2, 1000)},     {0, 0},    // P1
            {0, 7},   {0, 8},                                         // own sigma, b ignored
            {2, 10},  {0, 0},   {2, dist(3, 5, 500)},                 // P2 (default group 2)
        };
        for (int k = 0; k < 13; ++k) {
            EXPECT_EQ(r.m_nObsGroup[k], expected[k].group) << weight << ": " << k;
            EXPECT_NEAR(r.m_dSigma[k], expected[k].sigma, 1e-6) << weight << ": " << k;
        }
    }
}

TEST(ReadPlane, DistanceSigmaWorkedValues) {
    vemo::FakePlatform fake;
    const std::string text =
        "1 2 2 1\nK1 0 0\nK2 0 1000\nP1\nK1 S 1000\nK2 S 1000 1 3 2\nK1 S 1000 0\nP2 0\nK1 S 5\n";
    struct {
        int weight;
        double group1, sixValues;
    } cases[] = {{0, 0.4, 0.5}, {1, std::sqrt(8.0) * 0.1, std::sqrt(13.0) * 0.1}};
    for (const auto& c : cases) {
        ScopedUnits units(1, c.weight);
        CRead r;
        ASSERT_EQ(ReadPlaneText(r, text), 1) << fake.MessageLog();
        EXPECT_NEAR(r.m_dSigma[0], c.group1, 1e-9);
        EXPECT_NEAR(r.m_dSigma[1], c.sixValues, 1e-9);
        EXPECT_EQ(r.m_nObsGroup[1], 1);
        EXPECT_EQ(r.m_dSigma[2], 0.0);  // group 0: no a-priori error
        EXPECT_EQ(r.m_nObsGroup[2], 0);
        EXPECT_EQ(r.m_dSigma[3], 0.0);  // default group 0 of the station, too
        EXPECT_EQ(r.m_nObsGroup[3], 0);
    }
}

TEST(ReadPlane, GonUnit) {
    vemo::FakePlatform fake;
    ScopedUnits units(2, 1);
    CRead r;
    const std::string text =
        "10 2 2 1\nK1 0 0\nP1\nK1 L 50.0\nP2 L 150.5\nP3 L 20.0 1 10\nP2 A 0\nP3 A 300\n";
    ASSERT_EQ(ReadPlaneText(r, text), 1) << fake.MessageLog();
    EXPECT_NEAR(r.m_fDirSigma[0], 3.24, 1e-6);  // centesimal to arc seconds
    EXPECT_NEAR(r.m_dSigma[0], 3.24, 1e-6);
    EXPECT_NEAR(r.m_dSigma[2], 10.0, 1e-12);  // own sigma stays as written
    EXPECT_NEAR(r.m_dObs[0], 0.0, 1e-15);
    EXPECT_NEAR(r.m_dObs[1], 100.5 * kPi / 200, 1e-12);
    EXPECT_NEAR(r.m_dObs[2], -30.0 * kPi / 200, 1e-12);
    EXPECT_NEAR(r.m_dObs[3], 1e-6 * kPi / 200, 1e-15);
    EXPECT_NEAR(r.m_dObs[4], 1.5 * kPi, 1e-12);
}

TEST(ReadPlane, StationLineFollowedByStationLineOwnsNothing) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    CRead r;
    const std::string text = "1 2 2 1\nK1 0 0\nK2 0 100\nP1\nP2\nK1 L 0\nK2 L 10\nP3\nP4\nK1 L 0\n";
    ASSERT_EQ(ReadPlaneText(r, text), 1) << fake.MessageLog();
    EXPECT_EQ(r.m_strNames, (std::vector<std::string>{"K1", "K2", "P1", "P2", "P3", "P4"}));
    EXPECT_EQ(r.m_nFirstObs, (std::vector<int>{-1, -1, -1, 0, -1, 2}));
    EXPECT_EQ(r.m_nLastObs, (std::vector<int>{-2, -2, -2, 1, -2, 2}));
}

TEST(ReadPlane, HeaderEdgeCases) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    {
        // A second line of three values begins the known points: its first
        // number is a point name.
        CRead r;
        ASSERT_EQ(ReadPlaneText(r, "1 2 3\n4 5 6\nK1 0 0\nP1\nK1 L 0\n"), 1) << fake.MessageLog();
        EXPECT_EQ(r.m_nGroup, 1);
        EXPECT_EQ(r.m_strKnownNames, (std::vector<std::string>{"4", "K1"}));
        EXPECT_DOUBLE_EQ(r.m_dKnownX[0], 5.0);
    }
    {
        // Four values are read anywhere in the section, blank line or not.
        CRead r;
        ASSERT_EQ(ReadPlaneText(r, "\n1 2 3 1\n\n4 5 6 2\nK1 0 0\nP1\nK1 L 0\n"), 1)
            << fake.MessageLog();
        EXPECT_EQ(r.m_nGroup, 2);
        EXPECT_FLOAT_EQ(r.m_fDistB[1], 6.0f);
    }
    {
        // Commas, full-width commas and CR LF line ends; words after Y ignored
        // once the known points have begun.
        CRead r;
        ASSERT_EQ(ReadPlaneText(r, "1,2,2,1\r\nK0,5,5\r\nK1，0，0 extra\r\nP1\r\nk1,L,0\r\n"), 1)
            << fake.MessageLog();
        EXPECT_EQ(r.m_strKnownNames, (std::vector<std::string>{"K0", "K1"}));
        EXPECT_EQ(r.m_nTarget[0], 1);  // a target written k1 is the known point K1
    }
}

TEST(ReadPlane, RereadRefillsFromScratch) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    CRead r;
    ASSERT_EQ(ReadPlaneText(r, kNetwork), 1);
    ASSERT_EQ(ReadPlaneText(r, "1 2 2 1\nK1 0 0\nP1\nK1 L 0\n"), 1) << fake.MessageLog();
    EXPECT_EQ(r.m_nGroup, 1);
    EXPECT_EQ(r.m_nPoint, 2);
    EXPECT_EQ(r.m_nObs, 1);
    EXPECT_EQ(r.m_strNames.size(), 2u);
    EXPECT_EQ(r.m_dObs.size(), 1u);
}

// Chinese names in GB18030 with CR LF and in UTF-8 with LF; commas and
// full-width commas; names upper-cased in ASCII only.
TEST(ReadPlane, ChineseNamesInEitherEncoding) {
    for (const char* file : {"chinese_gb18030.IN2", "chinese_utf8.IN2"}) {
        vemo::FakePlatform fake;
        ScopedUnits units(1, 1);
        CRead r;
        r.m_strPath = std::string(VEMO_FIXTURES) + "/" + file;
        ASSERT_EQ(r.ReadData(), 1) << file << "\n" << fake.MessageLog();
        EXPECT_EQ(r.m_strNames, (std::vector<std::string>{"K北山", "南塔", "三号点"})) << file;
        EXPECT_EQ(r.m_nTarget, (std::vector<int>{1, 2, 2, 0, 2})) << file;
        EXPECT_EQ(r.m_nFirstObs, (std::vector<int>{0, 3, -1})) << file;
        EXPECT_NEAR(r.m_dObs[1], kPi / 3, 1e-12);
        EXPECT_NEAR(r.m_dObs[4], Deg(300), 1e-12);
        EXPECT_NEAR(r.m_dSigma[2], std::sqrt(8.0) * 0.1, 1e-9);
        EXPECT_DOUBLE_EQ(r.m_dKnownY[1], 2000.0);
    }
}

TEST(ReadPlane, OrderingReadKeepsValuesAsWritten) {
    vemo::FakePlatform fake;
    ScopedUnits units(1, 1);
    std::string path = leveltest::NewFolder("ordering") + "net.IN2";
    // The ordering's read checks no repeated station and derives no sigma.
    leveltest::WriteFile(
        path, "1 2 2 1\nK1 0 0\nP1\nK1 L 0\nK1 A 0 1 4 5\nP2 S 10 1 3 2\nP1\nP2 L 1 1 6\n");
    CRead r;
    ASSERT_TRUE(r.m_file.Open(path));
    ASSERT_EQ(r.ReadHeader(), 1);
    ASSERT_EQ(r.ReadObservationsNoCheck(), 1) << fake.MessageLog();
    ASSERT_EQ(r.ResolveTargets(), 1);
    EXPECT_EQ(r.m_nObs, 4);
    // g only for n = 4 and distances; the first line and its station named none
    EXPECT_EQ(r.m_nObsGroup, (std::vector<int>{kNoGroupGiven, 0, 1, 0}));
    EXPECT_EQ(r.m_fObsA, (std::vector<float>{-9999, 4, 3, 6}));
    EXPECT_EQ(r.m_fObsB, (std::vector<float>{-9999, -9999, 2, -9999}));
    EXPECT_EQ(r.m_dObs[1], 0.0);  // azimuth 0 kept
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST(SelectPlaneFile, DialogSetsDataSetAndRemembersFolder) {
    std::string dir = leveltest::NewFolder("select");
    vemo::FakePlatform fake;
    CRead r;
    strDataPath = "/before/";
    EXPECT_EQ(r.SelectDataFile(nullptr), 0);  // cancelled
    EXPECT_EQ(strDataPath, "/before/");

    fake.dialogPaths = {dir + "网络.in2"};
    ASSERT_EQ(r.SelectDataFile(""), 1);
    EXPECT_EQ(r.m_strPath, dir + "网络.in2");
    EXPECT_EQ(strDataPath, dir);
    EXPECT_EQ(strNetName, "网络");
    EXPECT_EQ(vemo::AppProfile().GetProfileString("Adjust Option", "Recent Data Path", ""), dir);
    ASSERT_EQ(fake.dialogTitles.size(), 2u);
    EXPECT_EQ(fake.dialogTitles[1], "输入平面观测文件 VEMO-PLORIN");
    ASSERT_EQ(fake.dialogFilters[1].size(), 2u);
    EXPECT_EQ(fake.dialogFilters[1][0].description, "平面观测文件(*.IN2)");
    EXPECT_EQ(fake.dialogFilters[1][0].pattern, "*.IN2");
    EXPECT_EQ(fake.dialogFilters[1][1].description, "所有文件(*.*)");
    EXPECT_EQ(fake.dialogFilters[1][1].pattern, "*.*");

    // A given path needs no dialog; a relative one is made absolute.
    ASSERT_EQ(r.SelectDataFile("sub/ordered.IN2"), 1);
    EXPECT_EQ(fake.dialogTitles.size(), 2u);
    EXPECT_EQ(strDataPath, vemo::CurrentFolder() + "sub/");
    EXPECT_EQ(strNetName, "ordered");
}

}  // namespace
