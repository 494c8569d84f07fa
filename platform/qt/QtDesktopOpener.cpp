#include "platform/qt/QtDesktopOpener.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace vemo {
namespace {

// How long the desktop's type lookup may take, in milliseconds.
constexpr int kLookupMs = 5000;

// False only when the desktop's own lookup says it has no program for the
// file's type: its opener would then start, find nothing and say so on
// standard error only, while Qt counts the start as success. When the lookup
// is missing or fails we cannot tell and let the opener try.
bool DesktopHasProgramFor(const QString& path) {
    const QString type =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    QProcess lookup;
    lookup.start("xdg-mime", {"query", "default", type});
    if (!lookup.waitForFinished(kLookupMs) || lookup.exitStatus() != QProcess::NormalExit ||
        lookup.exitCode() != 0)
        return true;
    return !lookup.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

bool CQtDesktopOpener::OpenWithDesktop(const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (!DesktopHasProgramFor(file)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool CQtDesktopOpener::StartProgram(const std::string& program,
                                    const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

}  // namespace vemo
