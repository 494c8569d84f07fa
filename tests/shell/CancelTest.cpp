// 取消 in the program's own progress window while a run goes on: pressed by
// the button, by Escape or by closing the window, in every phase the window
// shows, the run stops at its next check, asks as it always does, and the
// folder keeps the previous run's results byte for byte. No keeps the window
// and its button, so the run can be stopped again.
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/qt/ProgressWindow.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

namespace vemo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuestion = "确认中断平差处理?";

// The scripted platform with the real progress window and a pump that lets
// Qt's events through, as the program's own platform does. The question of
// stopping takes its answers from a queue of its own (Yes when empty), so
// that the runs' other questions keep their default answers.
class RealProgressPlatform : public FakePlatform {
public:
    std::deque<MsgAnswer> stopAnswers;

    std::unique_ptr<IProgressWindow> CreateProgressWindow() override {
        ++progressWindowsCreated;
        return std::make_unique<CProgressWindow>(nullptr);
    }
    void PumpEvents() override {
        QCoreApplication::processEvents();
        FakePlatform::PumpEvents();
    }
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override {
        if (text != kQuestion) return FakePlatform::MessageBox(text, caption, icon, buttons);
        messages.push_back({text, caption, icon, buttons});
        if (stopAnswers.empty()) return MsgAnswer::Yes;
        const MsgAnswer answer = stopAnswers.front();
        stopAnswers.pop_front();
        return answer;
    }
};

// The progress window on the screen, if any.
QDialog* ShownProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QPushButton*>() && qobject_cast<QDialog*>(w) &&
            w->findChild<QPushButton*>()->text() == "取消")
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

enum class Press { Button, Escape, Close };

void PressCancel(QDialog* window, Press how) {
    switch (how) {
        case Press::Button:
            QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
            break;
        case Press::Escape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case Press::Close:  // as the title bar's ×
            window->close();
            break;
    }
}

struct RunKind {
    const char* name;
    std::function<void(Progress&)> run;
    std::vector<const char*> files;   // from the examples; the first is chosen
    std::vector<const char*> phases;  // shown at least, each with 取消 offered
};

constexpr const char* kApproximation = "计算近似坐标 VEMO-PLORIN";

