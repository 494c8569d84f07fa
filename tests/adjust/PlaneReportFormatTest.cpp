// Formatting rules of the plane report: the summary's right column at byte
// 60, decimals kept to a sane range, angles in [0, 360) whatever the sign of
// the stored value, and the rounded relative precision of a side.
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"

using namespace planereport;

TEST(PlaneReportFormat, RightColumnStartsAtByteSixty) {
    // 10 blanks + "方向观测值数:" (13 bytes) = 23 bytes, then 37 blanks.
    const std::string left = std::string(10, ' ') + "方向观测值数:";
    EXPECT_EQ(TwoColumns(left, "R\n"), left + std::string(37, ' ') + "R\n");
    const std::string wide(70, 'x');
    EXPECT_EQ(TwoColumns(wide, "R"), wide + "R");
}

TEST(PlaneReportFormat, DecimalsAreKeptBetweenZeroAndTen) {
    struct Case {
        int setting;
        const char* known;
    };
    const Case cases[] = {
        {4, "%8s  %15.4lf %15.4lf\n"},
        {-3, "%8s  %15.0lf %15.0lf\n"},
        {0, "%8s  %15.0lf %15.0lf\n"},
        {99, "%8s  %15.10lf %15.10lf\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KnownPointFormat(c.setting), c.known) << c.setting;
        const std::string unknown = UnknownPointFormat(c.setting);
        EXPECT_EQ(unknown.substr(0, std::string(c.known).size() - 1),
                  std::string(c.known).substr(0, std::string(c.known).size() - 1))
            << c.setting;
    }
}

TEST(PlaneReportFormat, AnglesPrintInTheirFullCircle) {
    // 242°02'18.36" held as its negative equivalent, and a whole turn.
    const double a = DmsToRadian(242.021836);
    for (int unit : {1, 2}) {
        vemo::CVemowinSettings settings;
        settings.m_nAngleUnitType = unit;
        const bool gon = GonUnit(settings);
        const double expected = unit == 1 ? 242.021836 : a * 200 / PI;
        EXPECT_NEAR(PackedAngle(a - 2 * PI, gon), expected, 1e-9) << unit;
        EXPECT_NEAR(PackedAngle(a + 2 * PI, gon), expected, 1e-9) << unit;
        EXPECT_NEAR(PackedAngle(2 * PI, gon), 0.0, 1e-12) << unit;
        EXPECT_NEAR(PackedDms(a - 2 * PI), 242.021836, 1e-9) << unit;
        EXPECT_NEAR(UnitSeconds(1.0, gon), unit == 1 ? 1.0 : 1 / 0.324, 1e-15) << unit;
    }
}

TEST(PlaneReportFormat, RelativePrecisionRoundsToThousands) {
    // S/MS·0.1 = 123.45 gives 1:123000; below the guard 1:90000000.
    EXPECT_EQ(RelativePrecision(1234.5, 1.0, 0.001), 123000.0);
    EXPECT_EQ(RelativePrecision(1234.5, -1.0, 0.001), 123000.0);
    EXPECT_EQ(RelativePrecision(1000.0, 0.0009, 0.001), 90000000.0);
    EXPECT_EQ(RelativePrecision(1000.0, 0.005, 0.01), 90000000.0);
    EXPECT_EQ(RelativePrecision(1000.0, 0.01, 0.01), 10000000.0);
}
