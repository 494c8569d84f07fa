// Blunders in a control survey, at known and at computed stations: the
// approximation places every point its sound observations place, so that the
// adjustment and the gross-error search can run; where the coordinates
// plainly contradict an observation it refuses, naming the planted one. It
// never names only points whose own observations are sound.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateSurveys.h"
#include "vemodll/VemoDll.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

struct Blunder {
    const char* station;
    const char* target;
    char type;
    double amount;  // radians or metres
};

struct BlunderCase {
    const char* name;
    std::vector<Blunder> blunders;
    // -1: outvoted (or, on a point nothing else observes, not to be seen),
    // and every point placed; 0: refused, naming a planted observation
    // (a direction more than about a degree off, which no coordinates can
    // pass for sound).
    int result;
};
void PrintTo(const BlunderCase& c, std::ostream* out) {
    *out << c.name;
}

std::string ObservationLine(const Blunder& b) {
    return std::string(b.station) + " -> " + b.target + "  " + b.type;
}

class PlantedBlunder : public testing::TestWithParam<BlunderCase> {};

TEST_P(PlantedBlunder, IsOutvotedOrNamedAsItShouldBe) {
    const BlunderCase& c = GetParam();
    vemo::FakePlatform platform;
    ScopedDataFolder folder("net");
    const vemo::test::ExactNetwork net = vemo::test::InStationOrder(vemo::test::ControlSurvey(), 5);
    CPlaneRecord record;
    net.Fill(record);
    vemo::test::FieldNoiseByName(record, 3);
    std::set<std::string> spoiled;  // points with a planted observation
    for (const Blunder& b : c.blunders) {
        ASSERT_TRUE(vemo::test::PlantBlunder(record, b.station, b.target, b.type, b.amount));
        spoiled.insert(b.station);
        spoiled.insert(b.target);
    }
    SetPathAndReaddataObject(strDataPath, "net", &record);
    const int result = CalculateApproximateXY(true);
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    ASSERT_EQ(result, c.result) << platform.MessageLog();
    if (result == -1) {
        EXPECT_TRUE(platform.listDialogs.empty()) << platform.listDialogs[0].text;
        // Every point that no planted observation touches is where it is.
        for (int i = 0; i < net.PointCount(); ++i) {
            if (spoiled.count(net.Name(i))) continue;
            EXPECT_NEAR(record.m_dX[i], net.X(i), 0.5) << net.Name(i);
            EXPECT_NEAR(record.m_dY[i], net.Y(i), 0.5) << net.Name(i);
        }
        return;
    }
    ASSERT_EQ(platform.listDialogs.size(), 1u) << platform.MessageLog();
    const std::string& list = platform.listDialogs[0].text;
    EXPECT_EQ(list.rfind("近似坐标与以下观测值严重不符(观测值可能有粗差)\n", 0), 0u) << list;
    bool named = false;
    for (const Blunder& b : c.blunders)
        named = named || list.find(ObservationLine(b)) != std::string::npos;
    EXPECT_TRUE(named) << list;
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, PlantedBlunder,
    testing::Values(
        BlunderCase{"KnownStationHalfATurnToAnIntersection", {{"K1", "QK1", 'L', M_PI}}, 0},
        BlunderCase{"KnownStationTwoDegreesToAControlPoint", {{"K2", "C1", 'L', 2 * kDeg}}, 0},
        // D3 is a detail point K3 alone observes: nothing can tell.
        BlunderCase{"KnownStationTwelveMetresToADetail", {{"K3", "D3", 'S', 12.0}}, -1},
        BlunderCase{"ComputedStationThreeDegreesToADetail", {{"C2", "D5", 'L', -3 * kDeg}}, -1},
        // Within what approximate coordinates may miss by: outvoted.
        BlunderCase{"ComputedStationFortyMinutesToAnIntersection",
                    {{"C1", "QK1", 'L', 40.0 / 60.0 * kDeg}},
                    -1},
        BlunderCase{"ComputedStationEightMetresToAControlPoint", {{"C3", "C4", 'S', 8.0}}, -1},
        BlunderCase{
            "ThreeAtOnce",
            {{"K1", "C1", 'L', 1.5 * kDeg}, {"C5", "D8", 'S', -4.0}, {"C4", "QC1", 'L', M_PI}},
            0}),
    [](const testing::TestParamInfo<BlunderCase>& info) { return std::string(info.param.name); });

}  // namespace
