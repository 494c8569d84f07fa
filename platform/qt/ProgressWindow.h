// The modeless progress window of long computations: a caption, the label
// "完成百分比", the percentage text, a bar and a "取消" button.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <utility>

#include "platform/Platform.h"

class QLabel;
class QTimer;
class QProgressBar;
class QPushButton;

namespace vemo {

class CProgressWindow : public IProgressWindow {
public:
    explicit CProgressWindow(QWidget* parent);
    ~CProgressWindow() override;

    void SetTitle(const std::string& title) override;
    void SetText(const std::string& text) override;
    void SetBar(int percent) override;
    bool TakeCancelPress() override { return std::exchange(*m_bCancel, false); }
    void OfferCancel(bool offered) override;
    void Close() override;
    void HideWhenIdle() override;
    bool Closed() const override { return !m_dlg; }

    QDialog* Window() const { return m_dlg.data(); }

    // While the program waits for a computation to end before it closes,
    // every progress window says so in its title.
    static void SetClosingNotice(bool on);
    static const char* ClosingNotice();

private:
    void ShowTitle();
    void KeepOpen();

    std::string m_title;
    // Shared with the window's buttons, which may outlive this object
    // briefly; made before the window.
    std::shared_ptr<bool> m_bCancel = std::make_shared<bool>(false);
    QPointer<QDialog> m_dlg;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QPointer<QTimer> m_hideTimer;  // running while the window waits to hide
};

}  // namespace vemo
