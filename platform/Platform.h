// The seam between the computing code and the screen. Every place where the
// computing code shows or asks something goes through IPlatform; the Qt
// programs implement it with real dialogs and tests replace it with
// FakePlatform, which records every message and answers from a script.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vemo {

enum class MsgIcon { Information, Warning, Error, Question };
// YesNoDefaultNo: Yes and No with No as the default button (Enter answers No).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// One entry of a file dialog's filter list: "平面观测文件(*.IN2)" with "*.IN2".
// Patterns match the extension in either case (*.IN2 shows net.in2).
struct FileFilter {
    std::string description;
    std::string pattern;  // one or more patterns separated by ';'
};

// The modeless progress window behind CDisplayMessageDlg.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetText(const std::string& text) = 0;  // the percentage field
    virtual void SetBar(int percent) = 0;               // 0..100 (callers may pass 101)
    // True when the cancel button was pressed since the last call: each press
    // is reported once, so a caller that decides to go on is not asked again
    // until the user presses cancel again.
    virtual bool TakeCancelPress() = 0;
    // Enables or disables the cancel button; closing the window by its frame
    // or Escape is a press of it while enabled and does nothing otherwise.
    virtual void OfferCancel(bool) {}
    virtual void Close() = 0;
    // Takes the window off the screen when the program next waits for events
    // (a message box, the main loop) unless it is used again before: the
    // next phase of the same computation keeps it, and one that comes later
    // shows it again.
    virtual void HideWhenIdle() { Close(); }
    // True once the window is gone, closed by the program or by the user.
    virtual bool Closed() const { return false; }
};

class IPlatform {
public:
    virtual ~IPlatform() = default;

    virtual MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;

    // Paths are absolute; nullopt when the user cancels.
    virtual std::optional<std::string> OpenFileDialog(const std::string& title,
                                                      const std::vector<FileFilter>& filters,
                                                      const std::string& startDir) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& title,
                                                      const std::vector<FileFilter>& filters,
                                                      const std::string& startDir,
                                                      const std::string& defaultName) = 0;
    virtual std::optional<std::string> FolderDialog(const std::string& title,
                                                    const std::string& startDir) = 0;

    // A modal window that shows a label above a read-only, scrollable text
    // (such as the list of points that could not be placed) and an OK button.
    virtual void ShowListDialog(const std::string& caption, const std::string& label,
                                const std::string& text) = 0;

    virtual std::unique_ptr<IProgressWindow> CreateProgressWindow() = 0;
    // Lets waiting window events through (the one-message pump of the library).
    virtual void PumpEvents() = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Shows a result file in the program's data-file editor.
    virtual void OpenDocumentFile(const std::string& path) = 0;
    // Shows a text file in the desktop's text editor.
    virtual void ShowTextFile(const std::string& path) = 0;
    // Opens a document or a link with the desktop's default program.
    virtual void OpenWithDesktop(const std::string& pathOrUrl) = 0;
    // Starts a program (by its path, with an argument list, no shell) and
    // waits for it; returns its exit code (255 when it crashed), or -1 when
    // it could not be started.
    virtual int RunProgramAndWait(const std::string& program,
                                  const std::vector<std::string>& args) = 0;
};

// The platform of the running program. Until one is installed a quiet default
// answers every question with its first "negative" choice and writes messages
// to standard error, so a computation never blocks without a screen.
IPlatform& Platform();
// Installs a platform (not owned); nullptr restores the default.
void SetPlatform(IPlatform* platform);

// The application title, caption of the application's own message boxes.
inline constexpr const char* kAppTitle = "VEMO-PLORIN";

// Shorthand for the common case.
MsgAnswer ShowMessage(const std::string& text, const std::string& caption,
                      MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok);

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { Platform().BeginWaitCursor(); }
    ~WaitCursor() { Platform().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace vemo
