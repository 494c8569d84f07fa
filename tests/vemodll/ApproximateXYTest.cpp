// Approximate coordinates of exact synthetic networks, the return values, the
// question and the list of unplaced points, and the user's files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ExactNetwork.h"
#include "tests/vemodll/ExactNetworkGrid.h"
#include "vemodll/VemoDll.h"

using vemo::MsgAnswer;
using vemo::test::ExactNetwork;
namespace fs = std::filesystem;

namespace {

class ApproximateXYTest : public ::testing::Test {
protected:
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + name, std::ios::binary) << text;
    }

    int Run(const ExactNetwork& net) {
        net.Fill(m_record);
        SetPathAndReaddataObject(m_dir, "net", &m_record);
        return CalculateApproximateXY(m_useDistanceIntersect);
    }

    // Every point except those listed reproduces the truth.
    void ExpectTrueCoordinates(const ExactNetwork& net, const std::string& context) {
        ASSERT_GE(m_record.m_dX.size(), static_cast<size_t>(net.PointCount()));
        for (int i = 0; i < net.PointCount(); ++i) {
            EXPECT_NEAR(m_record.m_dX[i], net.X(i), 1e-6) << context << ": X of " << net.Name(i);
            EXPECT_NEAR(m_record.m_dY[i], net.Y(i), 1e-6) << context << ": Y of " << net.Name(i);
        }
    }

    vemo::FakePlatform m_platform;
    ScopedDataFolder m_folder{"net"};  // restores the settings when the test ends
    const std::string m_dir = strDataPath;
    CRead m_record;
    bool m_useDistanceIntersect = true;
};

// Known A and B, unknown P on the left of A → B; C a third known point.
struct Triangle {
    ExactNetwork net;
    int a, b, p;
    Triangle() {
        a = net.Add("A", 1000, 2000, true);
        b = net.Add("B", 1300, 2900, true);
        p = net.Add("P", 1800, 2300);
    }
};

using L = ExactNetwork::Observation;

// Known A and B; P and Q reached from A only, as a local group (its first
// side A–P measured or assumed) that links back to B through P and Q.
ExactNetwork LinkedGroup(bool measuredFirstSide, bool linkToB = true) {
    ExactNetwork net;
    const int a = net.Add("A", 1000, 2000, true);
    const int b = net.Add("B", 1300, 2900, true);
    const int p = net.Add("P", 400, 2600);
    const int q = net.Add("Q", 700, 3300);
    if (measuredFirstSide)
        net.Station(a, {{p, 'L'}, {p, 'S'}, {q, 'L'}});
    else
        net.Station(a, {{p, 'L'}, {q, 'L'}});
    if (!linkToB) {
        net.Station(p, {{a, 'L'}, {q, 'L'}});
        return net;
    }
    net.Station(p, {{a, 'L'}, {q, 'L'}, {b, 'L'}});
    net.Station(q, {{a, 'L'}, {p, 'L'}, {b, 'L'}});
    return net;
}

struct ExactCase {
    const char* name;
    std::function<ExactNetwork()> build;
};

// Observations per station: the station's index and what it observes.
using Stations = std::vector<std::pair<int, std::vector<L>>>;

// The triangle A (0), B (1), P (2) with the given stations.
std::function<ExactNetwork()> OnTriangle(Stations stations) {
    return [stations] {
        Triangle t;
        for (const auto& [station, obs] : stations) t.net.Station(station, obs);
        return t.net;
    };
}

// The same with P at (2100, 2200), farther from A and from B than they are
// from each other: a ray from either meets a circle about the other once
// ahead of it.
std::function<ExactNetwork()> OnWideTriangle(Stations stations) {
    return [stations] {
        ExactNetwork net;
        net.Add("A", 1000, 2000, true);
        net.Add("B", 1300, 2900, true);
        net.Add("P", 2100, 2200);
        for (const auto& [station, obs] : stations) net.Station(station, obs);
        return net;
    };
}

// Known A (0), B (1), C (2) about the unknown P (3), with the given stations.
std::function<ExactNetwork()> AboutThreeKnown(Stations stations) {
    return [stations] {
        ExactNetwork net;
        net.Add("A", 1000, 2000, true);
        net.Add("B", 1300, 2900, true);
        net.Add("C", 2500, 2600, true);
        net.Add("P", 1800, 2300);
        for (const auto& [station, obs] : stations) net.Station(station, obs);
        return net;
    };
}

constexpr int kA = 0, kB = 1, kP = 2;

