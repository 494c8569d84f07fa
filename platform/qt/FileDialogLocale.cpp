#include "platform/qt/FileDialogLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace vemo {

namespace {
// The columns of QFileSystemModel that hold the size and the modification
// date.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
}  // namespace

QVariant CProgramLocaleProxy::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    if (index.column() == kDateColumn)
        return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
    // Folders show no size; files in the units a Chinese desktop uses.
    if (index.column() == kSizeColumn && !files->isDir(file))
        return FileSizeText(files->size(file));
    return QIdentityProxyModel::data(index, role);
}

QString FileSizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

void ShowFilesInProgramLocale(QFileDialog& dialog) {
    dialog.setProxyModel(new CProgramLocaleProxy(&dialog));
}

}  // namespace vemo
