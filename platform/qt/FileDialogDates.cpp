/*
 * Answers the date column's display text in the default locale, taking the time from the file
 * model, and leaves other requests to the base proxy.
 */
#include "platform/qt/FileDialogDates.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace vemo {

namespace {
// The column of QFileSystemModel that holds the modification date.
constexpr int kDateColumn = 3;
}  // namespace

QVariant CLocalDateProxy::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != kDateColumn || !files)
        return QIdentityProxyModel::data(index, role);
    // The file model understands only its own indexes, so the proxy's is mapped first.
    const QDateTime modified = files->lastModified(mapToSource(index));
    return QLocale().toString(modified, QLocale::ShortFormat);
}

void ShowDatesInProgramLocale(QFileDialog& dialog) {
    dialog.setProxyModel(new CLocalDateProxy(&dialog));
}

}  // namespace vemo
