// Approximate coordinates of networks of working size must be near enough
// the truth for the adjustment, and coordinates that contradict the
// observations must never be passed off as computed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ExactNetworkGrid.h"
#include "vemodll/VemoDll.h"

namespace {

using vemo::test::ExactNetwork;

double WorstError(const ExactNetwork& net, const CRead& r) {
    double worst = 0;
    for (int i = 0; i < net.PointCount(); ++i)
        worst = std::max(worst, std::hypot(r.m_dX[i] - net.X(i), r.m_dY[i] - net.Y(i)));
    return worst;
}

TEST(ApproximateLargeNetworks, GridWithKnownPointsOnItsBorderNumberedAtRandom) {
    vemo::FakePlatform platform;
    ScopedDataFolder folder("grid");
    const ExactNetwork net = vemo::test::BorderKnownGrid(45, 300.0, 3);
    for (bool noise : {false, true}) {
        CRead r;
        net.Fill(r);
        if (noise) vemo::test::AddNoise(r, 1.0, 2.0, 2.0, 5);
        SetPathAndReaddataObject(strDataPath, "grid", &r);
        ASSERT_EQ(CalculateApproximateXY(true), -1) << platform.MessageLog();
        // Without the checks this grid came out kilometres off and was
        // reported as computed.
        EXPECT_LT(WorstError(net, r), noise ? 2.0 : 0.5) << "noise " << noise;
    }
}

TEST(ApproximateLargeNetworks, ContradictoryObservationsAreListedNotComputed) {
    vemo::FakePlatform platform;
    ScopedDataFolder folder("bad");
    const ExactNetwork net = vemo::test::JitteredGrid(8, 400.0, 7);
    CRead r;
    net.Fill(r);
    // Every distance measured from point G20 is twice too long.
    for (int j = r.m_nFirstObs[20]; j <= r.m_nLastObs[20]; ++j)
        if (r.m_cObsType[j] == 'S') r.m_dObs[j] *= 2.0;
    SetPathAndReaddataObject(strDataPath, "bad", &r);
    EXPECT_EQ(CalculateApproximateXY(true), 0);
    ASSERT_EQ(platform.listDialogs.size(), 1u) << platform.MessageLog();
    EXPECT_NE(platform.listDialogs[0].text.find("G20"), std::string::npos)
        << platform.listDialogs[0].text;
}

}  // namespace
