// The observation reduction against independently computed values: plane
// directions and distances of lines whose ellipsoidal azimuths and lengths
// come from GeographicLib (GeodSolve and TransverseMercatorProj, computed
// once), hand-computed deflection and centring corrections, and the checks
// that leave the record untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kSecond = kDeg / 3600.0;

// Station I and targets K1..K3 near 30.7°N, about 100 km east of the central
// meridian 111° on the Krasovsky ellipsoid (Y carries a constant of 500 km).
struct Site {
    const char* name;
    double x, y;     // projection plane, metres (y from the central meridian)
    double B, L;     // degrees
    double azimuth;  // geodesic azimuth from I, degrees
    double length;   // geodesic length from I, metres
};
const Site kSites[] = {
    {"I", 3400000, 100000, 30.715875083746891, 112.043945792364312, 0, 0},
    {"K1", 3408000, 104000, 30.787678038872979, 112.086507178290660, 27.098895948210579,
     8943.1245035264},
    {"K2", 3397000, 109000, 30.688031383868687, 112.137568480033650, 108.968002699323833,
     9485.5549519842},
    {"K3", 3392000, 97000, 30.643975197068531, 112.011879045020464, 201.08875781519086,
     8542.9816454059},
};

constexpr double kA = 6378245.0;
constexpr double kE2 = 1.0 - (1.0 - 1.0 / 298.3) * (1.0 - 1.0 / 298.3);

// Earth-centred position of a point at height h above the ellipsoid.
void Cartesian(double Bdeg, double Ldeg, double h, double xyz[3]) {
    const double B = Bdeg * kDeg, L = Ldeg * kDeg;
    const double N = kA / std::sqrt(1 - kE2 * std::sin(B) * std::sin(B));
    xyz[0] = (N + h) * std::cos(B) * std::cos(L);
    xyz[1] = (N + h) * std::cos(B) * std::sin(L);
    xyz[2] = (N * (1 - kE2) + h) * std::sin(B);
}

// Straight-line distance between two sites at height h.
double Chord(const Site& a, const Site& b, double h) {
    double p[3], q[3];
    Cartesian(a.B, a.L, h, p);
    Cartesian(b.B, b.L, h, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

double GridBearing(const Site& a, const Site& b) {
    const double t = std::atan2(b.y - a.y, b.x - a.x);
    return t < 0 ? t + 2 * M_PI : t;
}

class CorrectObservationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = vemo::AppSettings();
        s.m_dLongHalfAxis = kA;
        s.m_dShortHalfAxis = kA * (1.0 - 1.0 / 298.3);
        s.m_dCenterLongitude = 111.0;
        s.m_dXConstant = 0.0;
        s.m_dYConstant = 500.0;
        s.m_dProjectHeight = 0.0;
    }
    // Reduces the record with the files of network net in the test's folder.
    int Reduce(const std::string& net = "net") {
        return CorrectObservation(*m_progress, m_record, CNetworkFiles{m_dir, net});
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + name, std::ios::binary) << text;
    }

    // Station 0 observes every other point with a direction and a distance
    // (values filled by the test); the others are targets only.
    void MakeStar(const std::vector<std::string>& names) {
        CRead& r = m_record;
        r = CRead();
        r.m_nPoint = static_cast<int>(names.size());
        r.m_strNames = names;
        r.m_nFirstObs.assign(r.m_nPoint, -1);
        r.m_nLastObs.assign(r.m_nPoint, -2);
        for (int k = 1; k < r.m_nPoint; ++k)
            for (char type : {'L', 'S'}) {
                r.m_strTargets.push_back(names[k]);
                r.m_cObsType.push_back(type);
                r.m_nTarget.push_back(k);
                r.m_dObs.push_back(0.0);
                r.m_dSigma.push_back(type == 'L' ? 1.0 : 0.5);
            }
        r.m_nObs = static_cast<int>(r.m_dObs.size());
        r.m_nFirstObs[0] = 0;
        r.m_nLastObs[0] = r.m_nObs - 1;
    }
    // Observation index of the direction (0) or distance (1) to target k.
    static int Obs(int k, int distance) { return 2 * (k - 1) + distance; }

    // .xyh lines of the sites with the constant 500 km in Y.
    std::string SiteLines(double H) {
        std::string text;
        for (const Site& s : kSites)
            text += std::string(s.name) + " " + std::to_string(s.x) + ", " +
                    std::to_string(s.y + 500000.0) + " " + std::to_string(H) + "\n";
        return text;
    }

    vemo::FakePlatform m_platform;
    // Every step shown, so that the test sees each line and station pass.
    std::unique_ptr<vemo::Progress> m_progress =
        vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    ScopedDataFolder m_folder{"net"};  // restores the settings when the test ends
    const std::string m_dir = m_folder.Dir().string() + "/";
    CRead m_record;
};

