/*
 * Builds the frameless About box from a picture and two links, all children of the dialog, which
 * deletes them.
 */
#include "vemowin/shell/AboutDlg.h"

#include <QLabel>

#include "vemowin/shell/Artwork.h"
#include "vemowin/shell/SuperLink.h"

namespace vemo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // 348 x 190 dialog units; the picture fills the left part.
    setFixedSize(560, 300);
    auto* picture = new QLabel(this);
    picture->setPixmap(AboutPicture());
    // The picture ends at x = 2 + 281 = 283, left of the links, which begin at 300.
    picture->setGeometry(2, 2, kAboutPictureWidth, kAboutPictureHeight);

    m_linkWelcome = new CSuperLink("欢迎您使用\n 维莫软件", this);
    m_linkWelcome->setGeometry(300, 40, 250, 140);
    m_linkWelcome->SetLinkColor(QColor(0x7F, 0x7F, 0));
    m_linkWelcome->SetLinkFont({"隶书", "LiSu", "Noto Serif CJK SC"}, 32);

    m_linkContact = new CSuperLink(kContact, this);
    m_linkContact->setGeometry(320, 226, 220, 22);
    m_linkContact->EnableNotify(true);
    m_linkContact->SetLinkCursor(Qt::PointingHandCursor);
    m_linkContact->SetLink(kContact);
}

// Without a frame there is no close button, so this gives the mouse a way to close the box.
void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* e) {
    accept();
    QDialog::mouseDoubleClickEvent(e);
}

}  // namespace vemo
