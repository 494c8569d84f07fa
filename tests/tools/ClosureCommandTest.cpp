// The two closure commands end to end on the example networks: file choice,
// route search, misclosures and the report handed to the editor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FakePlatform.h"
#include "tests/tools/ToolsTestSupport.h"
#include "vemowin/tools/closure/ClosureCommands.h"

namespace {

using toolstest::ReadText;

TEST(ClosureCommand, PlaneExampleFormsRoutesAndReport) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    // The scripted file dialog takes its path from this queue, so the path must be pushed before
    // the command runs. The outputs take folder and stem from it: plane.IN2 gives plane.cli for
    // the routes and plane.clo for the report.
    fake.dialogPaths.push_back(folder.CopyExample("plane.IN2"));
    auto report = RunPlaneClosure(vemo::SilentProgress());
    ASSERT_TRUE(report) << fake.MessageLog();
    EXPECT_EQ(*report, folder.Path("plane.clo"));
    std::string routes = ReadText(folder.Path("plane.cli"));
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // "starts with" test.
    EXPECT_EQ(routes.rfind("1,DX\n", 0), 0u) << routes;  // traverses first
    EXPECT_NE(routes.find("1,DBX\n"), std::string::npos);
    EXPECT_EQ(ReadText(*report).rfind("                   平面闭合差计算结果\n\n", 0), 0u);
    EXPECT_TRUE(fake.HasMessage("条线路推算完成!"));
}

TEST(ClosureCommand, LevelExampleFormsRoutesAndReport) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    fake.dialogPaths.push_back(folder.CopyExample("level.IN1"));
    auto report = RunLevelClosure(vemo::SilentProgress());
    ASSERT_TRUE(report) << fake.MessageLog();
    EXPECT_EQ(*report, folder.Path("level.gco"));
    std::string gco = ReadText(*report);
    // The polygon count need not equal the number of routes: 5 routes are computed here, but 4
    // polygons enter the report.
    EXPECT_NE(gco.find("多边形个数:          4\n"), std::string::npos) << gco;
    EXPECT_TRUE(fake.HasMessage("5条线路推算完成!")) << fake.MessageLog();
}

}  // namespace

namespace {

TEST(ClosureCommand, ExistingRouteFileIsKeptOnEnterForPlaneAndFormedAgainForLevelling) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    std::string in2 = folder.CopyExample("plane.IN2");
    // The route file must carry the stem of the chosen input to be found. It holds a single route,
    // so the route count reported later tells whether it was kept (1) or replaced.
    folder.Write("plane.cli", "1,DBX\nP4\nK2\nP2\n");
    fake.dialogPaths.push_back(in2);
    ASSERT_TRUE(RunPlaneClosure(vemo::SilentProgress()));
    ASSERT_FALSE(fake.messages.empty());
    EXPECT_EQ(fake.messages[0].text, "闭合环和导线线路文件已存在，重新形成？");
    EXPECT_EQ(fake.messages[0].buttons, vemo::MsgButtons::YesNoDefaultNo);
    // No answer is scripted, so the prompt's default decides. Unchanged text shows that the file
    // was read and not rewritten.
    EXPECT_EQ(ReadText(folder.Path("plane.cli")), "1,DBX\nP4\nK2\nP2\n");
    EXPECT_TRUE(fake.HasMessage("1条线路推算完成!"));

    // Dropping the plane run's messages makes messages[0] below the levelling prompt.
    fake.messages.clear();
    std::string in1 = folder.CopyExample("level.IN1");
    folder.Write("level.gci", "1,DBX\nBM2\nP4\nP6\n");
    fake.dialogPaths.push_back(in1);
    ASSERT_TRUE(RunLevelClosure(vemo::SilentProgress()));
    EXPECT_EQ(fake.messages[0].text, "水准线线路文件已存在，重新形成？");
    EXPECT_EQ(fake.messages[0].buttons, vemo::MsgButtons::YesNo);
    EXPECT_TRUE(fake.HasMessage("5条线路推算完成!"));  // formed again
}