TEST_F(CorrectObservationTest, LinesOnTheEllipsoidBecomePlaneLines) {
    for (double H : {0.0, 500.0}) {
        MakeStar({"I", "K1", "K2", "K3"});
        for (int k = 1; k <= 3; ++k) {
            // Directions: geodesic azimuths reduced to the first; distances:
            // the straight line between the marks at height H.
            m_record.m_dObs[Obs(k, 0)] = (kSites[k].azimuth - kSites[1].azimuth) * kDeg;
            m_record.m_dObs[Obs(k, 1)] = Chord(kSites[0], kSites[k], H);
        }
        WriteFile("net.xyh", SiteLines(H));
        ASSERT_EQ(Reduce(), 1) << m_platform.MessageLog();
        // A target 500 m above the ellipsoid is seen in another azimuth than
        // its foot: directions are compared for marks on the ellipsoid.
        for (int k = 2; k <= 3 && H == 0.0; ++k) {
            const double plane =
                GridBearing(kSites[0], kSites[k]) - GridBearing(kSites[0], kSites[1]);
            const double reduced = m_record.m_dObs[Obs(k, 0)] - m_record.m_dObs[Obs(1, 0)];
            EXPECT_NEAR(reduced, plane, 0.001 * kSecond) << "H " << H << " K" << k;
        }
        for (int k = 1; k <= 3; ++k) {
            const double D = std::hypot(kSites[k].x - kSites[0].x, kSites[k].y - kSites[0].y);
            // The scale factor takes the radius of the normal section in the
            // line's azimuth: within 1 ppm of the plane distance 100 km off
            // the central meridian.
            EXPECT_NEAR(m_record.m_dObs[Obs(k, 1)], D, 1e-6 * D) << "H " << H << " K" << k;
        }
    }
    EXPECT_TRUE(m_platform.progressTitles.end() != std::find(m_platform.progressTitles.begin(),
                                                             m_platform.progressTitles.end(),
                                                             "观测值概算 VEMO-PLORIN"));
    EXPECT_GE(m_platform.pumpCount, 2 * (4 + 4));  // one per .xyh line and one per point
}

TEST_F(CorrectObservationTest, ChordToArcOnTheCentralMeridian) {
    // Both ends on the central meridian: the plane distance is the meridian
    // arc, and the direction between them is not corrected.
    MakeStar({"A", "B"});
    const double arc = 3410000.0 - 3400000.0;
    // Chord of a 10 km arc: 2R sin(s / 2R) with the meridian radius M at 30.72°.
    const double B = 30.7200 * kDeg;
    const double W = std::sqrt(1 - kE2 * std::sin(B) * std::sin(B));
    const double M = kA * (1 - kE2) / (W * W * W);
    m_record.m_dObs[Obs(1, 1)] = 2 * M * std::sin(arc / (2 * M));
    m_record.m_dObs[Obs(1, 0)] = 0.25;
    WriteFile("net.xyh", "A 3400000 500000\nB 3410000 500000\n");
    ASSERT_EQ(Reduce(), 1) << m_platform.MessageLog();
    EXPECT_NEAR(m_record.m_dObs[Obs(1, 1)], arc, 1e-5);
    EXPECT_DOUBLE_EQ(m_record.m_dObs[Obs(1, 0)], 0.25);
}

TEST_F(CorrectObservationTest, DeflectionOfTheVerticalAlongTheMeridian) {
    // Target due north on the central meridian: A = 0, so only δ1 = η·Δh/D
    // is left: 10" · (120 + 1.5 - 20 - 1.5) m / 10 000 m = 0.1".
    MakeStar({"A", "B"});
    m_record.m_dObs[Obs(1, 0)] = 0.5;
    WriteFile("net.xyh", "A 3400000 500000 20 1.5 0 3 10\nB 3410000 500000 120 1.5\n");
    ASSERT_EQ(Reduce(), 1) << m_platform.MessageLog();
    EXPECT_NEAR(m_record.m_dObs[Obs(1, 0)] - 0.5, 0.1 * 4.848132257047972e-6, 1e-15);
}

