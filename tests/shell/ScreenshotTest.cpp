// A picture of the main window after a plane adjustment, for a person to look
// at: written only when VEMO_SCREENSHOT names the PNG file (run the tests
// under Xvfb with QT_QPA_PLATFORM=xcb to see the desktop's own rendering).
#include <QPixmap>
#include <cstdlib>
#include <filesystem>

#include "ShellTestSupport.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using ScreenshotTest = ShellTest;

TEST_F(ScreenshotTest, MainWindowWithAPlaneReport) {
    const char* target = std::getenv("VEMO_SCREENSHOT");
    if (!target || !*target) GTEST_SKIP() << "VEMO_SCREENSHOT not set";
    ASSERT_TRUE(Start());
    Frame().resize(1280, 800);
    std::filesystem::path data = m_home->Dir() / "plane.IN2";
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / "plane.IN2", data);
    m_fake->dialogPaths = {data.string()};
    Frame().Action(cmd::kAdjustPlane)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Frame().grab().save(QString::fromLocal8Bit(target)));
}

}  // namespace
}  // namespace vemo::test