TEST(ClosureCommand, CancelDuringTheLoopSearchKeepsTheRoutesAndShowsNoReport) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    fake.dialogPaths.push_back(folder.CopyExample("plane.IN2"));
    // The cancel is scripted in the fake platform, so this run uses the window progress in place
    // of SilentProgress().
    fake.cancelPhase = 1;  // the loop phase
    fake.cancelAfterBars = 1;
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    EXPECT_FALSE(RunPlaneClosure(*progress));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("plane.clo")));
    std::string routes = ReadText(folder.Path("plane.cli"));
    // Traverses are formed before loops, so they are already in the file when the loop phase is
    // cancelled. Only the header of loop 6 is checked for absence; loops with lower numbers may
    // stand there.
    EXPECT_NE(routes.find("1,DX"), std::string::npos) << routes;
    EXPECT_EQ(routes.find("6,DBX"), std::string::npos) << routes;
}

}  // namespace

namespace {

// The value printed after the first `label` that follows `after`.
double ValueAfter(const std::string& text, const std::string& after, const std::string& label) {
    // The label is searched from where `after` begins, which skips equal labels of earlier routes.
    // An empty `after` matches at 0 and so searches the whole text.
    size_t at = text.find(after);
    if (at != std::string::npos) at = text.find(label, at);
    // Either text missing ends here. NAN compares false with everything, so an EXPECT_NEAR on it
    // fails instead of passing by chance.
    if (at == std::string::npos) return NAN;
    // strtod skips the padding blanks and stops at the unit. A label with no number behind it
    // gives 0, not NAN.
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The closure examples through the route search: a 100 m square with one
// angle 10" too large (a loop of 4 angles: |w| = 10", t = 2 * sqrt(2) * 1" *
// sqrt(4) = 5.7"), and a levelling net whose only loop A P1 P2 closes by
// 2.004 + 3.000 - 5.000 = 4 mm over 3 km (sqrt(16 / 3) = 2.31 mm per root km).
TEST(ClosureCommand, ClosureExamplesThroughTheRouteSearch) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    fake.dialogPaths.push_back(folder.CopyExample("closure.IN2"));
    auto clo = RunPlaneClosure(vemo::SilentProgress());
    ASSERT_TRUE(clo) << fake.MessageLog();
    std::string text = ReadText(*clo);
    // The sign depends on which way round the search walks the loop, so only the size is compared.
    // The report prints one decimal, hence a tolerance just over 0.05.
    EXPECT_NEAR(std::fabs(ValueAfter(text, "闭合环号:", "角度闭合差:")), 10.0, 0.051) << text;
    // The limit 5.657 is printed as 5.7, and the printed number is what is compared, so the
    // tolerance can be tiny.
    EXPECT_NEAR(ValueAfter(text, "闭合环号:", "限差:"), 5.7, 1e-9) << text;
    EXPECT_NEAR(ValueAfter(text, "闭合环号:", "总长度:"), 0.4, 1e-9) << text;

    fake.dialogPaths.push_back(folder.CopyExample("closure.IN1"));
    auto gco = RunLevelClosure(vemo::SilentProgress());
    ASSERT_TRUE(gco) << fake.MessageLog();
    text = ReadText(*gco);
    EXPECT_NEAR(std::fabs(ValueAfter(text, "闭合环号:", "高差闭合差:")), 4.0, 1e-9) << text;
    EXPECT_NEAR(ValueAfter(text, "闭合环号:", "总长度:"), 3.0, 1e-9) << text;
    // The accuracy belongs to the whole net and not to one loop, so the search starts at the top
    // of the report.
    EXPECT_NEAR(ValueAfter(text, "", "每公里高程测量的高差中误差:"), 2.31, 1e-9) << text;
    EXPECT_NE(text.find("多边形个数:          1\n"), std::string::npos) << text;
}

}  // namespace
