#include "vemodll/Progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Paths.h"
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
// range and the bar runs 0..101 over the range, as the dialog always showed.
// One window serves the phases of a computation that follow one another:
// each phase retitles it, and the phases of one run go on in its range. A window per phase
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
        const bool open = m_dlg.IsWindowOpen();
        if (!open) {  // the first phase, or the user closed the window
            m_dlg.Create();
            RepaintAtNextStep();
        }
        // Titled first: the 0 % a restart shows is the new phase's.
        m_dlg.SetTitle(title);
        if (open) m_dlg.Restart();
        m_dlg.SetRange(lower, upper);
        m_lower = lower;
        m_upper = upper;
    }
    void Continue(const std::string& title, int lower, int upper) override {
        if (!m_dlg.IsWindowOpen() || lower != m_lower || upper != m_upper)
            return Open(title, lower, upper);
        m_dlg.SetTitle(title);
    }
    void OfferCancel(bool offered) override { m_dlg.OfferCancel(offered); }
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

ProgressScope::ProgressScope(Progress& progress, const std::string& title, int lower, int upper,
                             Cancel cancel)
    : ProgressScope(progress, title, lower, upper, cancel, false) {}

ProgressScope::ProgressScope(Progress& progress, int phases)
    : ProgressScope(progress, std::string(), 0, phases, Cancel::Offer, true) {}

ProgressScope::ProgressScope(Progress& progress, const std::string& title, int lower, int upper,
                             Cancel cancel, bool frame)
    : m_progress(progress),
      m_outer(progress.m_innermost),
      m_title(title),
      m_lower(lower),
      m_upper(upper),
      m_pos(lower),
      m_cancel(cancel),
      m_frame(frame) {
    m_progress.m_innermost = this;
    if (m_outer) {
        m_base = m_outer->m_filledAt == m_outer->m_pos ? m_outer->m_filled : 0.0;
        m_width = (1.0 - m_base) / 2;
    } else {
        m_progress.m_rangeOf = nullptr;  // a new computation starts its own bar
    }
    if (m_frame) return;
    OpenWindow();
    m_progress.Show(WindowPos(m_pos));
}

ProgressScope::~ProgressScope() {
    m_progress.m_innermost = m_outer;
    if (m_outer) {
        m_outer->m_filled = m_base + m_width;
        m_outer->m_filledAt = m_outer->m_pos;
        // A frame shows nothing between its phases. Any other outer phase is
        // shown again at its next step: showing takes memory, and what runs
        // out here could reach no one.
        if (m_outer->m_frame)
            m_progress.Close();
        else
            m_outer->m_resumeDue = true;
    } else {
        m_progress.Close();
        m_progress.m_rangeOf = nullptr;
    }
}

const ProgressScope& ProgressScope::Outermost() const {
    const ProgressScope* scope = this;
    while (scope->m_outer) scope = scope->m_outer;
    return *scope;
}

bool ProgressScope::Offers() const {
    if (m_cancel != Cancel::Inherit) return m_cancel == Cancel::Offer;
    return m_outer && m_outer->Offers();
}

// Fine enough for a smooth bar, and coarse enough that positions well past
// the outermost phase's end (an estimation's cycles beyond its range) still
// fit an int.
int ProgressScope::Scale() const {
    const ProgressScope& top = Outermost();
    const long long reach =
        std::max({std::llabs(top.m_lower), std::llabs(top.m_upper), static_cast<long long>(1)});
    return static_cast<int>(std::clamp(INT_MAX / (16 * reach), 1LL, 1000000LL));
}

// Every phase of a computation shows in the outermost phase's range, so the
// phases inside it go on with its percentage and bar instead of starting them
// again.
void ProgressScope::OpenWindow() {
    const ProgressScope& top = Outermost();
    const int lower = top.m_lower * Scale(), upper = top.m_upper * Scale();
    if (m_progress.m_rangeOf == &top) {
        m_progress.Continue(m_title, lower, upper);
    } else {
        m_progress.Open(m_title, lower, upper);
        m_progress.m_rangeOf = &top;
    }
    m_progress.OfferCancel(Offers());
}

