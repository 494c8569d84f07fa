// 取消 in the program's own progress window, clicked while an adjustment
// runs: the run stops at its next check, asks as it always does, and the
// folder keeps the previous run's results byte for byte.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>

#include "ShellTestSupport.h"
#include "platform/qt/ProgressWindow.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/tools/design/SimulateNet.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

// The scripted platform with the real progress window and a pump that lets
// Qt's events through, as the program's own platform does.
class RealProgressPlatform : public FakePlatform {
public:
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override {
        ++progressWindowsCreated;
        return std::make_unique<CProgressWindow>(nullptr);
    }
    void PumpEvents() override {
        QCoreApplication::processEvents();
        FakePlatform::PumpEvents();
    }
};

QPushButton* ShownCancelButton(QString* title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->findChild<QProgressBar*>()) continue;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == "取消") {
                *title = w->windowTitle();
                return b;
            }
    }
    return nullptr;
}

std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = ReadBytes(e.path().string());
    return files;
}

class CancelTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_fake.reset();  // one platform installed at a time
        m_fake = std::make_unique<RealProgressPlatform>();
    }
    // Runs the command on path once to leave results, then again with 取消
    // clicked once while the window shows the phase firstPhase.
    void RunAndCancel(int command, const std::string& path, const QString& firstPhase) {
        m_fake->dialogPaths = {path};
        Frame().Action(command)->trigger();
        ASSERT_FALSE(m_fake->HasMessage("确认中断平差处理?")) << m_fake->MessageLog();
        const auto before = FolderBytes(fs::path(path).parent_path());
        ASSERT_GT(before.size(), 2u);  // the input and its results

        m_fake->messages.clear();
        m_fake->dialogPaths = {path};
        int clicks = 0;
        m_fake->onPump = [&] {
            QString title;
            QPushButton* cancel = ShownCancelButton(&title);
            if (clicks > 0 || !cancel || !title.startsWith(firstPhase)) return;
            QTest::mouseClick(cancel, Qt::LeftButton);
            ++clicks;
        };
        Frame().Action(command)->trigger();
        m_fake->onPump = nullptr;
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(m_fake->HasMessage("确认中断平差处理?")) << m_fake->MessageLog();
        EXPECT_FALSE(m_fake->HasMessage("完毕!")) << m_fake->MessageLog();
        EXPECT_EQ(FolderBytes(fs::path(path).parent_path()), before);
    }
};

TEST_F(CancelTest, APressWhileThePlaneNetworkIsFormedStopsTheRun) {
    ASSERT_TRUE(Start());
    CSimulateNetParams grid;
    grid.m_strNetName = "grid";
    grid.m_nRows = 4;
    grid.m_nColumns = 4;
    fs::create_directories(m_home->Dir() / "nets");
    const auto path = CreateSimulatedNet(grid, m_home->Path("nets/"));
    ASSERT_TRUE(path);
    RunAndCancel(cmd::kAdjustPlane, *path, "组成法方程");
}

TEST_F(CancelTest, APressWhileTheVarianceComponentsAreEstimatedStopsTheRun) {
    ASSERT_TRUE(Start());
    const fs::path to = m_home->Dir() / "nets" / "varcomp.IN2";
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(VEMO_EXAMPLES) / "varcomp.IN2", to);
    RunAndCancel(cmd::kVarianceComponent, to.string(), "组成法方程");
}

}  // namespace
}  // namespace vemo::test
