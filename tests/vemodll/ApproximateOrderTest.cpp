// The same field book with its stations in another order gives the same
// approximate coordinates and the same outcome: what is placed next, and
// from what, follows the network's geometry and the points' names, never
// where a station stands in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/vemodll/ApproximateSurveys.h"
#include "vemodll/VemoDll.h"

namespace {

using vemo::test::NamedShape;

// What a run gives: its result, what it told (the lines of a list in any
// order) and every point's coordinates by name.
struct Outcome {
    int result = 0;
    std::vector<std::string> told;
    std::vector<std::string> coordinates;  // "name x y", printed in full, by name
};

Outcome Approximate(const NamedShape& shape, unsigned order,
                    const std::function<void(CPlaneRecord&)>& spoil) {
    vemo::FakePlatform platform;
    ScopedDataFolder folder("net");
    CPlaneRecord record;
    vemo::test::InStationOrder(shape, order).Fill(record);
    vemo::test::FieldNoiseByName(record, 11);
    if (spoil) spoil(record);
    SetPathAndReaddataObject(strDataPath, "net", &record);
    Outcome o;
    o.result = CalculateApproximateXY(true);
    for (const vemo::RecordedMessage& m : platform.messages) o.told.push_back(m.text);
    for (const vemo::RecordedMessage& d : platform.listDialogs) {
        std::istringstream lines(d.text);
        for (std::string line; std::getline(lines, line);) o.told.push_back(line);
    }
    std::sort(o.told.begin(), o.told.end());
    for (int i = 0; i < record.m_nPoint; ++i) {
        char text[128];
        std::snprintf(text, sizeof text, "%s %.17g %.17g", record.m_strNames[i].c_str(),
                      record.m_dX[i], record.m_dY[i]);
        o.coordinates.push_back(text);
    }
    std::sort(o.coordinates.begin(), o.coordinates.end());
    return o;
}

struct OrderCase {
    const char* name;
    std::function<NamedShape()> shape;
    std::function<void(CPlaneRecord&)> spoil;
    int result;  // in every order
    int orders;
};
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class StationOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(StationOrder, GivesTheSameCoordinatesAndOutcome) {
    const OrderCase& c = GetParam();
    const NamedShape shape = c.shape();
    const Outcome first = Approximate(shape, 1, c.spoil);
    EXPECT_EQ(first.result, c.result);
    for (int order = 2; order <= c.orders; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        const Outcome o = Approximate(shape, static_cast<unsigned>(order), c.spoil);
        EXPECT_EQ(o.result, first.result);
        EXPECT_EQ(o.told, first.told);
        EXPECT_EQ(o.coordinates, first.coordinates);
    }
}

// K2's direction to C1 half a turn off, C3's distance to C4 8 m long.
void TwoBlunders(CPlaneRecord& r) {
    ASSERT_TRUE(vemo::test::PlantBlunder(r, "K2", "C1", 'L', M_PI));
    ASSERT_TRUE(vemo::test::PlantBlunder(r, "C3", "C4", 'S', 8.0));
}

// QC1 seen by C4 alone: it cannot be placed, and is named.
NamedShape QC1SeenOnce() {
    NamedShape shape = vemo::test::ControlSurvey();
    const auto position = [&](const char* name) {
        return static_cast<int>(std::find(shape.names.begin(), shape.names.end(), name) -
                                shape.names.begin());
    };
    std::erase_if(shape.shape.sights, [&](const vemo::test::NetworkShape::Sight& s) {
        return s.from == position("C5") && s.to == position("QC1");
    });
    return shape;
}

INSTANTIATE_TEST_SUITE_P(
    Approximate, StationOrder,
    testing::Values(
        // Before, such grids were refused in some orders and not in others
        // (from about 22 × 22 on), and their coordinates differed.
        OrderCase{"GridOf17With9KnownPoints",
                  [] { return vemo::test::NineKnownGrid(17, 250.0, 3); }, nullptr, -1, 12},
        OrderCase{"ControlSurvey", vemo::test::ControlSurvey, nullptr, -1, 12},
        OrderCase{"ControlSurveyWithTwoBlunders", vemo::test::ControlSurvey, TwoBlunders, 0, 12},
        OrderCase{"ControlSurveyWithAPointSeenOnce", QC1SeenOnce, nullptr, 0, 12}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