TEST_F(CorrectObservationTest, TargetHeightCorrection) {
    // δ2 = ½ e² cos²B_k sin 2A ρ (H_k + s_k + ζ_k) / M_k: the difference
    // between target heights 0 and 1000 m, everything else equal.
    auto reduceWithTargetHeight = [&](double H) {
        MakeStar({"I", "K1"});
        WriteFile("net.xyh", "I 3400000 600000\nK1 3408000 604000 " + std::to_string(H) + "\n");
        EXPECT_EQ(Reduce(), 1) << m_platform.MessageLog();
        return m_record.m_dObs[Obs(1, 0)];
    };
    const double change = reduceWithTargetHeight(1000.0) - reduceWithTargetHeight(0.0);
    const double Bk = kSites[1].B * kDeg;
    const double W = std::sqrt(1 - kE2 * std::sin(Bk) * std::sin(Bk));
    const double Mk = kA * (1 - kE2) / (W * W * W);
    const double gamma = 0.5332720911333217 * kDeg;  // at I
    const double A = std::atan2(4000.0, 8000.0) + gamma;
    const double expected =
        0.5 * kE2 * std::cos(Bk) * std::cos(Bk) * std::sin(2 * A) * 206265.0 * 1000.0 / Mk;
    EXPECT_NEAR(change / 4.848132257047972e-6, expected, 1e-6);
}

TEST_F(CorrectObservationTest, FixedNegativeDistancesAndAzimuthsStay) {
    MakeStar({"I", "K1", "K2"});
    m_record.m_dSigma[Obs(1, 1)] = 0.01;  // a fixed side
    m_record.m_dObs[Obs(1, 1)] = 8943.0;
    m_record.m_dObs[Obs(2, 1)] = -1.0;
    m_record.m_cObsType[Obs(2, 0)] = 'A';
    m_record.m_dObs[Obs(2, 0)] = 1.9;
    WriteFile("net.xyh", "I 3400000 600000\nK1 3408000 604000\nK2 3397000 609000\n");
    ASSERT_EQ(Reduce(), 1) << m_platform.MessageLog();
    EXPECT_EQ(m_record.m_dObs[Obs(1, 1)], 8943.0);
    EXPECT_EQ(m_record.m_dObs[Obs(2, 1)], -1.0);
    EXPECT_EQ(m_record.m_dObs[Obs(2, 0)], 1.9);
}

TEST_F(CorrectObservationTest, Centring) {
    // P on the central meridian, reference R due east (α_PR = 90°), N due
    // north and Q due south, all 1000 m from P; P observes N, R and Q, and Q
    // observes P.
    // With θ = 30° and e = 10 cm: seen from P, N has φ = 270°.
    const double e =
        static_cast<double>(10.0f * 0.01f);  // centimetres to metres in single precision
    auto build = [&] {
        MakeStar({"P", "N", "R", "Q"});
        CRead& r = m_record;
        for (int j = 0; j < r.m_nObs; ++j) r.m_dObs[j] = r.m_cObsType[j] == 'S' ? 1000.0 : 0.3;
        // Q observes P: one direction, one distance.
        r.m_nFirstObs[3] = r.m_nObs;
        for (char type : {'L', 'S'}) {
            r.m_strTargets.push_back("P");
            r.m_cObsType.push_back(type);
            r.m_nTarget.push_back(0);
            r.m_dObs.push_back(type == 'S' ? 1000.0 : 0.3);
            r.m_dSigma.push_back(1.0);
        }
        r.m_nObs = static_cast<int>(r.m_dObs.size());
        r.m_nLastObs[3] = r.m_nObs - 1;
    };
    const std::string xyh =
        "P 3400000 500000\nN 3401000 500000\nR 3400000 501000\nQ 3399000 500000\n";
    WriteFile("net.xyh", xyh);
    build();
    ASSERT_EQ(Reduce(), 1);
    const CRead plain = m_record;

    struct Case {
        const char* ct;
        double dirN, distN, dirQ, distQ;  // expected centring of each observation
    };
    const double sin300 = -std::sqrt(3.0) / 2, cos300 = 0.5;
    const double sin120 = std::sqrt(3.0) / 2, cos120 = -0.5;  // Q seen from P: φ = 90°
    const Case cases[] = {
        {"P C 30.0000 10 R\n", std::asin(e * sin300 / 1000.0),
         std::sqrt(1000.0 * 1000.0 + e * e - 2 * e * 1000.0 * cos300) - 1000.0, 0, 0},
        {"P c 30.0000 10 R\n", std::asin(e * sin300 / 1000.0),
         std::sqrt(1000.0 * 1000.0 + e * e - 2 * e * 1000.0 * cos300) - 1000.0, 0, 0},
        {"P T 30.0000 10 R\n", 0, 0, std::asin(e * sin120 / 1000.0),
         std::sqrt(1000.0 * 1000.0 + e * e - 2 * e * 1000.0 * cos120) - 1000.0},
        {"P X 30.0000 10 R\n", 0, 0, 0, 0},
    };
    vemo::AppSettings().m_nAngleUnitType = 2;  // the centring angle stays D.MMSS
    for (const Case& c : cases) {
        WriteFile("net.ct", c.ct);
        build();
        ASSERT_EQ(Reduce(), 1) << c.ct << m_platform.MessageLog();
        const CRead& r = m_record;
        EXPECT_NEAR(r.m_dObs[Obs(1, 0)] - plain.m_dObs[Obs(1, 0)], c.dirN, 1e-12) << c.ct;
        EXPECT_NEAR(r.m_dObs[Obs(1, 1)] / plain.m_dObs[Obs(1, 1)], 1 + c.distN / 1000.0, 1e-12)
            << c.ct;
        EXPECT_NEAR(r.m_dObs[6] - plain.m_dObs[6], c.dirQ, 1e-12) << c.ct;
        EXPECT_NEAR(r.m_dObs[7] / plain.m_dObs[7], 1 + c.distQ / 1000.0, 1e-12) << c.ct;
    }
}

