/*
 * Builds the platform's dialogs over the active window, runs them modally and turns their outcome
 * into the interface's answers and optional paths. Each dialog has an owner that deletes it only
 * if its parent window has not done so already. File and folder dialogs end in one shared runner,
 * which gives no path on cancel. Running another program uses an inner event loop, so this
 * program's windows stay painted but disabled until it ends.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/DocumentHandOver.h"
#include "platform/qt/FileDialogLocale.h"
#include "platform/qt/ProgressWindow.h"

namespace vemo {
namespace {

// Reads the bytes as UTF-8, so text in another encoding must be converted before it comes here.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        // Both kinds show the same two buttons; MessageBox sets the default to No afterwards, so a
        // box taken straight from MakeMessageBox does not have it.
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MsgAnswer FromQt(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        // Takes in the Cancel button and also results that are no button at all, such as 0 from a
        // rejected dialog.
        default:
            return MsgAnswer::Cancel;
    }
}

template <class Dialog>
PlatformDialog<Dialog> Owned(Dialog* dialog) {
    // The deleter gets its own tracking pointer while the dialog is surely alive; the raw pointer
    // in the unique_ptr would not notice a deletion by the parent.
    return PlatformDialog<Dialog>(dialog, DeleteUnlessGone{dialog});
}

std::optional<std::string> Chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

// The dialogs of Qt itself match name filters without regard to case, so
// *.IN2 also shows net.in2; the desktop's own dialogs may not.
constexpr QFileDialog::Options kDialogOptions = QFileDialog::DontUseNativeDialog;

// Room for a title bar's icon and its close button, in pixels.
constexpr int kTitleBarButtons = 96;

}  // namespace

void DeleteUnlessGone::operator()(QObject*) const {
    // The argument is ignored because it may dangle. The tracking pointer is null once the dialog
    // is gone, and deleting null does nothing.
    delete dialog.data();
}

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters) {
        QString desc = Q(f.description);
        int open = desc.lastIndexOf('(');
        // Cuts a pattern list already in the description, since one is appended below:
        // "平面观测文件(*.IN2)" becomes "平面观测文件" and then gets "(*.IN2)" again. A description that is
        // nothing but a bracket is kept, so the name is not left empty.
        if (desc.endsWith(')') && open > 0) desc.truncate(open);
        QStringList patterns = Q(f.pattern).split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // As a wildcard *.* demands a dot and would hide a file named README. "*.IN2;*.*" thus
            // ends as "(*.IN2 *)".
            if (p == "*.*") p = "*";
        }
        list << desc + "(" + patterns.join(' ') + ")";
    }
    return list;
}

PlatformDialog<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption,
                                           MsgIcon icon, MsgButtons buttons) {
    auto box = Owned(new QMessageBox(ToQt(icon), Q(caption), Q(text), ToQt(buttons),
                                     QApplication::activeWindow()));
    // A message box is as wide as its text; a long caption would be cut in
    // the title bar. A spacer under the text makes room for the caption and
    // the title bar's buttons.
    const int captionWidth = box->fontMetrics().horizontalAdvance(Q(caption)) + kTitleBarButtons;
    // The spacer goes in a new last row across all columns with height 0, so it widens the box
    // without making it taller.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

MsgAnswer CQtPlatform::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                  MsgButtons buttons) {
    auto box = MakeMessageBox(text, caption, icon, buttons);
    if (buttons == MsgButtons::YesNoDefaultNo) box->setDefaultButton(QMessageBox::No);
    // A box that went with its window answers Cancel (exec's Rejected).
    return FromQt(box->exec());
}

PlatformDialog<QFileDialog> MakeFileDialog(bool open, const std::string& title,
                                           const std::vector<FileFilter>& filters,
                                           const std::string& startDir) {
    auto dlg = Owned(new QFileDialog(QApplication::activeWindow(), Q(title), Q(startDir)));
    // Qt ignores a proxy model while a native dialog is in use, so this must come before
    // ShowFilesInProgramLocale.
    dlg->setOptions(kDialogOptions);
    dlg->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg->setNameFilters(QtNameFilters(filters));
    ShowFilesInProgramLocale(*dlg);
    return dlg;
}

namespace {
// A dialog that went with its window is Rejected and not looked at again.
std::optional<std::string> RunFileDialog(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return Chosen(dlg.selectedFiles().front());
}
}  // namespace

std::optional<std::string> CQtPlatform::OpenFileDialog(const std::string& title,
                                                       const std::vector<FileFilter>& filters,
                                                       const std::string& startDir) {
    // The temporary owner lives until the end of the full expression, so the dialog outlasts its
    // run, and the path returned is a copy.
    return RunFileDialog(*MakeFileDialog(true, title, filters, startDir));
}

std::optional<std::string> CQtPlatform::SaveFileDialog(const std::string& title,
                                                       const std::vector<FileFilter>& filters,
                                                       const std::string& startDir,
                                                       const std::string& defaultName) {
    auto dlg = MakeFileDialog(false, title, filters, startDir);
    if (!defaultName.empty()) dlg->selectFile(Q(defaultName));
    return RunFileDialog(*dlg);
}

std::optional<std::string> CQtPlatform::FolderDialog(const std::string& title,
                                                     const std::string& startDir) {
    auto dlg = Owned(new QFileDialog(QApplication::activeWindow(), Q(title), Q(startDir)));
    // setOptions replaces the whole set, so the shared options have to be named again.
    dlg->setOptions(kDialogOptions | QFileDialog::ShowDirsOnly);
    dlg->setFileMode(QFileDialog::Directory);
    ShowFilesInProgramLocale(*dlg);
    const std::optional<std::string> dir = RunFileDialog(*dlg);
    // A chosen folder comes back with a closing slash, so a file name can be appended directly:
    // "/data/net" gives "/data/net/", while "/" stays as it is. A cancelled dialog passes through
    // empty.
    if (!dir || dir->ends_with('/')) return dir;
    return *dir + '/';
}

void CQtPlatform::ShowListDialog(const std::string& caption, const std::string& label,
                                 const std::string& text) {
    auto dlg = Owned(new QDialog(QApplication::activeWindow()));
    dlg->setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(dlg.get());
    // Widgets made without a parent become the dialog's children when added to its layout, and are
    // deleted with it.
    layout->addWidget(new QLabel(Q(label)));
    auto* list = new QPlainTextEdit(Q(text));
    list->setReadOnly(true);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg.get(), &QDialog::accept);
    layout->addWidget(buttons);
    dlg->exec();
}

std::unique_ptr<IProgressWindow> CQtPlatform::CreateProgressWindow() {
    return std::make_unique<CProgressWindow>(QApplication::activeWindow());
}

void CQtPlatform::PumpEvents() {
    // Delivers user input as well as repaints, so other handlers may run before this returns to
    // the caller.
    QCoreApplication::processEvents();
}

void CQtPlatform::BeginWaitCursor() {
    // Qt stacks override cursors, so each call needs one matching EndWaitCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtPlatform::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

void CQtPlatform::OpenDocumentFile(const std::string& path) {
    // Does nothing until the application has set the callback.
    if (openDocument) openDocument(path);
}

void CQtPlatform::ShowTextFile(const std::string& path) {
    HandOverSavedFile(path, {}, QApplication::applicationName().toStdString());
}

void CQtPlatform::OpenWithDesktop(const std::string& pathOrUrl) {
    QString target = Q(pathOrUrl);
    bool isUrl = target.contains("://") || target.startsWith("mailto:");
    QDesktopServices::openUrl(isUrl ? QUrl(target) : QUrl::fromLocalFile(target));
}

// Returns the program's exit code, -1 when it could not be started, or 255 when it crashed.
int CQtPlatform::RunProgramAndWait(const std::string& program,
                                   const std::vector<std::string>& args) {
    QStringList qargs;
    for (const auto& a : args) qargs << Q(a);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setProgram(Q(program));
    process.setArguments(qargs);
    // While the other program runs, this program's windows are repainted but
    // take no input: they are disabled, and the wait sleeps in an event loop
    // until the process ends (no polling).
    QList<QPointer<QWidget>> disabled;
    // Only windows enabled now are noted, so one that was disabled before stays so afterwards. The
    // pointers track deletion, since a window may go while the loop runs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isEnabled()) disabled << w;
    for (QWidget* w : disabled) w->setEnabled(false);
    QEventLoop loop;
    bool started = true;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start sends no finished signal, so the loop must be ended from here. A crash does
    // send one and needs no handling.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            started = false;
            loop.quit();
        }
    });
    process.start();
    // The failure may be reported inside start(), before the loop runs, where quit() has no
    // effect; entering the loop then would wait for ever.
    if (started && process.state() != QProcess::NotRunning) loop.exec();
    // Comes before both returns, so the windows also get their input back when the start failed.
    for (QWidget* w : disabled)
        if (w) w->setEnabled(true);
    if (!started) return -1;
    // A program that crashed has no exit code of its own.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 255;
}

}  // namespace vemo
