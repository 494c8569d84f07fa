#include "vemowin/shell/MarqueeStatusBar.h"

#include <QMouseEvent>
#include <exception>

#include "platform/Encoding.h"
#include "platform/TextFormat.h"

namespace vemo {
namespace {

// Every character is double-byte, as the scrolling moves two bytes a tick.
const char* const kMarqueeText = "欢迎使用维莫控制网平差软件　　祝您测量工作顺利　　";

int g_nMarqueeOffset = 0;  // GB18030 bytes into the doubled text

// The text from a GB18030 byte offset on.
QString FromByteOffset(const QString& text, int offset) {
    int bytes = 0;
    int i = 0;
    while (i < text.size() && bytes < offset) {
        int len = text.at(i).isHighSurrogate() ? 2 : 1;
        bytes += Gb18030Width(text.mid(i, len).toStdString());
        i += len;
    }
    return text.mid(i);
}

}  // namespace

CMarqueeStatusBar::CMarqueeStatusBar(QWidget* parent) : QStatusBar(parent) {
    m_paneMarquee = new QLabel(this);
    m_paneMarquee->setFixedWidth(fontMetrics().horizontalAdvance(QString(84, ' ')));
    // Empty until an editor reports its caret line.
    m_paneLine = new QLabel(this);
    addPermanentWidget(m_paneMarquee);
    addPermanentWidget(m_paneLine);
    connect(&m_timer, &QTimer::timeout, this, &CMarqueeStatusBar::OnTimer);
}

int CMarqueeStatusBar::MarqueeOffset() {
    return g_nMarqueeOffset;
}

void CMarqueeStatusBar::StartMarquee() {
    QString text = QString::fromUtf8(kMarqueeText);
    m_strMarquee = text + text;
    m_timer.start(kTimerMilliseconds);
}

void CMarqueeStatusBar::OnTimer() {
    if (m_strMarquee.isEmpty()) {
        m_timer.stop();
        m_paneMarquee->setText(QString());
        return;
    }
    // A greeting, not a command: a tick that cannot be shown (memory too
    // short for the text or its converter) is passed over, never told, or
    // every tick would tell it again.
    try {
        int halfBytes = Gb18030Width(m_strMarquee.toStdString()) / 2;
        if (g_nMarqueeOffset >= halfBytes - 1) g_nMarqueeOffset = 0;
        m_paneMarquee->setText(FromByteOffset(m_strMarquee, g_nMarqueeOffset));
        m_paneMarquee->repaint();
        g_nMarqueeOffset += 2;
    } catch (const std::exception&) {
    }
}

void CMarqueeStatusBar::ShowCaretLine(int zeroBasedLine) {
    m_paneLine->setText(QString::fromStdString(FormatText("当前行:%d", zeroBasedLine + 1)));
}

void CMarqueeStatusBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) StartMarquee();
    QStatusBar::mousePressEvent(e);
}

}  // namespace vemo
