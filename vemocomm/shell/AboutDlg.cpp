/*
 * Lays out the icon, two text lines and an OK button in a grid; the dialog owns the widgets, so
 * they go with it.
 */
#include "vemocomm/shell/AboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace vemo::comm {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(kVersion, this), 0, 1);
    layout->addWidget(new QLabel(kSecondLine, this), 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 0, 2, Qt::AlignTop);
    // Comes last because the size hint is taken from the finished layout; a widget added
    // afterwards would not be counted in the fixed size.
    setFixedSize(sizeHint());
}

}  // namespace vemo::comm