// An inner phase fills its part of the outer phase's current step, which
// lies in [m_pos, m_pos + 1).
double ProgressScope::Along(double pos) const {
    if (!m_outer) return pos;
    const double steps = static_cast<double>(m_upper) - m_lower + 1.0;
    const double share = steps > 0.0 ? std::clamp((pos - m_lower) / steps, 0.0, 1.0) : 0.0;
    return m_outer->Along(m_outer->m_pos + m_base + share * m_width);
}

// Never past the outermost range: an estimation's cycles beyond its count
// stand at its end.
int ProgressScope::WindowPos(double pos) const {
    const ProgressScope& top = Outermost();
    const double scale = Scale();
    const double fine = std::floor(Along(pos) * scale);
    return static_cast<int>(std::clamp(fine, top.m_lower * scale, top.m_upper * scale));
}

void ProgressScope::Resume() {
    m_resumeDue = false;
    OpenWindow();
    if (m_text) m_progress.SetText(*m_text);
    m_progress.Show(WindowPos(m_pos + m_filled));
    m_resumed = true;
}

void ProgressScope::Flush(int pos) {
    m_progress.Show(WindowPos(pos));
    LetEventsIn();
}

void ProgressScope::LetEventsIn() {
    m_progress.Pump();
    if (m_progress.TakeCancel()) m_progress.m_cancelPending = true;
}

void ProgressScope::Advance(int pos) {
    if (m_resumeDue) Resume();  // from where the phases inside it left it
    m_pos = pos;
    if (m_frame) return;  // lets no events through of its own
    const bool resumed = std::exchange(m_resumed, false);
    if (m_progress.Due() || resumed) Flush(pos);
}

bool ProgressScope::Step(int pos) {
    if (m_cancel == Cancel::Inherit && !Offers()) {
        m_cancel = Cancel::Offer;
        m_progress.OfferCancel(true);
    }
    Advance(pos);
    return std::exchange(m_progress.m_cancelPending, false);
}

bool ProgressScope::StepOrStop(int pos, const std::string& question, const std::string& caption) {
    if (!Step(pos)) return false;
    return ShowMessage(question, caption, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void ProgressScope::SetText(const std::string& text) {
    m_text = text;
    if (m_resumeDue)
        Resume();  // with the text
    else
        m_progress.SetText(text);
}

void ProgressScope::ShowEnd() {
    m_cancel = Cancel::Withhold;
    m_progress.OfferCancel(false);
    const ProgressScope& top = Outermost();
    if (m_progress.m_rangeOf != &top) return;  // no phase of the run was shown
    m_progress.Show(top.m_upper * Scale());
    m_progress.Close();
}

// A press since the last phase's last repaint still waits in the window. The
// window is shown where the run stands, which keeps it on the screen while
// the events go through, so that the press reaches the button.
void ProgressScope::TakeLastPress() {
    if (m_progress.m_rangeOf != &Outermost()) return;  // no phase of the run was shown
    m_progress.Show(WindowPos(m_pos + m_filled));
    LetEventsIn();
}

bool ProgressRun::FinishOrStop(const std::string& question, const std::string& caption) {
    TakeLastPress();
    if (StepOrStop(m_phases, question, caption)) return true;
    ShowEnd();
    return false;
}

FolderLockWait::FolderLockWait(Progress& progress, const std::string& folder, std::string title)
    : m_progress(progress), m_folder(FolderName(folder)), m_title(std::move(title)) {}

std::function<bool()> FolderLockWait::Wait() {
    return [this] {
        if (!m_window) {
            // Who holds the lock is not known yet: a writer, or a reader's lock.
            m_window = std::make_unique<ProgressScope>(m_progress, m_title, 0, 0);
            m_window->SetText("文件夹'" + m_folder + "'的写入锁被另一个进程占用, 等它释放...");
        }
        return !m_window->Step(0);
    };
}

}  // namespace vemo
