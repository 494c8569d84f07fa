/*
 * Stands in for the desktop by appending what callers ask for to public records and taking replies
 * from public queues, without showing anything. File and folder dialogs draw on one path queue
 * through a shared helper, so their replies depend on call order across all three kinds. Progress
 * windows keep a reference to the platform that made them and update its counters, so they must be
 * destroyed before it.
 */
#include "platform/FakePlatform.h"

namespace vemo {
namespace {

// A window's first title is the one it is created with; every title after it
// starts a phase of the computation the window shows.
class FakeProgress : public IProgressWindow {
public:
    explicit FakeProgress(FakePlatform& owner) : m_owner(owner) { ++m_owner.progressWindowsOpen; }
    ~FakeProgress() override { --m_owner.progressWindowsOpen; }
    void SetTitle(const std::string& title) override {
        m_owner.progressTitles.push_back(title);
        if (m_titled) StartPhase();
        m_titled = true;
    }
    void SetText(const std::string&) override {}
    void SetBar(int) override { ++m_bars; }
    // One press a phase, reported once, as soon as the bar has moved often
    // enough in that phase.
    bool TakeCancelPress() override {
        // A press held back while cancel is not offered isn't lost: it is reported once the button
        // is offered again in the same phase.
        if (!m_cancels || !m_offered || m_taken || m_bars < m_owner.cancelAfterBars) return false;
        m_taken = true;
        return true;
    }
    void OfferCancel(bool offered) override { m_offered = offered; }  // a disabled button
    void Close() override {}
    bool Closed() const override { return m_owner.progressClosedByUser; }

private:
    void StartPhase() {
        // The index comes from the platform, so numbering runs on across windows. With cancelPhase
        // 1 and cancelAfterBars 2, a first window's third title starts phase 1, and the press
        // comes after two SetBar calls.
        const int phase = m_owner.progressPhases++;
        m_cancels = m_owner.cancelPhase >= 0 && phase >= m_owner.cancelPhase;
        m_bars = 0;
        m_taken = false;
    }

    FakePlatform& m_owner;
    bool m_titled = false;
    bool m_cancels = false;
    int m_bars = 0;
    bool m_taken = false;
    bool m_offered = true;
};

}  // namespace

FakePlatform::FakePlatform() {
    SetPlatform(this);
}

FakePlatform::~FakePlatform() {
    SetPlatform(nullptr);
}

bool FakePlatform::HasMessage(const std::string& fragment) const {
    for (const auto& m : messages)
        if (m.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::string FakePlatform::MessageLog() const {
    std::string log;
    for (const auto& m : messages) log += "[" + m.caption + "] " + m.text + "\n";
    return log;
}

MsgAnswer FakePlatform::MessageBox(const std::string& text, const std::string& caption,
                                   MsgIcon icon, MsgButtons buttons) {
    messages.push_back({text, caption, icon, buttons});
    // Returns before the queue is looked at, so a plain notice uses up no scripted answer.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (buttons == MsgButtons::YesNoDefaultNo) return MsgAnswer::No;  // Enter on the default
    return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
}

std::optional<std::string> FakePlatform::NextPath(const std::string& title,
                                                  const std::vector<FileFilter>& filters) {
    // Recorded before the queue is read, so cancelled dialogs are logged too.
    dialogTitles.push_back(title);
    dialogFilters.push_back(filters);
    if (dialogPaths.empty()) return std::nullopt;
    std::string p = dialogPaths.front();
    dialogPaths.pop_front();
    // The empty entry has already been removed, so it cancels this dialog alone and the next one
    // gets the following path.
    if (p.empty()) return std::nullopt;
    return p;
}

std::optional<std::string> FakePlatform::OpenFileDialog(const std::string& title,
                                                        const std::vector<FileFilter>& filters,
                                                        const std::string&) {
    return NextPath(title, filters);
}

std::optional<std::string> FakePlatform::SaveFileDialog(const std::string& title,
                                                        const std::vector<FileFilter>& filters,
                                                        const std::string&, const std::string&) {
    return NextPath(title, filters);
}

std::optional<std::string> FakePlatform::FolderDialog(const std::string& title,
                                                      const std::string&) {
    // The empty filter list keeps dialogTitles and dialogFilters at matching indexes.
    return NextPath(title, {});
}

std::unique_ptr<IProgressWindow> FakePlatform::CreateProgressWindow() {
    ++progressWindowsCreated;
    // Windows read this flag live from the platform, so clearing it also affects one still open.
    progressClosedByUser = false;
    return std::make_unique<FakeProgress>(*this);
}

void FakePlatform::PumpEvents() {
    ++pumpCount;
    // Calling an empty std::function would throw, hence the test.
    if (onPump) onPump();
}

int FakePlatform::RunProgramAndWait(const std::string& program, const std::vector<std::string>&) {
    startedPrograms.push_back(program);
    return programExitCode;
}

}  // namespace vemo
