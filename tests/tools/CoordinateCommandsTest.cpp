// The four conversion commands from the chosen file to the result shown:
// the example files against golden results, the numbers on the result file
// against GeographicLib, and the bad-input paths.
#include <GeographicLib/Geocentric.hpp>

#include "CoordTestSupport.h"
#include "platform/IniProfile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"
#include "vemowin/tools/coordinates/CoordinateInput.h"

namespace coordtest {
namespace {

using vemo::RunBlhToXyz;
using vemo::RunBlToXy;
using vemo::RunXyToBl;
using vemo::RunXyzToBlh;

using ConversionTest = CoordCommandTest;

TEST_F(ConversionTest, ExamplesGiveTheGoldenResults) {
    const struct {
        const char* input;
        std::optional<std::string> (*run)(vemo::Progress&);
        const char* result;
        const char* title;
    } commands[] = {
        {"coords.XYZ_I", RunXyzToBlh, "coords.BLH_O", "输入三维直角坐标文件"},
        {"coords.BLH_I", RunBlhToXyz, "coords.XYZ_O", "输入三维大地坐标文件"},
        {"coords.BL_I", RunBlToXy, "coords.XY_O", "输入大地经纬度文件"},
        {"coords.XY_I", RunXyToBl, "coords.BL_O", "输入二维直角坐标文件"},
    };
    for (const auto& c : commands) {
        // Pick both copies the example and queues it for the next dialog, so each pass must run
        // exactly one command after it.
        const std::string input = Pick(c.input);
        auto result = c.run(vemo::SilentProgress());
        ASSERT_TRUE(result) << c.input << fake.MessageLog();
        EXPECT_EQ(*result, (folder.Dir() / c.result).string());
        EXPECT_EQ(fake.dialogTitles.back(), c.title);
        EXPECT_EQ(fake.openedDocuments.back(), input);  // the input is shown first
        // The comparison is byte for byte, so spacing and line ends are part of the golden result.
        EXPECT_EQ(ReadBytes(*result), Fixture(c.result)) << c.result;
    }
    // Checked once after the loop: the messages of all four runs gather in the same fake, and good
    // input must produce none.
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
    // The coordinate tools keep their folder apart from the adjustments'.
    EXPECT_EQ(
        vemo::AppProfile().GetProfileString("The number of decimal for XY", "Recent Data Path", ""),
        folder.Dir().string() + "/");
}

TEST_F(ConversionTest, ResultNumbersAgreeWithGeographicLibToThePrintedDigits) {
    Pick("coords.BLH_I");
    auto result = RunBlhToXyz(vemo::SilentProgress());
    ASSERT_TRUE(result);
    // The axis and flattening of the Krassovsky ellipsoid are given here independently, so a wrong
    // constant in the converter would show as a difference.
    const GeographicLib::Geocentric krassovsky(6378245.0, 1 / 298.3);
    const auto in = ReadLines(folder.Dir() / "coords.BLH_I");
    const auto out = ReadLines(*result);
    // Results stand in input order, one per point, followed by two blank lines. That order lets
    // the loop pair in[i] with out[i].
    ASSERT_EQ(out.size(), in.size() + 2);
    for (size_t i = 0; i < in.size(); ++i) {
        PointLine p, q;
        ASSERT_TRUE(ParsePointLine(in[i], p));
        ASSERT_TRUE(ParsePointLine(out[i], q));
        EXPECT_EQ(q.name, p.name);
        double X, Y, Z;
        // The files hold angles as d.mmss while GeographicLib takes decimal degrees: 30.3000 means
        // 30 deg 30' and becomes 30.5.
        krassovsky.Forward(DmsToDegree(p.values[0]), DmsToDegree(p.values[1]), p.values[2], X, Y,
                           Z);
        // Half a unit of the fourth decimal, the most that rounding to the printed digits can add.
        EXPECT_NEAR(q.values[0], X, 0.00005);
        EXPECT_NEAR(q.values[1], Y, 0.00005);
        EXPECT_NEAR(q.values[2], Z, 0.00005);
    }
    EXPECT_EQ(out[in.size()], "");
    EXPECT_EQ(out[in.size() + 1], "");
}

TEST_F(ConversionTest, BadLinesAreSkippedAndReportedByNumber) {
    const std::string longName(40, 'N');
    PickText("bad.XYZ_I",
             "P1 -2148744.3 4426641.2 4044655.9\r\n"
             "\r\n"
             "   \r\n"
             "P2 -2148744.3 4426641.2\r\n"            // short
             "P3 -2148744.3 44266x1.2 4044655.9\r\n"  // garbled
             "P4 -2148744.3 nan 4044655.9\r\n"
             "P5 -2148744.3 4426641.2 4044655.9 extra-ignored\r\n" +
                 longName + " -2148744.3 4426641.2 4044655.9\r\n");
    auto result = RunXyzToBlh(vemo::SilentProgress());
    ASSERT_TRUE(result);
    const auto out = ReadLines(*result);
    // Only P1 and the long name survive. P5 is dropped although its three numbers are good and its
    // last field reads "extra-ignored": a surplus field makes a line bad.
    ASSERT_EQ(out.size(), 2u + 2);
    // Names are set right-aligned in 15 columns, so "P1" has 13 blanks before it.
    EXPECT_EQ(out[0].substr(0, 15), std::string(13, ' ') + "P1");
    EXPECT_EQ(out[1].substr(0, 40), longName);  // a long name widens its column
    ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
    EXPECT_NE(fake.messages[0].text.find("第4行, 第5行, 第6行, 第7行"), std::string::npos)
        << fake.messages[0].text;
    EXPECT_NE(fake.messages[0].text.find("bad.XYZ_I"), std::string::npos);
}

// A number beyond what its quantity can be (a latitude past the pole, a
// longitude or coordinate of astronomical size) makes a bad line: converted,
// it would print "inf" or "nan".
TEST_F(ConversionTest, ValuesBeyondTheirQuantitysRangeAreBadLines) {
    const struct {
        const char* file;
        const char* text;
        std::optional<std::string> (*run)(vemo::Progress&);
    } cases[] = {
        {"range.BL_I", "G1 30.3 114.0\r\nG2 90.1 114.0\r\nG3 30.0 7.7e52\r\n", RunBlToXy},
        {"range.BLH_I", "G1 30.3 114.0 50\r\nG2 -91 114.0 50\r\nG3 30.0 114.0 1e300\r\n",
         RunBlhToXyz},
        {"range.XY_I", "P1 3354000 500000\r\nP2 3354000 7.7e51\r\nP3 -2e9 500000\r\n", RunXyToBl},
        {"range.XYZ_I", "P1 -2148744.3 4426641.2 4044655.9\r\nP2 1e300 1 1\r\nP3 1 1 -1e300\r\n",
         RunXyzToBlh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The fake keeps messages across passes, and each pass expects exactly one.
        fake.messages.clear();
        PickText(c.file, c.text);
        auto result = c.run(vemo::SilentProgress());
        // Bad lines do not fail the command; the result is still written with the points that are
        // left.
        ASSERT_TRUE(result);
        EXPECT_EQ(ReadLines(*result).size(), 1u + 2);  // the good line and the closing blank lines
        ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
        EXPECT_NE(fake.messages[0].text.find("第2行, 第3行"), std::string::npos)
            << fake.messages[0].text;
    }
}

TEST_F(ConversionTest, FilesThatCannotBeOpenedOrWrittenAreReported) {
    // The path is queued directly because Pick would need an existing file to copy.
    fake.dialogPaths.push_back((folder.Dir() / "missing.XY_I").string());
    EXPECT_FALSE(RunXyToBl(vemo::SilentProgress()));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].text.find("missing.XY_I"), std::string::npos);

