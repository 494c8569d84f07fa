// The borderless picture shown in the middle of the screen while the main
// window is being created. It goes after 3660 ms or at the first key or mouse
// press that reaches the program, which it swallows.
#pragma once

#include <QWidget>

namespace vemo {

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 3660;

    static void EnableSplash(bool enable);
    // Shows the one splash window unless splashes are off or one is up.
    static void ShowSplash(QWidget* parent);
    // The splash window on screen, or null.
    static CSplashWnd* Current();
    // Hides the splash at a key or mouse press; true when the event was
    // used up that way (it then reaches no other window).
    static bool FilterAppMessage(QEvent* event);

    ~CSplashWnd() override;
    void HideSplash();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    explicit CSplashWnd(QWidget* parent);
    QPixmap m_bitmap;
};

}  // namespace vemo