const ExactCase kExactCases[] = {
    {"forward intersection (two angles)",
     OnTriangle({{kA, {{kB, 'L'}, {kP, 'L'}}}, {kB, {{kA, 'L'}, {kP, 'L'}}}})},
    {"forward intersection (three angles)", OnTriangle({{kA, {{kB, 'L'}, {kP, 'L'}}},
                                                        {kB, {{kA, 'L'}, {kP, 'L'}}},
                                                        {kP, {{kA, 'L'}, {kB, 'L'}}}})},
    {"polar point", OnTriangle({{kA, {{kB, 'L'}, {kP, 'L'}, {kP, 'S'}}}})},
    {"angle at the far end and the opposite side",
     OnWideTriangle({{kA, {{kB, 'L'}, {kP, 'S'}}}, {kB, {{kA, 'L'}, {kP, 'L'}}}})},
    {"angle at the station and the opposite side",
     OnWideTriangle({{kA, {{kB, 'L'}, {kP, 'L'}}}, {kB, {{kA, 'L'}, {kP, 'S'}}}})},
    {"angle at the new point and one side",
     OnTriangle({{kA, {{kB, 'L'}, {kP, 'S'}}}, {kP, {{kB, 'L'}, {kA, 'L'}}}})},
    {"azimuth of the new point and a distance",
     OnTriangle({{kA, {{kB, 'L'}, {kP, 'S'}}}, {kP, {{kA, 'A'}}}})},
    {"azimuth and distance from a known point", OnTriangle({{kA, {{kP, 'A'}, {kP, 'S'}}}})},
    {"two distances, the side told by a direction of a third known point",
     AboutThreeKnown({{0, {{1, 'L'}, {3, 'S'}}}, {1, {{3, 'S'}}}, {2, {{0, 'L'}, {3, 'L'}}}})},
    {"two directions and a distance to the first",
     OnTriangle({{kP, {{kA, 'L'}, {kA, 'S'}, {kB, 'L'}}}})},
    {"two directions and a distance to the second",
     OnTriangle({{kP, {{kA, 'L'}, {kB, 'L'}, {kB, 'S'}}}})},
    {"resection", AboutThreeKnown({{3, {{0, 'L'}, {1, 'L'}, {2, 'L'}}}})},
    {"three distances measured to the point",
     AboutThreeKnown({{0, {{3, 'S'}}}, {1, {{3, 'S'}}}, {2, {{3, 'S'}}}})},
    {"local group with a measured first side, linked back", [] { return LinkedGroup(true); }},
    {"local group of assumed scale, rescaled by its link", [] { return LinkedGroup(false); }},
    {"one known point, assumed scale fixed by a distance, turned by an azimuth",
     [] {
         ExactNetwork net;
         const int k = net.Add("K", 5000, 7000, true);
         const int p1 = net.Add("P1", 5600, 7300);
         const int p2 = net.Add("P2", 5100, 7800);
         net.Station(k, {{p1, 'L'}, {p2, 'L'}});
         net.Station(p1, {{k, 'L'}, {p2, 'L'}, {p2, 'S'}});
         net.Station(p2, {{k, 'L'}, {p1, 'L'}, {p1, 'A'}});
         return net;
     }},
    {"one known point, measured first side, turned by an azimuth",
     [] {
         ExactNetwork net;
         const int k = net.Add("K", 5000, 7000, true);
         const int p1 = net.Add("P1", 5600, 7300);
         const int p2 = net.Add("P2", 5100, 7800);
         const int p3 = net.Add("P3", 5900, 8100);
         net.Station(k, {{p1, 'L'}, {p1, 'S'}, {p2, 'L'}});
         net.Station(p1, {{k, 'L'}, {p2, 'L'}, {p3, 'L'}});
         net.Station(p2, {{k, 'L'}, {p1, 'L'}, {p3, 'L'}, {p3, 'A'}});
         return net;
     }},
    {"generated grid of 64 points", [] { return vemo::test::JitteredGrid(8, 400.0, 7); }},
};

TEST_F(ApproximateXYTest, ExactNetworksAreReproduced) {
    for (const ExactCase& c : kExactCases) {
        const ExactNetwork net = c.build();
        EXPECT_EQ(Run(net), -1) << c.name << "\n" << m_platform.MessageLog();
        ExpectTrueCoordinates(net, c.name);
        EXPECT_TRUE(m_platform.listDialogs.empty()) << c.name;
        m_platform.listDialogs.clear();
    }
    EXPECT_EQ(m_platform.waitCursorDepth, 0);
}

TEST_F(ApproximateXYTest, TrianglesOfTheUsersFile) {
    Triangle t;
    t.net.Station(t.a, {{t.p, 'S'}});
    t.net.Station(t.b, {{t.p, 'S'}});
    // Two distances alone place nothing; the triangle A P B does (P on the
    // left of the earlier placed A → the later B). A line with an unknown
    // name is passed over.
    WriteFile("net.net", "A X B\n\n  a,p,b  \n");
    WriteFile("net.tmp", "the user's own file");
    EXPECT_EQ(Run(t.net), -1) << m_platform.MessageLog();
    ExpectTrueCoordinates(t.net, "triangle file");
    std::ifstream own(m_dir + "net.tmp");
    std::string content;
    std::getline(own, content);
    EXPECT_EQ(content, "the user's own file");
}

