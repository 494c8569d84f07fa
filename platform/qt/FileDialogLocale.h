// The file dialog's list of files shows its dates and sizes in the program's
// locale. Qt's file model formats them in the system locale, which on a
// desktop not set to Chinese gives English month names ("16 Dec") and units
// ("264 bytes") beside the Chinese captions; a proxy in front of the model
// formats them again.
#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

namespace vemo {

class CProgramLocaleProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A file's size as the program shows it: 1024 bytes to the kB, "字节" below
// it, two decimals.
QString FileSizeText(qint64 bytes);

// Puts the proxy in front of the dialog's file model (the dialog owns it).
void ShowFilesInProgramLocale(QFileDialog& dialog);

}  // namespace vemo
