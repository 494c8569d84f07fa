#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/FakePlatform.h"
#include "tests/support/RecordingProgress.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"

namespace {

// Records every text the percentage field shows.
struct RecordingWindow : vemo::IProgressWindow {
    std::vector<std::string>* texts;
    bool* pressed;
    void SetTitle(const std::string&) override {}
    void SetText(const std::string& text) override { texts->push_back(text); }
    void SetBar(int) override {}
    bool TakeCancelPress() override { return std::exchange(*pressed, false); }
    void Close() override {}
};

struct ProgressPlatform : vemo::FakePlatform {
    std::vector<std::string> texts;
    bool pressed = false;
    std::unique_ptr<vemo::IProgressWindow> CreateProgressWindow() override {
        auto w = std::make_unique<RecordingWindow>();
        w->texts = &texts;
        w->pressed = &pressed;
        return w;
    }
};

// The log without ranges and positions: the phases shown, in order, and
// when the bar was painted. How far it was painted is the bar's to say.
std::vector<std::string> PhasesShown(const std::vector<std::string>& log) {
    std::vector<std::string> phases;
    for (const std::string& line : log) {
        if (line.starts_with("show "))
            phases.push_back("show");
        else if (line.starts_with("open "))
            phases.push_back(line.substr(0, line.rfind(' ')));
        else
            phases.push_back(line);
    }
    return phases;
}

// The bar never goes back, whichever phase painted it.
bool OnlyForward(const std::vector<RecordingProgress::Share>& bar) {
    for (size_t i = 1; i < bar.size(); ++i)
        if (bar[i].filled < bar[i - 1].filled) return false;
    return true;
}

TEST(ProgressDialog, PercentageOnlyGrows) {
    ProgressPlatform fake;
    CDisplayMessageDlg dlg;
    dlg.Create();
    dlg.SetRange(0, 199);
    for (int pos : {0, 1, 2, 1, 199, 298, -5}) dlg.SetPosition(pos);
    EXPECT_EQ(fake.texts, (std::vector<std::string>{"0%", "01%", "100%", "149%"}));

    // A new range starts the count again from 0.
    dlg.SetRange(10, 20);
    dlg.SetPosition(5);  // below the lower bound: negative, nothing shown
    dlg.SetPosition(11);
    EXPECT_EQ(fake.texts.back(), "10%");
}

TEST(ProgressDialog, BoundsNotIncreasingShowNothing) {
    for (auto range : {std::pair{0, 0}, std::pair{5, 3}}) {
        ProgressPlatform fake;
        CDisplayMessageDlg dlg;
        dlg.Create();
        dlg.SetRange(range.first, range.second);
        for (int pos : {-100, 0, 3, 5, 1000}) dlg.SetPosition(pos);
        EXPECT_EQ(fake.texts, (std::vector<std::string>{"0%"}));
    }
}

TEST(ProgressDialog, ExtremePositionsStayInRange) {
    ProgressPlatform fake;
    CDisplayMessageDlg dlg;
    dlg.Create();
    dlg.SetRange(-2147483647 - 1, 2147483647);
    dlg.SetPosition(2147483647);
    EXPECT_EQ(fake.texts.back(), "100%");
    dlg.SetRange(0, 1);
    dlg.SetPosition(2147483647);  // far beyond the bound, no overflow
    EXPECT_EQ(fake.texts.back(), "2147483647%");
}

TEST(ProgressDialog, CancelButtonReachesTheFlagThroughThePump) {
    ProgressPlatform fake;
    CDisplayMessageDlg dlg;
    dlg.Create();
    EXPECT_EQ(dlg.m_bCancel, 0);
    GetWindowMessage();
    EXPECT_EQ(dlg.m_bCancel, 0);
    fake.pressed = true;
    GetWindowMessage();
    EXPECT_EQ(dlg.m_bCancel, 1);
    EXPECT_EQ(fake.pumpCount, 2);
    dlg.OnCancelButton();
    EXPECT_EQ(dlg.m_bCancel, 1);

    // A caller that decides to go on clears the flag; the same press does not
    // set it again, a new one does.
    dlg.m_bCancel = 0;
    GetWindowMessage();
    EXPECT_EQ(dlg.m_bCancel, 0);
    fake.pressed = true;
    GetWindowMessage();
    EXPECT_EQ(dlg.m_bCancel, 1);

    // A new window starts uncancelled.
    fake.pressed = false;
    dlg.DestroyWindow();
    dlg.Create();
    EXPECT_EQ(dlg.m_bCancel, 0);
}

TEST(ProgressDialog, TitlesAndDestroyedWindowsAreSafe) {
    vemo::FakePlatform fake;
    {
        CDisplayMessageDlg dlg;
        dlg.Create();
        dlg.SetTitle("组成法方程 VEMO-PLORIN");
        dlg.DestroyWindow();
        dlg.SetPosition(3);  // no window any more: nothing happens
        GetWindowMessage();
    }
    GetWindowMessage();  // the dialog is gone; the pump must not reach it
    EXPECT_EQ(fake.progressTitles,
              (std::vector<std::string>{"处理信息", "组成法方程 VEMO-PLORIN"}));
}

TEST(StandardMessages, OpenFileErrorAndOutOfMemory) {
    vemo::FakePlatform fake;
    OpenFileError("/data/网.IN2");
    OutOfMemory();
    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(fake.messages[0].text, "打开文件'/data/网.IN2'出错!");
    EXPECT_EQ(fake.messages[1].text, "内存不足,请关闭一些应用程序后再试!");
    for (const auto& m : fake.messages) {
        EXPECT_EQ(m.caption, "VEMO-PLORIN");
        EXPECT_EQ(m.icon, vemo::MsgIcon::Warning);
        EXPECT_EQ(m.buttons, vemo::MsgButtons::Ok);
    }
}

}  // namespace