TEST_F(ApproximateXYTest, TwoDistancesWithoutDistanceIntersection) {
    Triangle t;
    t.net.Station(t.a, {{t.b, 'L'}, {t.p, 'S'}});
    t.net.Station(t.b, {{t.p, 'S'}});
    m_useDistanceIntersect = false;
    EXPECT_EQ(Run(t.net), 0);
    ASSERT_EQ(m_platform.listDialogs.size(), 1u);
    EXPECT_EQ(m_platform.listDialogs[0].caption, "计算近似坐标失败");
    EXPECT_EQ(m_platform.listDialogs[0].text, "计算以下点的近似坐标失败\n点名:P\n");
}

TEST_F(ApproximateXYTest, CompleteApproxFileAnsweredYesOrNo) {
    Triangle t;
    t.net.Station(t.a, {{t.b, 'L'}, {t.p, 'L'}});
    t.net.Station(t.b, {{t.a, 'L'}, {t.p, 'L'}});
    // Known points keep their own coordinates whatever the file says.
    WriteFile("net.XY0", "a 1.0 2.0\nB,3.0,4.0 extra\n\np 1801.5 2299.5 1\n");
    WriteFile("net.net", "only two\n");  // never opened after Yes
    m_platform.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Run(t.net), 1) << m_platform.MessageLog();
    ASSERT_EQ(m_platform.messages.size(), 1u);
    EXPECT_EQ(m_platform.messages[0].text,
              "发现控制网net的近似坐标\n文件" + m_dir + "net.XY0,利用它?");
    EXPECT_EQ(m_platform.messages[0].caption, "近似坐标计算 VEMO-PLORIN");
    EXPECT_EQ(m_platform.messages[0].buttons, vemo::MsgButtons::YesNo);
    EXPECT_EQ(m_record.m_dX[t.a], 1000.0);
    EXPECT_EQ(m_record.m_dY[t.b], 2900.0);
    EXPECT_EQ(m_record.m_dX[t.p], 1801.5);
    EXPECT_EQ(m_record.m_dY[t.p], 2299.5);

    WriteFile("net.net", "A B P\n");
    m_platform.answers = {MsgAnswer::No};
    EXPECT_EQ(Run(t.net), -1);
    ExpectTrueCoordinates(t.net, "answered No");
}

TEST_F(ApproximateXYTest, PartialApproxFileFeedsTheConstruction) {
    // Q is reached only from P, whose coordinates come from the file.
    Triangle t;
    const int q = t.net.Add("Q", 2200, 2800);
    t.net.Station(t.p, {{t.b, 'L'}, {q, 'L'}, {q, 'S'}});
    WriteFile("net.xy0", "P 1800 2300\n");
    m_platform.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Run(t.net), -1) << m_platform.MessageLog();
    ExpectTrueCoordinates(t.net, "partial file");
}

TEST_F(ApproximateXYTest, MalformedUserFilesNameFileAndLine) {
    Triangle t;
    t.net.Station(t.a, {{t.b, 'L'}, {t.p, 'L'}});
    t.net.Station(t.b, {{t.a, 'L'}, {t.p, 'L'}});
    struct Case {
        const char* file;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"net.XY0", "P 1 2\n\nQ 5\n", 3},
        {"net.XY0", "P x 2\n", 1},
        {"net.XY0", "P 1 nan\n", 1},
        {"net.net", "A B P\nA B\n", 2},
    };
    for (const Case& c : cases) {
        fs::remove(m_dir + "net.XY0");
        fs::remove(m_dir + "net.net");
        WriteFile(c.file, c.text);
        m_platform.messages.clear();
        m_platform.answers = {MsgAnswer::Yes};
        EXPECT_EQ(Run(t.net), 0) << c.text;
        ASSERT_FALSE(m_platform.messages.empty());
        EXPECT_EQ(m_platform.messages.back().text,
                  "文件" + m_dir + c.file + "第" + std::to_string(c.line) + "行数据错误!");
    }
}

TEST_F(ApproximateXYTest, NoKnownPointListsEveryPoint) {
    ExactNetwork net;
    const int p = net.Add("P", 0, 0);
    const int q = net.Add("Q", 100, 0);
    net.Station(p, {{q, 'L'}, {q, 'S'}});
    EXPECT_EQ(Run(net), 0);
    ASSERT_EQ(m_platform.listDialogs.size(), 1u);
    EXPECT_EQ(m_platform.listDialogs[0].text, "计算以下点的近似坐标失败\n点名:P\n点名:Q\n");
}

