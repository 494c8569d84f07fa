// The two closure commands end to end on the example networks: file choice,
// route search, misclosures and the report handed to the editor.
#include <gtest/gtest.h>

#include "platform/FakePlatform.h"
#include "tests/tools/ToolsTestSupport.h"
#include "vemowin/tools/ClosureCommands.h"

namespace {

using toolstest::ReadText;

TEST(ClosureCommand, PlaneExampleFormsRoutesAndReport) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    vemo::AppSettings().m_nAngleUnitType = 1;
    fake.dialogPaths.push_back(folder.CopyExample("plane.IN2"));
    auto report = RunPlaneClosure(vemo::SilentProgress());
    ASSERT_TRUE(report) << fake.MessageLog();
    std::cout << ReadText(folder.Path("plane.cli")) << ReadText(*report) << fake.MessageLog();
}

TEST(ClosureCommand, LevelExampleFormsRoutesAndReport) {
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    fake.dialogPaths.push_back(folder.CopyExample("level.IN1"));
    auto report = RunLevelClosure(vemo::SilentProgress());
    ASSERT_TRUE(report) << fake.MessageLog();
    std::cout << ReadText(folder.Path("level.gci")) << ReadText(*report) << fake.MessageLog();
}

}  // namespace
