// Approximate coordinates of networks held by few observations of one kind:
// distances only, rays only, stations that only sight the known points; and
// a trilateration whose mirror image fits as well, which is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ApproximateSparseNetworks.h"
#include "vemodll/VemoDll.h"

using vemo::test::ExactNetwork;

namespace {

struct Case {
    const char* name;  // letters and digits: names the test
    std::function<ExactNetwork()> make;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SparseNetwork : public testing::TestWithParam<Case> {
protected:
    // The worst distance (metres) of a computed point from its truth.
    double WorstError(const ExactNetwork& net, bool noisy) {
        net.Fill(m_record);
        if (noisy) vemo::test::AddNoise(m_record, 1.0, 2.0, 2.0, 11);
        SetPathAndReaddataObject(strDataPath, "net", &m_record);
        EXPECT_EQ(CalculateApproximateXY(true), -1) << m_platform.MessageLog();
        EXPECT_TRUE(m_platform.listDialogs.empty()) << m_platform.listDialogs[0].text;
        double worst = 0.0;
        for (int i = 0; i < net.PointCount(); ++i)
            worst = std::max(worst,
                             std::hypot(m_record.m_dX[i] - net.X(i), m_record.m_dY[i] - net.Y(i)));
        return worst;
    }

    vemo::FakePlatform m_platform;
    ScopedDataFolder m_folder{"net"};
    CPlaneRecord m_record;
};

TEST_P(SparseNetwork, ExactObservationsPlaceEveryPointWithinACentimetre) {
    EXPECT_LT(WorstError(GetParam().make(), false), 0.01);
}

TEST_P(SparseNetwork, NoisyObservationsPlaceEveryPointWithinAMetre) {
    EXPECT_LT(WorstError(GetParam().make(), true), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, SparseNetwork,
    testing::Values(
        Case{"Trilateration18", [] { return vemo::test::Trilateration18(3); }},
        Case{"Trilateration18Renumbered", [] { return vemo::test::Trilateration18(8); }},
        Case{"TwoKnownSideByThirdDistance", vemo::test::TwoKnownSideByThirdDistance},
        Case{"RaysOnly", vemo::test::RaysOnly},
        Case{"SightedKnownPointsOnly", [] { return vemo::test::SightedKnownPointsOnly(false); }},
        Case{"SightedKnownPointsOnlyWithADistance",
             [] { return vemo::test::SightedKnownPointsOnly(true); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Nothing but the two distances fixes the point: either side fits, and the
// user is told which point to give.
TEST(SparseNetworkMirror, SymmetricNetworksAreReportedNotGuessed) {
    ExactNetwork triangle;  // the one point P on the left of A → B
    const int a = triangle.Add("A", 1000, 2000, true);
    const int b = triangle.Add("B", 1300, 2900, true);
    const int p = triangle.Add("P", 1800, 2300);
    triangle.Station(a, {{b, 'L'}, {p, 'S'}});
    triangle.Station(b, {{p, 'S'}});
    for (const ExactNetwork& net : {triangle, vemo::test::MirrorSymmetricTrilateration()}) {
        vemo::FakePlatform platform;
        ScopedDataFolder folder("net");
        CPlaneRecord record;
        net.Fill(record);
        SetPathAndReaddataObject(strDataPath, "net", &record);
        EXPECT_EQ(CalculateApproximateXY(true), 0);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text,
                  "点P的近似坐标可能有镜像解,\n请在文件net.XY0中给出它的近似坐标!");
        EXPECT_TRUE(platform.listDialogs.empty());
    }
}

}  // namespace