TEST_F(CorrectObservationTest, MissingXyhFile) {
    MakeStar({"I", "K1"});
    m_record.m_dObs[0] = 0.7;
    EXPECT_EQ(Reduce(), -1);
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text, "概算用文件:net.xyh不存在!");
    EXPECT_EQ(m_platform.messages[0].caption, "观测值概算 VEMO-PLORIN");
    EXPECT_EQ(m_platform.messages[0].icon, vemo::MsgIcon::Warning);
    EXPECT_EQ(m_record.m_dObs[0], 0.7);
}

TEST_F(CorrectObservationTest, BadInputLeavesTheRecordAlone) {
    const std::string good = "I 3400000 600000\nK1 3408000 604000\n";
    struct Case {
        const char* what;
        std::string xyh, ct, message;
    };
    const std::string format = "概算用文件格式错:参数不足!";
    const Case cases[] = {
        {"a point missing", "I 3400000 600000\n", "", format},
        {"a line too many", good + "K1 3408000 604000\n", "", format},
        {"a name twice, another missing", "I 3400000 600000\nI 3408000 604000\n", "", format},
        {"a name no point has", "I 3400000 600000\nk1 3408000 604000\n", "", format},
        {"no Y", "I 3400000 600000\nK1 3408000\n", "", format},
        {"X not a number", "I 3400000 600000\nK1 east 604000\n", "", format},
        {"centring of an unknown point", good, "Z C 30 10 K1\n", format},
        {"centring without its reference", good, "I C 30 10\n", format},
        {"centring referred to itself", good, "I C 30 10 I\n", format},
        {"coinciding station and target", "I 3400000 600000\nK1 3400000 600000\n", "",
         "概算用文件中点I与点K1的坐标相同!"},
        {"centring distance beyond the side", good, "I C 90 1000000 K1\n",
         "归心元素错:点I的偏心距大于它到点K1的距离!"},
    };
    for (const Case& c : cases) {
        MakeStar({"I", "K1"});
        m_record.m_dObs = {0.7, 8944.0};
        WriteFile("net.xyh", c.xyh);
        fs::remove(m_dir + "net.ct");
        if (!c.ct.empty()) WriteFile("net.ct", c.ct);
        m_platform.messages.clear();
        EXPECT_EQ(Reduce(), -1) << c.what;
        ASSERT_EQ(m_platform.messages.size(), 1u) << c.what;
        EXPECT_EQ(m_platform.messages[0].text, c.message) << c.what;
        EXPECT_EQ(m_record.m_dObs[0], 0.7) << c.what;
        EXPECT_EQ(m_record.m_dObs[1], 8944.0) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(CorrectObservationTest, ExampleNetworkAsReadFromItsFile) {
    // The example network sits a few kilometres from the equator on the
    // central meridian: every correction is tiny, none is missing.
    fs::copy_file(std::string(VEMO_EXAMPLES) + "/plane.IN2", m_dir + "plane.IN2");
    ASSERT_TRUE(m_record.SelectDataFile((m_dir + "plane.IN2").c_str()));
    ASSERT_EQ(m_record.ReadData(), 1) << m_platform.MessageLog();
    vemo::AppSettings().m_dYConstant = 0.0;
    std::ifstream truth(std::string(VEMO_EXAMPLES) + "/plane.truth");
    std::string xyh, name, x, y;
    // The layout the pre-computation command writes: name right-aligned.
    while (truth >> name >> x >> y)
        xyh += std::string(20 - name.size(), ' ') + name + "   " + x + "   " + y + "\n";
    WriteFile("plane.xyh", xyh);
    const std::vector<double> before = m_record.m_dObs;
    ASSERT_EQ(Reduce("plane"), 1) << m_platform.MessageLog();
    for (int j = 0; j < m_record.m_nObs; ++j) {
        const double change = m_record.m_dObs[j] - before[j];
        if (m_record.m_cObsType[j] == 'S')
            EXPECT_LT(std::fabs(change), 1e-6 * before[j]) << j;
        else
            EXPECT_LT(std::fabs(change), 0.01 * kSecond) << j;
    }
}

}  // namespace
