// Steps of the plane engine checked by hand: the reciprocal-distance merge,
// the profile of the normal matrix, error ellipses, and the large-network
// path without redundancy numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "PlaneNetwork.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace fs = std::filesystem;
using namespace planetest;

namespace {

class PlaneStepsTest : public ::testing::Test {
protected:
    ScopedDataFolder folder{"net"};
    vemo::FakePlatform fake;
    vemo::CVemowinSettings settings;
    CRead record;
};

// Two known and two unknown points 1000 m apart; the tests add distances.
Network Square() {
    Network net;
    net.points = {{"K1", 0, 0}, {"K2", 0, 1000}, {"P1", 1000, 0}, {"P2", 1000, 1000}};
    net.nKnown = 2;
    net.dirSigma = {1.0f, 2.0f};
    net.distA = {2.0f, 3.0f};
    net.distB = {2.0f, 3.0f};
    return net;
}

// Index of the observation from station `from` to `to` of the given type.
int Find(const CRead& record, int from, int to, char type) {
    for (int j = record.m_nFirstObs[from]; j <= record.m_nLastObs[from]; ++j)
        if (record.m_nTarget[j] == to && record.m_cObsType[j] == type) return j;
    return -1;
}

struct MergeCase {
    const char* name;
    NetObs there, back;  // P1→P2 and P2→P1
    bool merged;
};

TEST_F(PlaneStepsTest, ReciprocalDistancesMergeWithWeightsOneOverSigmaSquared) {
    const MergeCase cases[] = {
        {"two groups", {2, 3, 'S', 0.3, -1, 1}, {3, 2, 'S', -0.2, -1, 2}, true},
        {"own sigma on the return", {2, 3, 'S', 0.3, -1, 2}, {3, 2, 'S', -0.2, 0.25}, true},
        {"own sigma on the first", {2, 3, 'S', 0.3, 0.25}, {3, 2, 'S', -0.2, -1, 1}, true},
        {"fixed side there", {2, 3, 'S', 0.0, 0.0}, {3, 2, 'S', -0.2, -1, 1}, false},
        {"fixed side back", {2, 3, 'S', 0.3, -1, 1}, {3, 2, 'S', 0.0, 0.005}, false},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Network net = Square();
        net.obs = {c.there, c.back};
        LoadNetwork(net, record, 0.0);
        const int j = Find(record, 2, 3, 'S'), m = Find(record, 3, 2, 'S');
        const double Sj = record.m_dObs[j], Sm = record.m_dObs[m];
        const double sj = record.m_dSigma[j], sm = record.m_dSigma[m];
        CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
        adjust.CheckReciprocalDistances();
        if (!c.merged) {
            EXPECT_EQ(record.m_dObs[j], Sj);
            EXPECT_EQ(record.m_dObs[m], Sm);
            EXPECT_EQ(adjust.Counts().fixedSides, 1);
            EXPECT_EQ(adjust.Counts().unknowns, 4 + 1);
            continue;
        }
        const double pj = 1 / (sj * sj), pm = 1 / (sm * sm);
        EXPECT_NEAR(record.m_dObs[j], (pj * Sj + pm * Sm) / (pj + pm), 1e-12);
        EXPECT_NEAR(record.m_dSigma[j], 1 / std::sqrt(pj + pm), 1e-12);
        EXPECT_EQ(record.m_dObs[m], -Sm);
        EXPECT_EQ(adjust.Counts().fixedSides, 0);
        EXPECT_EQ(adjust.Counts().unknowns, 4);
    }
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST_F(PlaneStepsTest, ReciprocalDifferenceBeyondThreeSigmaIsReportedAndStillMerged) {
    // Return distance 1000 m in group 1 (2 mm + 2 mm/km): tolerance 12 mm.
    for (double difference : {12.0, 12.1}) {
        fake.messages.clear();
        Network net = Square();
        net.obs = {{2, 3, 'S', difference / 10.0}, {3, 2, 'S'}};
        LoadNetwork(net, record, 0.0);
        CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
        adjust.CheckReciprocalDistances();
        EXPECT_LT(record.m_dObs[Find(record, 3, 2, 'S')], 0);
        if (difference == 12.0) {
            EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
        } else {
            ASSERT_EQ(fake.messages.size(), 1u);
            EXPECT_EQ(fake.messages[0].text, "P1和P2之间往返测\n距离超限:12.1mm");
            EXPECT_EQ(fake.messages[0].caption, "平面网平差 VEMO-PLORIN");
            EXPECT_EQ(fake.messages[0].icon, vemo::MsgIcon::Warning);
        }
    }
}

// P1→P2 measured twice and P2→P1 once, with P1's block first in the file
// and with P2's first: the same station keeps the merged distance (P1, the
// first by name), so both files count two distances of the same values.
TEST_F(PlaneStepsTest, ReciprocalMergeDoesNotDependOnTheOrderOfTheStations) {
    std::vector<std::tuple<std::string, std::string, double>> kept[2];
    for (int order = 0; order < 2; ++order) {
        Network net = Square();
        if (order == 1) std::swap(net.points[2], net.points[3]);  // P2's block first
        const int p1 = order == 0 ? 2 : 3, p2 = order == 0 ? 3 : 2;
        net.obs = {{p1, p2, 'S', 0.3}, {p1, p2, 'S', -0.1}, {p2, p1, 'S', 0.2}};
        LoadNetwork(net, record, 0.0);
        CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
        adjust.CheckReciprocalDistances();
        for (int j = 0; j < record.m_nObs; ++j) {
            if (record.m_cObsType[j] != 'S' || !(record.m_dObs[j] > 0)) continue;
            int station = 0;
            while (!(record.m_nFirstObs[station] <= j && j <= record.m_nLastObs[station]))
                ++station;
            kept[order].emplace_back(record.m_strNames[station],
                                     record.m_strNames[record.m_nTarget[j]], record.m_dObs[j]);
        }
        std::sort(kept[order].begin(), kept[order].end());
    }
    ASSERT_EQ(kept[0].size(), 2u);
    EXPECT_EQ(kept[0], kept[1]);
}

TEST_F(PlaneStepsTest, ProfileCoversEveryPointSharingAnObservationOrADirectionSet) {
    // Unknown A, B, C, D (points 2..5). The front order starts at A, the
    // first station; C brings nothing new into the front, then D, then B. C
    // is only observed, from A's set and from D's set, which also holds B.
    // Rows in that order (A 1, 2; C 3, 4; D 5, 6; B 7, 8) would make a
    // profile of 37 elements; its reverse makes 33 and is taken: rows B 1, 2;
    // D 3, 4; C 5, 6; A 7, 8; the fixed azimuth 9.
    Network net;
    net.points = {{"K1", 0, 0},    {"K2", 0, 900},  {"A", 400, 100},
                  {"B", 500, 800}, {"C", 900, 300}, {"D", 1000, 900}};
    net.nKnown = 2;
    net.obs = {{2, 0, 'L'}, {2, 4, 'L'}, {3, 1, 'L'},          {3, 5, 'L'},
               {5, 4, 'L'}, {5, 3, 'L'}, {2, 4, 'A', 0.0, 0.0}};
    LoadNetwork(net, record, 0.0);
    CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
    adjust.CheckReciprocalDistances();
    ASSERT_EQ(adjust.CountObservations(), 1);
    const std::vector<int> rows = {7, 8, 1, 2, 5, 6, 3, 4, 9};  // per unknown: A, B, C, D, azimuth
    ASSERT_EQ(adjust.Unknowns().Size(), 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(adjust.Unknowns().Row(k), rows[k]) << k;
    // Row lengths: B 1, 2; D (from B, through D's set) 3, 4; C (from B, in
    // D's set) 5, 6; A (from C, through A's set) 3, 4; the fixed azimuth A→C
    // from C's X column: 5.
    const std::vector<int> expected = {0, 1, 3, 6, 10, 15, 21, 24, 28, 33};
    EXPECT_EQ(adjust.DiagonalAddresses(), expected);
}

struct EllipseCase {
    double qxx, qxy, qyy;
    double T;  // degrees
};

TEST_F(PlaneStepsTest, EllipseAxesAreTheEigenvaluesAndTheMajorAxisItsEigenvector) {
    const EllipseCase cases[] = {
        {1, 0, 1, 0},  {1, -0.5, 1, 135}, {1, 0.5, 1, 45},    {4, 0, 1, 0},
        {1, 0, 4, 90}, {2, 1, 3, -1},     {3, -1.2, 0.7, -1},
    };
    CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
    adjust.SetSigma0InForce(2.0f);
    for (const EllipseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qxx << " " << c.qxy << " " << c.qyy);
        double E, F, T;
        adjust.ComputeErrorEllipse(c.qxx, c.qxy, c.qyy, E, F, T);
        const double mean = (c.qxx + c.qyy) / 2, half = std::hypot((c.qxx - c.qyy) / 2, c.qxy);
        EXPECT_NEAR(E, 2 * std::sqrt(mean + half), 1e-12);
        EXPECT_NEAR(F, 2 * std::sqrt(mean - half), 1e-12);
        EXPECT_GE(T, 0.0);
        EXPECT_LT(T, M_PI);
        if (c.T >= 0) {
            EXPECT_NEAR(T * 180 / M_PI, c.T, 1e-12);
        }
        // Q·(cos T, sin T) = λmax·(cos T, sin T).
        const double l = mean + half;
        EXPECT_NEAR(c.qxx * std::cos(T) + c.qxy * std::sin(T), l * std::cos(T), 1e-12);
        EXPECT_NEAR(c.qxy * std::cos(T) + c.qyy * std::sin(T), l * std::sin(T), 1e-12);
    }
}

TEST_F(PlaneStepsTest, MoreThanThreeHundredDirectionSetsSkipTheRedundancyNumbers) {
    settings.m_fIterationLimit = 0.1f;
    const Network net = Grid(19, 16, false);  // 304 stations
    LoadNetwork(net, record, 0.2);
    CPlaneAdjust adjust(record, folder.Files(), settings, vemo::SilentProgress());
    ASSERT_EQ(adjust.Adjust(), 1) << fake.MessageLog();
    EXPECT_EQ(adjust.Counts().directionSets, 304);
    EXPECT_FALSE(adjust.HasRedundancyNumbers());
    EXPECT_FALSE(adjust.KeepsSetRows());
    EXPECT_TRUE(adjust.DirectionRedundancy().empty());
    EXPECT_EQ(adjust.GetObservationCount(), 0);
    EXPECT_EQ(adjust.GetMeanRedundancy(), 0.0);
    for (int p = 0; p < record.m_nPoint; ++p) {
        EXPECT_NEAR(record.m_dX[p], net.points[p].x, 1e-5);
        EXPECT_NEAR(record.m_dY[p], net.points[p].y, 1e-5);
    }
}

}  // namespace