TEST_F(ApproximateXYTest, StrandedLocalGroupIsListedWithoutItsAnchor) {
    // P and Q hang on A by one side and one angle: they form a local group
    // that never links back to B.
    const ExactNetwork net = LinkedGroup(true, false);
    EXPECT_EQ(Run(net), 0);
    ASSERT_EQ(m_platform.listDialogs.size(), 1u);
    EXPECT_EQ(m_platform.listDialogs[0].text, "计算以下点的近似坐标失败\n点名:P\n点名:Q\n");
}

TEST_F(ApproximateXYTest, NetworkWithoutPoints) {
    ExactNetwork empty;
    EXPECT_EQ(Run(empty), -1);
    WriteFile("net.XY0", "\n");
    m_platform.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Run(empty), 1);
}

TEST_F(ApproximateXYTest, SingleKnownPointWithoutAzimuthKeepsFirstSideAlongX) {
    ExactNetwork net;
    const int k = net.Add("K", 5000, 7000, true);
    const int p1 = net.Add("P1", 5600, 7300);
    const int p2 = net.Add("P2", 5100, 7800);
    net.Station(k, {{p1, 'L'}, {p1, 'S'}, {p2, 'L'}, {p2, 'S'}});
    net.Station(p1, {{k, 'L'}, {p2, 'L'}});
    EXPECT_EQ(Run(net), -1) << m_platform.MessageLog();
    EXPECT_NEAR(m_record.m_dX[p1], 5000 + net.Distance(k, p1), 1e-6);
    EXPECT_NEAR(m_record.m_dY[p1], 7000, 1e-6);
    EXPECT_NEAR(std::hypot(m_record.m_dX[p2] - 5000, m_record.m_dY[p2] - 7000), net.Distance(k, p2),
                1e-6);
    EXPECT_NEAR(
        std::hypot(m_record.m_dX[p2] - m_record.m_dX[p1], m_record.m_dY[p2] - m_record.m_dY[p1]),
        net.Distance(p1, p2), 1e-6);
}

}  // namespace

namespace {

TEST_F(ApproximateXYTest, ManyNestedLocalGroups) {
    // A chain tied by distances only: every link opens a new local group
    // (twelve of them) and none can be carried back, so every new point is
    // listed, those of the groups below the last one too, by name.
    ExactNetwork net;
    net.Add("P0", 0, 0, true);
    for (int i = 1; i <= 12; ++i) net.Add("P" + std::to_string(i), 100.0 * i, 30.0 * (i % 2));
    for (int i = 0; i < 12; ++i) {
        std::vector<ExactNetwork::Observation> obs;
        if (i > 0) obs.push_back({i - 1, 'S'});
        obs.push_back({i + 1, 'S'});
        net.Station(i, obs, true);
    }
    EXPECT_EQ(Run(net), 0);
    ASSERT_EQ(m_platform.listDialogs.size(), 1u);
    std::string expected = "计算以下点的近似坐标失败\n";
    for (const int i : {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9})
        expected += "点名:P" + std::to_string(i) + "\n";
    EXPECT_EQ(m_platform.listDialogs[0].text, expected);
}

}  // namespace

namespace {

TEST_F(ApproximateXYTest, WellConditionedConstructionPlacesThePoint) {
    // A's directions reach P first through B, which lies a third of a degree
    // off the line A–P: the rays from A and B cross at P at 0.34°, and the 3″
    // error put on B's direction to P moves their crossing 1.2 m along the
    // line. The rays from A and C cross at P at a right angle.
    ExactNetwork net;
    const int a = net.Add("A", 0, 0, true);
    const int b = net.Add("B", 500, 3, true);
    const int c = net.Add("C", 1000, 800, true);
    const int p = net.Add("P", 1000, 0);
    net.Station(a, {{b, 'L'}, {p, 'L'}, {c, 'L'}}, true);
    net.Station(b, {{a, 'L'}, {p, 'L'}});
    net.Station(c, {{a, 'L'}, {p, 'L'}});
    net.Fill(m_record);
    const double error = 3.0 / 206264.806;  // radians
    m_record.m_dObs[m_record.m_nFirstObs[b] + 1] += error;
    SetPathAndReaddataObject(m_dir, "net", &m_record);
    EXPECT_EQ(CalculateApproximateXY(m_useDistanceIntersect), -1) << m_platform.MessageLog();
    // The bad direction turns B's ray by 3″ · 500 m = 7 mm at P; the point
    // fixed by A and C (and B's ray, weighed with them) stays within 1 cm.
    EXPECT_NEAR(m_record.m_dX[p], 1000.0, 0.01);
    EXPECT_NEAR(m_record.m_dY[p], 0.0, 0.01);
}

}  // namespace
