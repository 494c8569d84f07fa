// Approximate coordinates of networks of working size must be near enough
// the truth for the adjustment, and coordinates that contradict the
// observations must never be passed off as computed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "tests/vemodll/ApproximateLongStations.h"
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

struct Case {
    const char* name;  // letters and digits: names the test
    std::function<ExactNetwork()> make;
    bool noise;  // 1″ directions, 2 mm + 2 ppm distances
    double worstMetres;
    std::function<void(CRead&)> spoil = nullptr;  // a blunder, after the noise
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Builds the approximate coordinates of the case without a .XY0 and compares
// them with the truth.
class WorstApproximateError : public testing::TestWithParam<Case> {};

TEST_P(WorstApproximateError, StaysWithinItsBound) {
    const Case& c = GetParam();
    vemo::FakePlatform platform;
    ScopedDataFolder folder("net");
    const ExactNetwork net = c.make();
    CRead r;
    net.Fill(r);
    if (c.noise) vemo::test::AddNoise(r, 1.0, 2.0, 2.0, 5);
    if (c.spoil) c.spoil(r);
    SetPathAndReaddataObject(strDataPath, "net", &r);
    ASSERT_EQ(CalculateApproximateXY(true), -1) << platform.MessageLog();
    EXPECT_LT(WorstError(net, r), c.worstMetres);
}

std::function<ExactNetwork()> Grid(int side, unsigned seed) {
    return [=] { return vemo::test::BorderKnownGrid(side, 300.0, seed); };
}

// Without noise a chain of constructions may only carry rounding; with 1″
// and 2 mm + 2 ppm it carries the noise, but must not multiply it by a
// factor per step, nor let a group marched across the grid arrive bent at
// the known points it meets last (before, such grids came out kilometres
// off and were reported as computed; later up to 1.3 m off at 71 × 71).
// Worst point error in metres.
INSTANTIATE_TEST_SUITE_P(GridWithKnownPointsOnItsBorderNumberedAtRandom, WorstApproximateError,
                         testing::Values(Case{"Side45", Grid(45, 3), false, 0.001},
                                         Case{"Side45Noisy", Grid(45, 3), true, 1.0},
                                         Case{"Side71", Grid(71, 3), false, 0.001},
                                         Case{"Side71Noisy", Grid(71, 3), true, 1.0},
                                         Case{"Side71NoisyOtherNumbering", Grid(71, 17), true,
                                              1.0}),
                         CaseName);

// Long thin networks, where a construction error at one end swings the other
// end, and a grid that can only be reached through local frames merged into
// the known points' frame.
INSTANTIATE_TEST_SUITE_P(
    ChainsAndMergedLocalFramesWithoutNoise, WorstApproximateError,
    testing::Values(Case{"TraverseOf200Stations",
                         [] { return vemo::test::TraverseChain(200, 300.0, 5); }, false, 0.001},
                    Case{"BracedQuadrilaterals",
                         [] { return vemo::test::BracedQuadrilateralChain(100, 500.0, 5); }, false,
                         0.001},
                    Case{"KnownPointsObserveNothing",
                         [] { return vemo::test::SilentKnownPointsGrid(16, 300.0, 5); }, false,
                         0.001}),
    CaseName);

// Detail surveys: one station observing every point, the points listed in
// the order of their spiral (neighbours in the list far apart in azimuth) or
// clockwise, from a station set up freely among known points, and a traverse
// whose set-ups each observe points of their own. With exact
// observations every construction carries only rounding (about 1e-10 m at
// these coordinates), and the closing fit of the known frame leaves less; a
// micrometre is ten thousand times that, while a point built on a wrong base
// or orientation is off by millimetres at the least.
INSTANTIATE_TEST_SUITE_P(
    RadialSurveysWithoutNoise, WorstApproximateError,
    testing::Values(
        Case{"RadialInSpiralOrder", [] { return vemo::test::RadialSurvey(200, false); }, false,
             1e-6},
        Case{"RadialClockwise", [] { return vemo::test::RadialSurvey(200, true); }, false, 1e-6},
        Case{"RadialOfFifty", [] { return vemo::test::RadialSurvey(50, false); }, false, 1e-6},
        Case{"RadialFromAFreeSetUp", [] { return vemo::test::RadialFreeSetUp(200); }, false, 1e-6},
        Case{"TraverseOfFourSetUps", [] { return vemo::test::RadialTraverse(4, 60); }, false,
             1e-6}),
    CaseName);

// The fourth direction of station S (to its fourth known point) 10′ off,
// every direction's sigma 1″: oriented on all its other known points, S
// still agrees with C's direction within 10σ + 20″.
void TenMinutesOffInFourthDirection(CRead& r) {
    for (int j = 0; j < r.m_nObs; ++j)
        if (r.m_cObsType[j] == 'L') r.m_dSigma[j] = 1.0;
    r.m_dObs[r.m_nFirstObs[0] + 3] += 600.0 / 206264.806;
}

// Long station lists, each at the length where the walk to a neighbour or an
// orientation once stopped short and beyond it: the point tied far down the
// list is placed, and only rounding is carried (noise: the noise). Names give
// the counts before and after the tie; 40 details after Q keep it out of
// reach of the walk that wraps round from the list's end.
INSTANTIATE_TEST_SUITE_P(
    LongStations, WorstApproximateError,
    testing::Values(Case{"DetailsBeforeTie30", [] { return vemo::test::DetailsBeforeTie(30, 40); },
                         false, 1e-6},
                    Case{"DetailsBeforeTie32", [] { return vemo::test::DetailsBeforeTie(32, 40); },
                         false, 1e-6},
                    Case{"DetailsBeforeTie40", [] { return vemo::test::DetailsBeforeTie(40, 40); },
                         false, 1e-6},
                    Case{"DetailsBeforeTie100",
                         [] { return vemo::test::DetailsBeforeTie(100, 40); }, false, 1e-6},
                    Case{"DistancesAroundTie31And31",
                         [] { return vemo::test::DistancesAroundTie(31, 31); }, false, 1e-6},
                    Case{"DistancesAroundTie32And31",
                         [] { return vemo::test::DistancesAroundTie(32, 31); }, false, 1e-6},
                    Case{"DistancesAroundTie32And32",
                         [] { return vemo::test::DistancesAroundTie(32, 32); }, false, 1e-6},
                    Case{"DistancesAroundTie50And50",
                         [] { return vemo::test::DistancesAroundTie(50, 50); }, false, 1e-6},
                    Case{"KnownTargetsAroundTie61After31",
                         [] { return vemo::test::KnownTargetsAroundTie(61, 31); }, false, 1e-6},
                    Case{"KnownTargetsAroundTie61After36",
                         [] { return vemo::test::KnownTargetsAroundTie(61, 36); }, false, 1e-6},
                    Case{"KnownTargetsAroundTie61After32",
                         [] { return vemo::test::KnownTargetsAroundTie(61, 32); }, false, 1e-6},
                    // 10′ over the 59 other directions is 10″ at 90 m: 5 mm.
                    Case{"BlunderAmong60KnownTargets",
                         [] { return vemo::test::KnownTargetsThenPolarPoint(60); }, false, 0.01,
                         TenMinutesOffInFourthDirection},
                    Case{"BlunderAmong30KnownTargets",
                         [] { return vemo::test::KnownTargetsThenPolarPoint(30); }, false, 0.01,
                         TenMinutesOffInFourthDirection},
                    // S's orientation from near points alone is off by their coordinates'
                    // noise over a few metres; from every placed point it is not.
                    Case{"SixteenNearPointsFirst",
                         [] { return vemo::test::NearPointsFirst(16, 40); }, true, 0.02},
                    Case{"ThirtyNearPointsFirst",
                         [] { return vemo::test::NearPointsFirst(30, 40); }, true, 0.02}),
    CaseName);

// A long station as field books hold it, with 1″ and 2 mm + 2 ppm noise
// printed to 0.1″ and 0.1 mm, beside its tie far down the list: alone, with
// every direction its own sigma, with a second set-up observing every point
// or every other one, and with every other point by direction only, its
// distance from the second set-up. Every point is placed, and within a few
// millimetres of the noise at 500 m.
void Printed(CRead& r) {
    vemo::test::RoundAsPrinted(r);
}
void OwnSigmasPrinted(CRead& r) {
    vemo::test::OwnDirectionSigmas(r, 9);
    vemo::test::RoundAsPrinted(r);
}
INSTANTIATE_TEST_SUITE_P(
    FieldBookStations, WorstApproximateError,
    testing::Values(
        Case{"Alone", [] { return vemo::test::FieldStation(400, 0, false); }, true, 0.05, Printed},
        Case{"OwnSigmas", [] { return vemo::test::FieldStation(400, 0, false); }, true, 0.05,
             OwnSigmasPrinted},
        Case{"SecondSetUp", [] { return vemo::test::FieldStation(400, 1, false); }, true, 0.05,
             Printed},
        Case{"EveryOtherSecond", [] { return vemo::test::FieldStation(400, 2, false); }, true, 0.05,
             Printed},
        Case{"EveryOtherByDirection", [] { return vemo::test::FieldStation(400, 2, true); }, true,
             0.05, Printed}),
    CaseName);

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
