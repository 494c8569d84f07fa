// A picture of the main window after a plane adjustment, for a person to look
// at: written only when VEMO_SCREENSHOT names the PNG file (run the tests
// under Xvfb with QT_QPA_PLATFORM=xcb to see the desktop's own rendering).
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include "ShellTestSupport.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/Translations.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/OptionsSheet.h"
#include "vemowin/shell/VemowinView.h"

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

// The same folder and name as VEMO_SCREENSHOT, with a suffix.
QString Beside(const char* target, const char* suffix) {
    QString path = QString::fromLocal8Bit(target);
    return path.left(path.lastIndexOf('.')) + suffix + ".png";
}

TEST_F(ScreenshotTest, QtStandardDialogsInChinese) {
    const char* target = std::getenv("VEMO_SCREENSHOT");
    if (!target || !*target) GTEST_SKIP() << "VEMO_SCREENSHOT not set";
    QTranslator* translator = InstallQtTranslations(TestApp());
    ASSERT_NE(translator, nullptr);
    ASSERT_TRUE(Start());
    auto box = MakeMessageBox("确认中断平差处理?", "平面网平差 VEMO-PLORIN", MsgIcon::Question,
                              MsgButtons::YesNo);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(box->grab().save(Beside(target, "-question")));
    auto files = MakeFileDialog(true, "打开平面观测文件", {{"平面观测文件(*.IN2)", "*.IN2"}},
                                m_home->Dir().string());
    files->resize(800, 500);
    files->show();
    QApplication::processEvents();
    EXPECT_TRUE(files->grab().save(Beside(target, "-filedialog")));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The options sheet, and the graph of an example network with Chinese point
// names and its error ellipses.
TEST_F(ScreenshotTest, OptionsSheetAndNetworkGraph) {
    const char* target = std::getenv("VEMO_SCREENSHOT");
    if (!target || !*target) GTEST_SKIP() << "VEMO_SCREENSHOT not set";
    ASSERT_TRUE(Start());
    COptionsSheet sheet(&Frame());
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(Beside(target, "-options")));
    sheet.close();

    Frame().resize(1280, 800);
    Frame().show();
    std::filesystem::path data = m_home->Dir() / "tunnel.IN2";
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / "tunnel.IN2", data);
    m_fake->dialogPaths = {data.string(), (m_home->Dir() / "tunnel.map").string()};
    Frame().Action(cmd::kAdjustPlane)->trigger();
    Frame().Action(cmd::kNetworkGraph)->trigger();
    ASSERT_NE(Frame().ActiveGraphView(), nullptr) << m_fake->MessageLog();
    Frame().MdiArea()->activeSubWindow()->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(Frame().grab().save(Beside(target, "-graph")));
}

}  // namespace
}  // namespace vemo::test
