// A scripted platform for tests: records every message, dialog and document
// request, and answers questions and file dialogs from queues the test fills.
// It installs itself on construction and restores the default platform when
// destroyed.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vemo {

struct RecordedMessage {
    std::string text;
    std::string caption;
    MsgIcon icon;
    MsgButtons buttons;
};

class FakePlatform : public IPlatform {
public:
    FakePlatform();
    ~FakePlatform() override;

    // --- script ---
    // Answers given to questions in order; when the queue is empty a question
    // box gets its default button's answer (OK or Yes, No for YesNoDefaultNo).
    std::deque<MsgAnswer> answers;
    // Paths returned by file and folder dialogs in order; an empty string
    // stands for Cancel; an empty queue cancels.
    std::deque<std::string> dialogPaths;
    // Pressing cancel: progress phases from this index on (0-based, counting
    // every phase any progress window showed) report one cancel press after
    // this many SetBar calls in the phase. -1 never cancels.
    int cancelPhase = -1;
    int cancelAfterBars = 0;
    // The progress window reports itself closed by the user (until the next
    // one is made).
    bool progressClosedByUser = false;
    // Called by every PumpEvents (lets a test act "while the computation runs").
    std::function<void()> onPump;
    // Exit code RunProgramAndWait reports.
    int programExitCode = 0;

    // --- record ---
    std::vector<RecordedMessage> messages;
    std::vector<std::string> dialogTitles;
    std::vector<std::vector<FileFilter>> dialogFilters;
    std::vector<std::string> openedDocuments;
    std::vector<std::string> shownTextFiles;
    std::vector<std::string> desktopOpened;
    std::vector<std::string> startedPrograms;
    std::vector<RecordedMessage> listDialogs;  // text holds the label, a newline and the list
    std::vector<std::string> progressTitles;   // every title any progress window got
    int pumpCount = 0;
    int waitCursorDepth = 0;
    int progressWindowsCreated = 0;
    int progressWindowsOpen = 0;
    int progressPhases = 0;

    // True when some recorded message text contains the fragment.
    bool HasMessage(const std::string& fragment) const;
    // Texts of all messages, one per line, for assertion output.
    std::string MessageLog() const;

    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> OpenFileDialog(const std::string& title,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& startDir) override;
    std::optional<std::string> SaveFileDialog(const std::string& title,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& startDir,
                                              const std::string& defaultName) override;
    std::optional<std::string> FolderDialog(const std::string& title,
                                            const std::string& startDir) override;
    void ShowListDialog(const std::string& caption, const std::string& label,
                        const std::string& text) override {
        listDialogs.push_back({label + "\n" + text, caption, MsgIcon::Information, MsgButtons::Ok});
    }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override;
    void PumpEvents() override;
    void BeginWaitCursor() override { ++waitCursorDepth; }
    void EndWaitCursor() override { --waitCursorDepth; }
    void OpenDocumentFile(const std::string& path) override { openedDocuments.push_back(path); }
    void ShowTextFile(const std::string& path) override { shownTextFiles.push_back(path); }
    void OpenWithDesktop(const std::string& p) override { desktopOpened.push_back(p); }
    int RunProgramAndWait(const std::string& program,
                          const std::vector<std::string>& args) override;

private:
    std::optional<std::string> NextPath(const std::string& title,
                                        const std::vector<FileFilter>& filters);
};

}  // namespace vemo
