#include "vemodll/Progress.h"

#include <utility>

#include "platform/Platform.h"

namespace vemo {
namespace {

class Silent final : public Progress {
public:
    void Open(const std::string&, int, int) override {}
    void SetText(const std::string&) override {}
    void Show(int) override {}
    void Pump() override {}
    bool TakeCancel() override { return false; }
    void Close() override {}
};

// The library's progress dialog: the percentage text only grows within a
// phase and the bar runs 0..101 over the range, as the dialog always showed.
// One window serves the phases of a computation that follow one another:
// each phase retitles it and starts its percentage again. A window per phase
// was built, shown, painted and hidden again several times a tenth of a
// second on small networks, and each time the main window beneath it was
// repainted too. The window leaves the screen once the program waits for
// events with no phase open (a message box, the main loop), and goes with
// this progress.
class Window final : public Progress {
public:
    explicit Window(std::chrono::milliseconds interval) : m_interval(interval) {}
    std::chrono::milliseconds Interval() const override { return m_interval; }
    void Open(const std::string& title, int lower, int upper) override {
        if (m_dlg.IsWindowOpen()) {
            m_dlg.Restart();
        } else {  // the first phase, or the user closed the window
            m_dlg.Create();
            RepaintAtNextStep();
        }
        m_dlg.SetTitle(title);
        m_dlg.SetRange(lower, upper);
        m_lower = lower;
        m_upper = upper;
    }
    void SetText(const std::string& text) override { m_dlg.SetDisplayMessage(text); }
    void Show(int pos) override {
        m_dlg.SetPosition(pos);
        if (m_upper > m_lower)
            m_dlg.SetBarPosition(static_cast<int>(101LL * (pos - m_lower) / (m_upper - m_lower)));
    }
    void Pump() override { GetWindowMessage(); }
    bool TakeCancel() override {
        const bool pressed = m_dlg.IsCancelled() != 0;
        m_dlg.m_bCancel = 0;
        return pressed;
    }
    void Close() override { m_dlg.HideWindowWhenIdle(); }

private:
    CDisplayMessageDlg m_dlg;
    std::chrono::milliseconds m_interval;
    int m_lower = 0;
    int m_upper = 0;
};

}  // namespace

Progress& SilentProgress() {
    static Silent silent;
    return silent;
}

std::unique_ptr<Progress> MakeWindowProgress(std::chrono::milliseconds interval) {
    return std::make_unique<Window>(interval);
}

bool Progress::Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextRepaint && Interval().count() > 0) return false;
    m_nextRepaint = now + Interval();
    return true;
}

ProgressScope::ProgressScope(Progress& progress, const std::string& title, int lower, int upper)
    : m_progress(progress),
      m_outer(progress.m_innermost),
      m_title(title),
      m_lower(lower),
      m_upper(upper),
      m_pos(lower) {
    m_progress.m_innermost = this;
    m_progress.Open(title, lower, upper);
}

ProgressScope::~ProgressScope() {
    m_progress.m_innermost = m_outer;
    if (m_outer)
        m_outer->Resume();
    else
        m_progress.Close();
}

void ProgressScope::Resume() {
    m_progress.Open(m_title, m_lower, m_upper);
    if (m_text) m_progress.SetText(*m_text);
    m_progress.Show(m_pos);
    m_resumed = true;
}

void ProgressScope::Flush(int pos) {
    m_progress.Show(pos);
    m_progress.Pump();
    if (m_progress.TakeCancel()) m_cancelPending = true;
}

bool ProgressScope::Step(int pos) {
    m_pos = pos;
    const bool resumed = std::exchange(m_resumed, false);
    if (m_progress.Due() || resumed) Flush(pos);
    const bool cancel = m_cancelPending;
    m_cancelPending = false;
    return cancel;
}

bool ProgressScope::StepOrStop(int pos, const std::string& question, const std::string& caption) {
    if (!Step(pos)) return false;
    return ShowMessage(question, caption, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void ProgressScope::SetText(const std::string& text) {
    m_text = text;
    m_progress.SetText(text);
}

}  // namespace vemo