const RunKind kRuns[] = {
    {"plane",
     [](Progress& p) { RunPlaneAdjustment(p); },
     {"plane.IN2"},
     {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN", "计算方差分量 VEMO-PLORIN"}},
    {"planefree",
     [](Progress& p) { RunPlaneFreeAdjustment(p); },
     {"planefree.IN2", "planefree.XY0"},
     {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN"}},
    {"level",
     [](Progress& p) { RunLevelAdjustment(p); },
     {"level.IN1"},
     {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN"}},
    {"levelfree",
     [](Progress& p) { RunLevelFreeAdjustment(p); },
     {"levelfree.IN1", "levelfree.h0"},
     {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN"}},
    {"varcomp",
     [](Progress& p) { RunVarianceComponentEstimation(p); },
     {"varcomp.IN2"},
     {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN", "方差分量估计 VEMO-PLORIN"}},
    {"gross",
     [](Progress& p) { RunLocateGrossErrors(p); },
     {"gross.IN2"},
     {"粗差探测 VEMO-PLORIN"}},
};

class CancelTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_fake.reset();  // one platform installed at a time
        auto real = std::make_unique<RealProgressPlatform>();
        m_real = real.get();
        m_fake = std::move(real);
        ASSERT_TRUE(Start());
    }

    // The run's files in a folder of their own, and the path to choose.
    std::string CopyExample(const RunKind& kind) {
        const fs::path dir = m_home->Dir() / "nets" / kind.name;
        fs::create_directories(dir);
        for (const char* name : kind.files)
            fs::copy_file(fs::path(VEMO_EXAMPLES) / name, dir / name,
                          fs::copy_options::overwrite_existing);
        return (dir / kind.files[0]).string();
    }

    // One run of kind on path, every step painted; onPump sees the window.
    void Run(const RunKind& kind, const std::string& path, std::function<void(QDialog*)> onPump) {
        m_fake->messages.clear();
        m_fake->dialogPaths = {path};
        m_fake->onPump = [&] {
            if (QDialog* window = ShownProgressWindow()) onPump(window);
        };
        kind.run(*MakeWindowProgress(std::chrono::milliseconds{0}));
        m_fake->onPump = nullptr;
    }

    RealProgressPlatform* m_real = nullptr;
};

TEST_F(CancelTest, EveryPhaseOfEveryRunStopsAtAPressAndKeepsTheResults) {
    for (const RunKind& kind : kRuns) {
        SCOPED_TRACE(kind.name);
        const std::string path = CopyExample(kind);
        std::vector<std::string> phases;  // in the order shown
        std::set<std::string> withheld;
        Run(kind, path, [&](QDialog* window) {
            const std::string title = window->windowTitle().toStdString();
            if (phases.empty() || phases.back() != title) phases.push_back(title);
            if (!window->findChild<QPushButton*>()->isEnabled()) withheld.insert(title);
        });
        ASSERT_FALSE(m_fake->HasMessage(kQuestion)) << m_fake->MessageLog();
        EXPECT_TRUE(withheld.empty()) << *withheld.begin();  // every phase painted can stop
        for (const char* phase : kind.phases)
            EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << phase;
        const auto before = FolderBytes(fs::path(path).parent_path());
        ASSERT_GT(before.size(), kind.files.size());  // the input and its results

        for (const std::string& phase : std::set<std::string>(phases.begin(), phases.end())) {
            SCOPED_TRACE(phase);
            int presses = 0;
            Run(kind, path, [&](QDialog* window) {
                if (presses > 0 || window->windowTitle().toStdString() != phase) return;
                PressCancel(window, Press::Button);
                ++presses;
            });
            EXPECT_EQ(presses, 1);
            EXPECT_TRUE(m_fake->HasMessage(kQuestion)) << m_fake->MessageLog();
            EXPECT_FALSE(m_fake->HasMessage("完毕!")) << m_fake->MessageLog();
            EXPECT_EQ(FolderBytes(fs::path(path).parent_path()), before);
        }
    }
}

// 取消 pressed by each way at the first painted step of a run is answered No;
// the same window, its button enabled, takes a second press, answered Yes.
TEST_F(CancelTest, NoKeepsTheWindowWhicheverWayTheQuestionWasReached) {
    for (const RunKind& kind : kRuns) {
        SCOPED_TRACE(kind.name);
        const std::string path = CopyExample(kind);
        Run(kind, path, [](QDialog*) {});
        const auto before = FolderBytes(fs::path(path).parent_path());
        for (Press how : {Press::Button, Press::Escape, Press::Close}) {
            SCOPED_TRACE(static_cast<int>(how));
            m_real->stopAnswers = {MsgAnswer::No, MsgAnswer::Yes};
            QDialog* first = nullptr;
            int presses = 0;
            const int windows = m_fake->progressWindowsCreated;
            Run(kind, path, [&](QDialog* window) {
                const size_t asked = m_real->stopAnswers.size();
                if (presses == 0) {
                    first = window;
                    PressCancel(window, how);
                    ++presses;
                } else if (presses == 1 && asked == 1) {  // No was answered
                    EXPECT_EQ(window, first);
                    EXPECT_TRUE(window->findChild<QPushButton*>()->isEnabled());
                    PressCancel(window, how);
                    ++presses;
                }
            });
            EXPECT_EQ(presses, 2);
            EXPECT_EQ(m_fake->progressWindowsCreated, windows + 1);
            EXPECT_TRUE(m_real->stopAnswers.empty()) << m_fake->MessageLog();
            EXPECT_FALSE(m_fake->HasMessage("完毕!")) << m_fake->MessageLog();
            EXPECT_EQ(FolderBytes(fs::path(path).parent_path()), before);
        }
    }
}

// Every bar position and percentage a run's window is given, and whether its
// button was offered at that moment.
class RecordingWindowPlatform : public FakePlatform {
public:
    struct Shown {
        std::string title;
        int bar = 0;
        int percent = 0;
    };
    std::vector<Shown> shown;
    std::vector<std::string> texts;

    std::unique_ptr<IProgressWindow> CreateProgressWindow() override {
        auto w = std::make_unique<Window>();
        w->owner = this;
        return w;
    }

private:
    struct Window : IProgressWindow {
        RecordingWindowPlatform* owner = nullptr;
        Shown now;
        void SetTitle(const std::string& title) override { now.title = title; }
        void SetText(const std::string& text) override {
            now.percent = std::atoi(text.c_str());
            owner->shown.push_back(now);
        }
        void SetBar(int percent) override {
            now.bar = std::min(percent, 100);  // as the real window takes it
            owner->shown.push_back(now);
        }
        bool TakeCancelPress() override { return false; }
        void Close() override {}
    };
};

class RunBarTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_fake.reset();
        auto recording = std::make_unique<RecordingWindowPlatform>();
        m_recording = recording.get();
        m_fake = std::move(recording);
        ASSERT_TRUE(Start());
    }
    RecordingWindowPlatform* m_recording = nullptr;
};

// One bar for the whole of each run: through every phase, pass and cycle
// the bar and the percentage only go forward, and a run that ends well ends
// at the top.
TEST_F(RunBarTest, EveryRunsBarOnlyMovesForwardAndEndsAtTheTop) {
    for (const RunKind& kind : kRuns) {
        SCOPED_TRACE(kind.name);
        const fs::path dir = m_home->Dir() / "bar" / kind.name;
        fs::create_directories(dir);
        for (const char* name : kind.files)
            fs::copy_file(fs::path(VEMO_EXAMPLES) / name, dir / name);
        m_recording->shown.clear();
        m_fake->messages.clear();
        m_fake->dialogPaths = {(dir / kind.files[0]).string()};
        kind.run(*MakeWindowProgress(std::chrono::milliseconds{0}));
        ASSERT_TRUE(m_fake->HasMessage("完毕!")) << m_fake->MessageLog();

        const auto& shown = m_recording->shown;
        ASSERT_FALSE(shown.empty());
        std::set<std::string> titles;
        size_t run = 0;  // where the adjustment's run begins
        for (size_t k = 1; k < shown.size(); ++k) {
            titles.insert(shown[k].title);
            // The approximate coordinates, which the command computes before
            // the adjustment, have a bar of their own; the adjustment's run
            // starts its bar when they are done, its 0 % and its empty bar
            // shown one after the other.
            if (shown[k - 1].title == kApproximation && shown[k].title != kApproximation) run = k;
            if (run > 0 && k <= run + 1) continue;
            ASSERT_GE(shown[k].bar, shown[k - 1].bar)
                << shown[k - 1].title << " -> " << shown[k].title << " at " << k;
            ASSERT_GE(shown[k].percent, shown[k - 1].percent)
                << shown[k - 1].title << " -> " << shown[k].title << " at " << k;
        }
        for (const char* phase : kind.phases) EXPECT_TRUE(titles.count(phase)) << phase;
        EXPECT_EQ(shown.back().bar, 100);
        EXPECT_EQ(shown.back().percent, 100);
    }
}

}  // namespace
}  // namespace vemo::test
