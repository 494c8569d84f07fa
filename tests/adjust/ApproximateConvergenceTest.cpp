// Approximate coordinates built without a .XY0 must be good enough for the
// plane engine: from them it reaches, in a few passes, the coordinates it
// reaches from the true ones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ApproximateSparseNetworks.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace {

// The network with 1″ and 2 mm + 2 ppm noise in record, one group of sigmas.
void LoadNoisy(const vemo::test::ExactNetwork& net, CRead& record) {
    net.Fill(record);
    record.m_nGroup = 1;
    record.m_fDirSigma = {1.0f};
    record.m_fDistA = {2.0f};
    record.m_fDistB = {2.0f};
    vemo::test::AddNoise(record, 1.0, 2.0, 2.0, 4);
}

struct Adjusted {
    std::vector<double> X, Y;  // metres
    int passes = 0;
};

// Adjusts record from the coordinates it holds under settings, answering Yes
// at every iteration prompt.
Adjusted Adjust(vemo::FakePlatform& fake, CRead& record, const CNetworkFiles& files,
                const vemo::CVemowinSettings& settings) {
    fake.messages.clear();
    fake.answers.assign(20, vemo::MsgAnswer::Yes);
    CPlaneAdjust engine(record, files, settings, vemo::SilentProgress());
    EXPECT_EQ(engine.Adjust(), 1) << fake.MessageLog();
    Adjusted a{record.m_dX, record.m_dY, 1};
    for (const auto& m : fake.messages) a.passes += m.text.find("继续迭代否?") != std::string::npos;
    return a;
}

struct Case {
    const char* name;  // letters and digits: names the test
    std::function<vemo::test::ExactNetwork()> make;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Grids, chains and a network reached only through merged local frames:
// from the coordinates built without a .XY0 the engine reaches, in at most
// five passes at 0.1 cm, what it reaches from the true ones.
class NoisyNetwork : public testing::TestWithParam<Case> {};

TEST_P(NoisyNetwork, AdjustsFromItsApproximateCoordinatesInFivePasses) {
    vemo::FakePlatform fake;
    ScopedDataFolder folder("net");
    vemo::CVemowinSettings settings;
    settings.m_fIterationLimit = 0.1f;  // centimetres
    settings.m_nAngleUnitType = 1;
    CRead record;
    const vemo::test::ExactNetwork net = GetParam().make();

    LoadNoisy(net, record);
    for (int i = 0; i < net.PointCount(); ++i) record.m_dX[i] = net.X(i), record.m_dY[i] = net.Y(i);
    const Adjusted fromTruth = Adjust(fake, record, folder.Files(), settings);

    LoadNoisy(net, record);
    SetPathAndReaddataObject(folder.Files().dataPath, "net", &record);
    ASSERT_EQ(CalculateApproximateXY(true), -1) << fake.MessageLog();
    const Adjusted fromApproximate = Adjust(fake, record, folder.Files(), settings);

    EXPECT_LE(fromApproximate.passes, 5);
    double worst = 0.0;
    for (size_t i = 0; i < fromTruth.X.size(); ++i)
        worst = std::max(worst, std::hypot(fromApproximate.X[i] - fromTruth.X[i],
                                           fromApproximate.Y[i] - fromTruth.Y[i]));
    EXPECT_LT(worst, 1e-5) << "metres";
}

INSTANTIATE_TEST_SUITE_P(
    ApproximateConvergence, NoisyNetwork,
    testing::Values(Case{"BorderGrid", [] { return vemo::test::BorderKnownGrid(15, 300.0, 9); }},
                    Case{"TraverseOf200Stations",
                         [] { return vemo::test::TraverseChain(200, 300.0, 5); }},
                    Case{"BracedQuadrilaterals",
                         [] { return vemo::test::BracedQuadrilateralChain(100, 500.0, 5); }},
                    Case{"KnownPointsObserveNothing",
                         [] { return vemo::test::SilentKnownPointsGrid(16, 300.0, 5); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Trilaterations, points fixed by two rays, and stations that only sight
// the known points.
INSTANTIATE_TEST_SUITE_P(
    SparseNetworks, NoisyNetwork,
    testing::Values(Case{"Trilateration18", [] { return vemo::test::Trilateration18(3); }},
                    Case{"TwoKnownSideByThirdDistance", vemo::test::TwoKnownSideByThirdDistance},
                    Case{"RaysOnly", vemo::test::RaysOnly},
                    Case{"SightedKnownPointsOnly",
                         [] { return vemo::test::SightedKnownPointsOnly(false); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
