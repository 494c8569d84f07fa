// The main frame's status bar: the menu-prompt pane, a pane through which a
// text scrolls, and the pane that shows the editor's caret line.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace vemo {

class CMarqueeStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kTimerMilliseconds = 1600;

    explicit CMarqueeStatusBar(QWidget* parent = nullptr);

    // (Re)starts the scrolling from the current offset.
    void StartMarquee();
    // One step of the scrolling (the timer's tick).
    void OnTimer();
    // Shows "当前行:%d" for a zero-based line in the caret pane.
    void ShowCaretLine(int zeroBasedLine);

    QLabel* MarqueePane() const { return m_paneMarquee; }
    QLabel* LinePane() const { return m_paneLine; }
    bool MarqueeRunning() const { return m_timer.isActive(); }
    // The scroll offset in GB18030 bytes, shared by every status bar.
    static int MarqueeOffset();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* m_paneMarquee;
    QLabel* m_paneLine;
    QString m_strMarquee;  // the scrolling text, held twice in a row
    QTimer m_timer;
};

}  // namespace vemo
