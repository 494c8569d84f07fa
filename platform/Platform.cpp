/*
 * Holds the pointer through which dialogs, messages and progress windows are reached, and a
 * fallback that needs no screen. Platform() chooses between the two at each call, so SetPlatform
 * takes effect at once, for ShowMessage as well. The fallback prints messages and lists, turns
 * down questions and file dialogs, and ignores the other display requests.
 */
#include "platform/Platform.h"

#include <cstdio>

namespace vemo {
namespace {

// Never reports a cancel press, so work watched through it runs to its end. Closed() keeps its
// inherited false even after Close().
class QuietProgress : public IProgressWindow {
public:
    void SetTitle(const std::string&) override {}
    void SetText(const std::string&) override {}
    void SetBar(int) override {}
    bool TakeCancelPress() override { return false; }
    void Close() override {}
};

// Used before a program installs its own platform (command-line use, tests that
// do not care): messages go to standard error, questions get the cautious answer.
class QuietPlatform : public IPlatform {
public:
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon,
                         MsgButtons buttons) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        switch (buttons) {
            case MsgButtons::Ok:
                return MsgAnswer::Ok;
            case MsgButtons::OkCancel:
                return MsgAnswer::Cancel;
            case MsgButtons::YesNo:
            case MsgButtons::YesNoDefaultNo:
                return MsgAnswer::No;
            case MsgButtons::YesNoCancel:
                return MsgAnswer::Cancel;
        }
        // Reached only by a value outside the enumerators, which also gets the cautious answer.
        return MsgAnswer::Cancel;
    }
    std::optional<std::string> OpenFileDialog(const std::string&, const std::vector<FileFilter>&,
                                              const std::string&) override {
        // The same result as a user's cancel, so callers take that path.
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::vector<FileFilter>&,
                                              const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> FolderDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ShowListDialog(const std::string& caption, const std::string& label,
                        const std::string& text) override {
        std::fprintf(stderr, "[%s] %s\n%s\n", caption.c_str(), label.c_str(), text.c_str());
    }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override {
        // An object that does nothing, not null, so callers can use it without a test.
        return std::make_unique<QuietProgress>();
    }
    void PumpEvents() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void OpenDocumentFile(const std::string&) override {}
    void ShowTextFile(const std::string&) override {}
    void OpenWithDesktop(const std::string&) override {}
    int RunProgramAndWait(const std::string&, const std::vector<std::string>&) override {
        // The interface's value for a program that could not be started; nothing is run here.
        return -1;
    }
};

QuietPlatform g_quietPlatform;
IPlatform* g_platform = nullptr;

}  // namespace

IPlatform& Platform() {
    return g_platform ? *g_platform : g_quietPlatform;
}

void SetPlatform(IPlatform* platform) {
    // The object must outlive its time as the platform: install another or nullptr before
    // destroying it.
    g_platform = platform;
}

MsgAnswer ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon,
                      MsgButtons buttons) {
    return Platform().MessageBox(text, caption, icon, buttons);
}

}  // namespace vemo
