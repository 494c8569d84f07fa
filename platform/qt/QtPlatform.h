// The platform interface carried out with Qt: message boxes, file dialogs,
// the progress window, the event pump, the wait cursor, and the desktop's
// programs. Documents open in the main program's own editor through a
// callback the application sets.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QMessageBox;

#include "platform/Platform.h"

namespace vemo {

class CQtPlatform : public IPlatform {
public:
    std::function<void(const std::string&)> openDocument;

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
                        const std::string& text) override;
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override;
    void PumpEvents() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void OpenDocumentFile(const std::string& path) override;
    void ShowTextFile(const std::string& path) override;
    void OpenWithDesktop(const std::string& pathOrUrl) override;
    int RunProgramAndWait(const std::string& program,
                          const std::vector<std::string>& args) override;
};

// The filter list of a Qt file dialog: "平面观测文件(*.IN2)" keeps its
// description and *.* stands for every file, as it always has here.
QStringList QtNameFilters(const std::vector<FileFilter>& filters);

// The platform's dialogs stand over the active window as its children, and
// that window may go while one is open (a window that closes itself on a
// clock) and take the dialog with it. The dialog is deleted here only when
// it is still there: deleting it twice corrupts the heap. The deletion is
// defined where QObject is complete, so that the dialog's own destructor
// runs and takes it out of its window's children; QObject is only declared
// here.
struct DeleteUnlessGone {
    QPointer<QObject> dialog;
    void operator()(QObject*) const;
};
template <class Dialog>
using PlatformDialog = std::unique_ptr<Dialog, DeleteUnlessGone>;

// The message box of MessageBox, wide enough to show its whole caption.
PlatformDialog<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption,
                                           MsgIcon icon, MsgButtons buttons);
// The program's open (or save) file dialog, not yet shown.
PlatformDialog<QFileDialog> MakeFileDialog(bool open, const std::string& title,
                                           const std::vector<FileFilter>& filters,
                                           const std::string& startDir);

}  // namespace vemo
