// What the approximation tells a surveyor whose field book cannot place
// every point: a point that a ray meets on a circle twice, and every point
// left without coordinates in the known points' frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateFaultyNetworks.h"
#include "vemodll/VemoDll.h"

using vemo::test::ExactNetwork;

namespace {

struct XY {
    double x, y;  // metres
};

// Known A and B, sighting each other; B observes P by direction, A measures
// the distance to P.
constexpr XY kA{1000.0, 2000.0}, kB{1300.0, 2900.0};

// The ray from B through `toward`, and where A's perpendicular meets it:
// foot, at `along` metres from B, and A's distance `off` from the ray.
struct Ray {
    XY u;  // unit vector
    double along, off;
};
Ray RayFromB(XY toward) {
    const double dx = toward.x - kB.x, dy = toward.y - kB.y, n = std::hypot(dx, dy);
    const XY u{dx / n, dy / n};
    const double along = u.x * (kA.x - kB.x) + u.y * (kA.y - kB.y);
    const double off = std::fabs(u.x * (kA.y - kB.y) - u.y * (kA.x - kB.x));
    return {u, along, off};
}
XY AlongRay(const Ray& ray, double s) {
    return {kB.x + s * ray.u.x, kB.y + s * ray.u.y};
}

// P at `s` metres along the ray from B towards (1800, 2300). The circle
// about A through P meets the ray again at 2·along − s: for s below `along`
// P is the nearer of the two points, above it the farther.
XY OnRay(double s) {
    return AlongRay(RayFromB({1800.0, 2300.0}), s);
}

// What else observes P: nothing, a direction from known C (which sights
// A), or a distance from C.
enum class Decider { None, Direction, Distance };

// Where the ray comes from: a known B, B computed from A (a direction and
// a distance), or P itself seeing A and B (the angle at P).
enum class RayFrom { Known, Computed, AngleAtPoint };

struct RayCase {
    const char* name;
    XY p;
    Decider decider;
    bool named;  // the point is named as one with a mirror solution
    RayFrom ray = RayFrom::Known;
};
void PrintTo(const RayCase& c, std::ostream* out) {
    *out << c.name;
}

ExactNetwork RayAndCircle(const RayCase& c) {
    ExactNetwork net;
    const int a = net.Add("A", kA.x, kA.y, true);
    const int known = net.Add("C", 2500.0, 2600.0, true);
    const int b = net.Add("B", kB.x, kB.y, c.ray != RayFrom::Computed);
    const int p = net.Add("P", c.p.x, c.p.y);
    if (c.ray == RayFrom::Computed)
        net.Station(a, {{known, 'L'}, {b, 'L'}, {b, 'S'}, {p, 'S'}});
    else
        net.Station(a, {{b, 'L'}, {p, 'S'}});
    if (c.ray == RayFrom::AngleAtPoint)
        net.Station(p, {{a, 'L'}, {b, 'L'}});
    else
        net.Station(b, {{a, 'L'}, {p, 'L'}});
    if (c.decider == Decider::Direction) net.Station(known, {{a, 'L'}, {p, 'L'}});
    if (c.decider == Decider::Distance) net.Station(known, {{p, 'S'}});
    return net;
}

// Along the ray from B towards (1800, 2300): A's foot lies 504 m from B,
// A is 746 m off the ray, and (1800, 2300) itself is the farther point.
const double kFoot = RayFromB({1800.0, 2300.0}).along;

class RayMeetsCircleTwice : public testing::TestWithParam<RayCase> {};

TEST_P(RayMeetsCircleTwice, IsDecidedByAnotherObservationOrNamed) {
    const RayCase& c = GetParam();
    vemo::FakePlatform platform;
    ScopedDataFolder folder("net");
    const ExactNetwork net = RayAndCircle(c);
    CPlaneRecord record;
    net.Fill(record);
    vemo::test::FieldBook(record, {}, 17);
    SetPathAndReaddataObject(strDataPath, "net", &record);
    const int result = CalculateApproximateXY(true);
    EXPECT_TRUE(platform.listDialogs.empty()) << platform.listDialogs[0].text;
    if (c.named) {
        EXPECT_EQ(result, 0);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_EQ(platform.messages[0].text,
                  "点P的近似坐标可能有镜像解,\n请在文件net.XY0中给出它的近似坐标!");
        return;
    }
    ASSERT_EQ(result, -1) << platform.MessageLog();
    // 1″ and 2 mm of noise move P by centimetres at most, the other
    // intersection is metres away.
    EXPECT_NEAR(record.m_dX[3], c.p.x, 0.05);
    EXPECT_NEAR(record.m_dY[3], c.p.y, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, RayMeetsCircleTwice,
    testing::Values(
        // The two points are 568 m apart.
        RayCase{"NearPointAlone", OnRay(220.0), Decider::None, true},
        RayCase{"FarPointAlone", OnRay(2 * kFoot - 220.0), Decider::None, true},
        RayCase{"NearPointAndADirection", OnRay(220.0), Decider::Direction, false},
        RayCase{"NearPointAndADistance", OnRay(220.0), Decider::Distance, false},
        RayCase{"FarPointAndADirection", OnRay(2 * kFoot - 220.0), Decider::Direction, false},
        RayCase{"FarPointAndADistance", OnRay(2 * kFoot - 220.0), Decider::Distance, false},
        // Near the tangent: the two points 5 m apart.
        RayCase{"NearTangentAlone", OnRay(kFoot - 2.5), Decider::None, true},
        RayCase{"NearTangentAndADirection", OnRay(kFoot - 2.5), Decider::Direction, false},
        // B inside the circle: the ray meets it once ahead of B.
        RayCase{"StationInsideTheCircle", {2100.0, 1500.0}, Decider::None, false},
        // The same from B computed from A, and with the angle at P.
        RayCase{"NearPointAloneFromAComputedStation", OnRay(220.0), Decider::None, true,
                RayFrom::Computed},
        RayCase{"FarPointAndADirectionFromAComputedStation", OnRay(2 * kFoot - 220.0),
                Decider::Direction, false, RayFrom::Computed},
        RayCase{"NearPointAndADistanceFromAComputedStation", OnRay(220.0), Decider::Distance, false,
                RayFrom::Computed},
        // P 1844 m from A, farther than B: the arc of the angle at P meets
        // the circle about A again at (2291, 683).
        RayCase{
            "AngleAtThePointAlone", {2200.0, 3400.0}, Decider::None, true, RayFrom::AngleAtPoint},
        RayCase{"AngleAtThePointAndADirection",
                {2200.0, 3400.0},
                Decider::Direction,
                false,
                RayFrom::AngleAtPoint}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

// The points a survey's list names when it cannot be placed.
struct UnplacedCase {
    const char* name;
    std::function<ExactNetwork()> make;
    std::vector<std::string> named;  // must all be listed
};
void PrintTo(const UnplacedCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> PointNames(const std::vector<int>& indices) {
    std::vector<std::string> names;
    for (const int i : indices) names.push_back("P" + std::to_string(i + 1));
    return names;
}

class UnplacedPoints : public testing::TestWithParam<UnplacedCase> {};

TEST_P(UnplacedPoints, EveryOneIsNamed) {
    const UnplacedCase& c = GetParam();
    vemo::FakePlatform platform;
    ScopedDataFolder folder("net");
    const ExactNetwork net = c.make();
    CPlaneRecord record;
    net.Fill(record);
    vemo::test::FieldBook(record, {}, 23);
    SetPathAndReaddataObject(strDataPath, "net", &record);
    EXPECT_EQ(CalculateApproximateXY(true), 0);
    ASSERT_EQ(platform.listDialogs.size(), 1u) << platform.MessageLog();
    const std::string& list = platform.listDialogs[0].text;
    EXPECT_EQ(list.rfind("计算以下点的近似坐标失败\n", 0), 0u) << list;
    for (const std::string& name : c.named)
        EXPECT_NE(list.find("点名:" + name + "\n"), std::string::npos) << name << " in\n" << list;
    // The known points are placed.
    for (const char* known : {"S", "O"})
        EXPECT_EQ(list.find("点名:" + std::string(known) + "\n"), std::string::npos) << list;
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, UnplacedPoints,
    testing::Values(UnplacedCase{"StarOfTwentyWithThreeDirectionsOnly",
                                 [] {
                                     return vemo::test::ThinPointsSurvey(20, {2, 6, 10});
                                 },
                                 {"P3", "P7", "P11"}},
                    UnplacedCase{"TwoThousandWithTwentyDirectionsOnly",
                                 [] {
                                     return vemo::test::ThinPointsSurvey(
                                         2000, vemo::test::EveryHundredth(2000));
                                 },
                                 PointNames(vemo::test::EveryHundredth(2000))}),
    [](const testing::TestParamInfo<UnplacedCase>& info) { return std::string(info.param.name); });

}  // namespace
