/*
 * A label whose mouse handlers recolour it and open m_strLink on the desktop. Each colour change
 * sets m_crText and then calls ApplyColor, which carries it into the palette. The constructor
 * leaves notifications off, so the label reacts to the mouse only after EnableNotify(true).
 */
#include "vemowin/shell/SuperLink.h"

#include <QMouseEvent>

#include "platform/Platform.h"

namespace vemo {

CSuperLink::CSuperLink(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    ApplyColor();
    EnableNotify(false);
}

bool CSuperLink::SetLink(const std::string& text) {
    // Tested before '@', so a web address that also contains '@' gets no "mailto:" prefix; "a@b"
    // becomes "mailto:a@b".
    if (text.find("http") != std::string::npos) {
        m_strLink = text;
    } else if (text.find('@') != std::string::npos) {
        m_strLink = "mailto:" + text;
    } else {
        ShowMessage("Error: wrong superlink format", "Error", MsgIcon::Warning);
        m_strLink.clear();
        return false;
    }
    return true;
}

void CSuperLink::SetLinkColor(const QColor& color) {
    // This colour lasts until the mouse next enters, leaves or clicks, as those handlers set
    // m_crText from the fixed colours.
    m_crText = color;
    ApplyColor();
}

void CSuperLink::SetLinkFont(const QStringList& faces, int points) {
    QFont f;
    f.setFamilies(faces);
    f.setPointSize(points);
    setFont(f);
}

void CSuperLink::SetLinkCursor(Qt::CursorShape shape) {
    setCursor(shape);
}

void CSuperLink::EnableNotify(bool enable) {
    // A transparent label passes mouse events to the widget beneath, so the press, enter and leave
    // handlers do not run.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enable);
    setAttribute(Qt::WA_Hover, enable);
}

void CSuperLink::HighlightLink() {
    m_crText = m_bVisited ? kVisited : kHover;
    ApplyColor();
}

void CSuperLink::UnhighlightLink() {
    m_crText = m_bVisited ? kVisited : kNormal;
    ApplyColor();
}

void CSuperLink::ApplyColor() {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, m_crText);
    setPalette(pal);
    repaint();
}

void CSuperLink::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_bVisited = true;
        m_crText = kVisited;
        ApplyColor();
        if (!m_strLink.empty()) Platform().OpenWithDesktop(m_strLink);
    }
    QLabel::mousePressEvent(e);
}

void CSuperLink::enterEvent(QEnterEvent* e) {
    if (!m_bHover) {
        m_bHover = true;
        HighlightLink();
    }
    QLabel::enterEvent(e);
}

void CSuperLink::leaveEvent(QEvent* e) {
    m_bHover = false;
    UnhighlightLink();
    QLabel::leaveEvent(e);
}

}  // namespace vemo