    // A folder standing where the result goes: nothing is written.
    std::filesystem::create_directory(folder.Dir() / "coords.XY_O");
    Pick("coords.BL_I");
    EXPECT_FALSE(RunBlToXy(vemo::SilentProgress()));
    // Messages are not cleared within this test, so the counts run on: one from the missing input,
    // a second from the blocked output.
    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_NE(fake.messages[1].text.find("coords.XY_O"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Dir() / "coords.XY_O"));

    // Cancel in the dialog: nothing shown, nothing written.
    EXPECT_FALSE(RunXyzToBlh(vemo::SilentProgress()));
    EXPECT_EQ(fake.messages.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "coords.BLH_O"));
}

TEST_F(ConversionTest, ConstantsAndCentralMeridianComeFromTheSettings) {
    // These changes need no undoing here, since the fixture's SetUp puts the settings back to
    // their defaults before each test.
    vemo::AppSettings().m_dXConstant = 1000.0;  // kilometres
    vemo::AppSettings().m_dYConstant = 500.0;
    vemo::AppSettings().m_dCenterLongitude = 111.0;
    PickText("cm.BL_I", "C 30.3000 111.0000\r\n");
    auto xy = RunBlToXy(vemo::SilentProgress());
    ASSERT_TRUE(xy);
    PointLine p;
    ASSERT_TRUE(ParsePointLine(ReadLines(*xy)[0], p));
    // The constant is set in kilometres but added in metres: 0 + 500 km gives 500000.
    EXPECT_DOUBLE_EQ(p.values[1], 500000.0);  // y = 0 on the central meridian
    // Only a lower bound: the meridian arc to latitude 30 deg 30' is about 3375 km, on top of the
    // 1000 km constant.
    EXPECT_GT(p.values[0], 1000000.0 + 3300000.0);

    // The forward result, cut to four decimals, becomes the input of the inverse. Both runs must
    // use the same constants and meridian for the point to come back.
    PickText("cm.XY_I", vemo::FormatText("C %.4f %.4f\r\n", p.values[0], p.values[1]));
    auto bl = RunXyToBl(vemo::SilentProgress());
    ASSERT_TRUE(bl);
    ASSERT_TRUE(ParsePointLine(ReadLines(*bl)[0], p));
    // In d.mmss a step of 1e-8 is 0.0001", about 3 mm on the ground, well above the rounding of
    // the coordinates. A latitude falling just short of 30 deg 30' must not come out as
    // 30.2959..., which is 0.004 away in this notation.
    EXPECT_NEAR(p.values[0], 30.3, 1e-8);
    EXPECT_NEAR(p.values[1], 111.0, 1e-9);
}

}  // namespace
}  // namespace coordtest