namespace {

TEST(ProgressScope, StepsShowAndCancelAsksTheQuestion) {
    vemo::FakePlatform fake;
    fake.cancelPhase = 0;
    fake.cancelAfterBars = 3;
    fake.answers = {vemo::MsgAnswer::No, vemo::MsgAnswer::Yes};
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    int stoppedAt = -1;
    {
        vemo::ProgressScope scope(*progress, "计算", 0, 9);
        for (int i = 0; i < 10 && stoppedAt < 0; ++i)
            if (scope.StepOrStop(i, "确认中断平差处理?", "VEMO")) stoppedAt = i;
    }
    ASSERT_FALSE(fake.progressTitles.empty());
    EXPECT_EQ(fake.progressTitles.back(), "计算");
    // The first press is answered No and the run goes on; each press is
    // asked once, so the second question comes from a second press only.
    EXPECT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
    EXPECT_EQ(stoppedAt, -1);
}

// One window serves every phase of a computation and goes with its
// progress. It is painted at the first step and then at most once an
// interval, whichever phase is running; a window the user closed is made again
// for the next phase.
TEST(ProgressScope, OneWindowServesEveryPhase) {
    vemo::FakePlatform fake;
    const char* titles[] = {"组成法方程 VEMO-PLORIN", "计算协因数阵 VEMO-PLORIN"};
    {
        auto progress = vemo::MakeWindowProgress(std::chrono::hours{1});
        for (const char* title : titles) {
            vemo::ProgressScope scope(*progress, title, 0, 9);
            for (int i = 0; i < 10; ++i) scope.Advance(i);
        }
        EXPECT_EQ(fake.progressWindowsCreated, 1);
        EXPECT_EQ(fake.progressWindowsOpen, 1);
        EXPECT_EQ(fake.pumpCount, 1);
        EXPECT_EQ(fake.progressTitles,
                  (std::vector<std::string>{"处理信息", titles[0], titles[1]}));

        fake.progressClosedByUser = true;
        vemo::ProgressScope scope(*progress, titles[0], 0, 9);
        scope.Advance(0);
        EXPECT_EQ(fake.progressWindowsCreated, 2);
        EXPECT_EQ(fake.pumpCount, 2);  // the new window is painted at once
    }
    EXPECT_EQ(fake.progressWindowsOpen, 0);
}

// An estimation's cycle forms and solves the normal equations in phases of
// their own, in the estimation's range: once they have ended, the
// estimation's next step brings its title and text back with the position
// they reached (never its step's start again), and is shown although no
// repaint is due. A phase that ends shows nothing itself.
TEST(ProgressScope, AnOuterPhaseIsShownAgainWhenThePhasesInsideItEnd) {
    RecordingProgress progress;
    {
        vemo::ProgressScope outer(progress, "方差分量估计", 0, 9);
        outer.SetText("第一周期");
        outer.Advance(0);
        outer.Advance(1);  // not due
        {
            vemo::ProgressScope formation(progress, "组成法方程", 0, 4);
            for (int i = 0; i <= 4; ++i) formation.Advance(i);
        }
        {
            vemo::ProgressScope solution(progress, "正在解算法方程", 1, 6);
            solution.Advance(1);
        }
        outer.Advance(2);
        outer.Advance(3);  // due again only an hour later
    }
    // Which phases were shown and when; the positions only move forward.
    EXPECT_EQ(
        PhasesShown(progress.log),
        (std::vector<std::string>{"open 方差分量估计", "show", "text 第一周期", "show",
                                  "open 组成法方程", "show", "open 正在解算法方程", "show",
                                  "open 方差分量估计", "text 第一周期", "show", "show", "close"}));
    EXPECT_TRUE(OnlyForward(progress.bar));
}

// Memory that runs out as a phase inside another ends: the phase that ends
// shows nothing (what a destructor throws would end the program), and the
// outer phase's next step, which shows it again, lets the failure out as any
// step does.
TEST(ProgressScope, APhaseThatEndsShowsNothingAndTheOuterPhasesNextStepShowsIt) {
    struct RunningOut : RecordingProgress {
        bool out = false;
        void Open(const std::string& title, int lower, int upper) override {
            if (out) throw std::bad_alloc();
            RecordingProgress::Open(title, lower, upper);
        }
        void SetText(const std::string& text) override {
            if (out) throw std::bad_alloc();
            RecordingProgress::SetText(text);
        }
        void Show(int pos) override {
            if (out) throw std::bad_alloc();
            RecordingProgress::Show(pos);
        }
    } progress;
    vemo::ProgressScope outer(progress, "方差分量估计", 0, 9);
    {
        vemo::ProgressScope formation(progress, "组成法方程", 0, 4);
        progress.out = true;
    }
    EXPECT_THROW(outer.Advance(1), std::bad_alloc);
    progress.out = false;
    outer.Advance(2);
    ASSERT_FALSE(progress.log.empty());
    EXPECT_EQ(PhasesShown(progress.log).back(), "show");
}

// Work that cannot stop where the press came (forming the equations) keeps
// it for the next step that can (the cofactors), which takes it once.
TEST(ProgressScope, APressWaitsForAStepThatCanStop) {
    ProgressPlatform fake;
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    {
        vemo::ProgressScope formation(*progress, "组成法方程", 0, 9);
        formation.Advance(0);
        fake.pressed = true;
        for (int i = 1; i <= 9; ++i) formation.Advance(i);
    }
    EXPECT_FALSE(fake.pressed);  // taken from the window
    vemo::ProgressScope cofactors(*progress, "计算协因数阵", 0, 9);
    EXPECT_TRUE(cofactors.Step(0));
    EXPECT_FALSE(cofactors.Step(1));
}

// A phase inside another moves the outer phase's percentage on within its
// current step: from the step's share towards the next step's, never back.
TEST(ProgressScope, APhaseInsideAnotherFillsTheOuterPhasesStep) {
    RecordingProgress progress;
    progress.interval = std::chrono::milliseconds{0};
    {
        vemo::ProgressScope outer(progress, "方差分量估计", 0, 9);
        outer.Advance(4);
        {
            vemo::ProgressScope formation(progress, "组成法方程", 0, 4);
            formation.Advance(0);
            formation.Advance(4);
        }
        EXPECT_FALSE(outer.Step(5));
    }
    // The formation's shares of the bar move forward within the
    // estimation's step 4 (4/9 to 5/9); the estimation ends at its step 5.
    const double step4 = 4.0 / 9, step5 = 5.0 / 9, tiny = 1e-12;
    std::vector<double> formation;
    for (const auto& share : progress.bar)
        if (share.title == "组成法方程") formation.push_back(share.filled);
    ASSERT_GE(formation.size(), 2u);
    EXPECT_TRUE(std::is_sorted(formation.begin(), formation.end()));
    EXPECT_LT(formation.front(), formation.back());
    for (double filled : formation) {
        EXPECT_GE(filled, step4 - tiny);
        EXPECT_LE(filled, step5 + tiny);
    }
    ASSERT_FALSE(progress.bar.empty());
    EXPECT_EQ(progress.bar.back().title, "方差分量估计");
    EXPECT_NEAR(progress.bar.back().filled, step5, tiny);
}

// Records also whether cancel is offered and which phases go on in the
// range of the one before.
class OfferingProgress : public RecordingProgress {
public:
    void Continue(const std::string& title, int, int) override { log.push_back("go on " + title); }
    void OfferCancel(bool offered) override { log.push_back(offered ? "offer" : "withhold"); }
};

// A run's phases: one range from its first phase to its end, whose bar only
// goes forward; cancel offered in every phase until the last check, then
// withheld while the results are written, and the bar at its top.
TEST(ProgressRun, PhasesGoOnInOneRangeUntilTheLastCheck) {
    OfferingProgress progress;
    progress.interval = std::chrono::milliseconds{0};
    {
        vemo::ProgressRun run(progress, 2);
        for (int pass = 0; pass < 2; ++pass) {
            vemo::ProgressScope formation(progress, "组成法方程", 0, 1);
            formation.Advance(1);
        }
        run.Phase(1);
        {
            vemo::ProgressScope cofactors(progress, "计算协因数阵", 0, 1);
            EXPECT_FALSE(cofactors.Step(1));
        }
        EXPECT_FALSE(run.FinishOrStop("确认中断平差处理?", "VEMO"));
        vemo::ProgressScope output(progress, "输出计算成果", 0, 0, vemo::Cancel::Withhold);
    }
    // Step 0 of 0..2 on a scale of a million (the passes take 1/2 and 1/4 of
    // it, each pass's last position 1 of 0..1 half its part), step 1 (the
    // cofactors), where the run stands at its last check, then the end.
    EXPECT_EQ(PhasesShown(progress.log), (std::vector<std::string>{"open 组成法方程",
                                                                   "offer",
                                                                   "show",
                                                                   "show",
                                                                   "close",
                                                                   "go on 组成法方程",
                                                                   "offer",
                                                                   "show",
                                                                   "show",
                                                                   "close",
                                                                   "go on 计算协因数阵",
                                                                   "offer",
                                                                   "show",
                                                                   "show",
                                                                   "close",
                                                                   "show",
                                                                   "withhold",
                                                                   "show",
                                                                   "close",
                                                                   "go on 输出计算成果",
                                                                   "withhold",
                                                                   "show",
                                                                   "close",
                                                                   "close"}));
    EXPECT_TRUE(OnlyForward(progress.bar));
    ASSERT_FALSE(progress.bar.empty());
    EXPECT_DOUBLE_EQ(progress.bar.back().filled, 1.0);
}

// A press after the last phase's last repaint (its later steps not due) is
// taken by the run's last check, which asks before the results are written.
TEST(ProgressRun, ThePressAfterTheLastRepaintIsTakenByTheLastCheck) {
    ProgressPlatform fake;
    auto progress = vemo::MakeWindowProgress(std::chrono::hours{1});
    vemo::ProgressRun run(*progress, 1);
    {
        vemo::ProgressScope cofactors(*progress, "计算协因数阵", 0, 9);
        EXPECT_FALSE(cofactors.Step(0));  // painted: the window has just appeared
        fake.pressed = true;
        for (int i = 1; i <= 9; ++i) EXPECT_FALSE(cofactors.Step(i));
    }
    EXPECT_TRUE(run.FinishOrStop("确认中断平差处理?", "VEMO"));
    EXPECT_TRUE(fake.HasMessage("确认中断平差处理?")) << fake.MessageLog();
}

// Whether the window offers cancel: a phase that checks offers it from its
// first check, one that only moves on does not (nothing would take the
// press), and a phase inside another follows the outer one unless it says.
TEST(ProgressScope, CancelIsOfferedWhereACheckWillTakeThePress) {
    struct Case {
        vemo::Cancel outer, inner;
        bool outerChecks;
        std::vector<std::string> offers;  // at the outer phase's open, at the inner's
    };
    const Case cases[] = {
        {vemo::Cancel::Inherit, vemo::Cancel::Inherit, false, {"withhold", "withhold"}},
        {vemo::Cancel::Inherit, vemo::Cancel::Inherit, true, {"withhold", "offer", "offer"}},
        {vemo::Cancel::Offer, vemo::Cancel::Inherit, false, {"offer", "offer"}},
        {vemo::Cancel::Offer, vemo::Cancel::Withhold, false, {"offer", "withhold"}},
        {vemo::Cancel::Withhold, vemo::Cancel::Offer, false, {"withhold", "offer"}},
    };
    for (const Case& c : cases) {
        OfferingProgress progress;
        {
            vemo::ProgressScope outer(progress, "a", 0, 9, c.outer);
            if (c.outerChecks) (void)outer.Step(1);
            vemo::ProgressScope inner(progress, "b", 0, 9, c.inner);
        }
        std::vector<std::string> offers;
        for (const std::string& line : progress.log)
            if (line == "offer" || line == "withhold") offers.push_back(line);
        EXPECT_EQ(offers, c.offers) << static_cast<int>(c.outer) << static_cast<int>(c.inner);
    }
}

TEST(ProgressScope, SilentProgressNeverCancels) {
    vemo::ProgressScope scope(vemo::SilentProgress(), "x", 0, 100);
    for (int i = 0; i <= 100; ++i) EXPECT_FALSE(scope.Step(i));
}

}  // namespace
