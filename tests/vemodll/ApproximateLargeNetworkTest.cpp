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

// Without noise a chain of constructions may only carry rounding; with 1″
// and 2 mm + 2 ppm it carries the noise, but must not multiply it by a
// factor per step (before, such grids came out kilometres off and were
// reported as computed). Worst point error in metres.
TEST(ApproximateLargeNetworks, GridWithKnownPointsOnItsBorderNumberedAtRandom) {
    struct Case {
        int side;
        bool noise;
        double worstMetres;
    };
    const Case cases[] = {{45, false, 0.001}, {45, true, 1.0}, {71, false, 0.001}, {71, true, 2.0}};
    vemo::FakePlatform platform;
    ScopedDataFolder folder("grid");
    for (const Case& c : cases) {
        const ExactNetwork net = vemo::test::BorderKnownGrid(c.side, 300.0, 3);
        CRead r;
        net.Fill(r);
        if (c.noise) vemo::test::AddNoise(r, 1.0, 2.0, 2.0, 5);
        SetPathAndReaddataObject(strDataPath, "grid", &r);
        ASSERT_EQ(CalculateApproximateXY(true), -1) << platform.MessageLog();
        EXPECT_LT(WorstError(net, r), c.worstMetres) << c.side << " noise " << c.noise;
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
