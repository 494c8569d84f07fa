/*
 * Puts up one splash window and takes it down at a timeout, a key or a mouse press. g_pSplashWnd
 * records the window on show: ShowSplash sets it, HideSplash and the destructor clear it, and
 * FilterAppMessage swallows presses only while it is set.
 */
#include "vemowin/shell/SplashWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "vemowin/shell/Artwork.h"

namespace vemo {
namespace {
bool g_bShowSplash = true;
CSplashWnd* g_pSplashWnd = nullptr;
}  // namespace

void CSplashWnd::EnableSplash(bool enable) {
    g_bShowSplash = enable;
}
CSplashWnd* CSplashWnd::Current() {
    return g_pSplashWnd;
}

void CSplashWnd::ShowSplash(QWidget* parent) {
    if (!g_bShowSplash || g_pSplashWnd) return;
    g_pSplashWnd = new CSplashWnd(parent);
    g_pSplashWnd->show();
    g_pSplashWnd->repaint();
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(SplashPicture()) {
    // Makes the close() in HideSplash delete the window as well.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_bitmap.size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // With the window as context object, the timer dies with it when a press has ended the splash
    // early.
    QTimer::singleShot(kShowMilliseconds, this, &CSplashWnd::HideSplash);
}

CSplashWnd::~CSplashWnd() {
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

void CSplashWnd::HideSplash() {
    // Cleared before closing, so a press that follows is no longer swallowed.
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
    close();
    if (QWidget* owner = parentWidget()) owner->update();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}

bool CSplashWnd::FilterAppMessage(QEvent* event) {
    if (!g_pSplashWnd) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            g_pSplashWnd->HideSplash();
            return true;
        default:
            return false;
    }
}

}  // namespace vemo
