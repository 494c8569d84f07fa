#include "platform/qt/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace vemo {
namespace {

bool g_closingNotice = false;

std::vector<CProgressWindow*>& LiveWindows() {
    static std::vector<CProgressWindow*> windows;
    return windows;
}

// Closing the window by its frame or Escape is a press of 取消 while the
// button is enabled, and does nothing otherwise: the window stays, so that
// the computation can be stopped again after the user answers No. Only the
// program closes it.
class CProgressDialog : public QDialog {
public:
    CProgressDialog(QWidget* parent, std::shared_ptr<bool> pressed)
        : QDialog(parent), m_pressed(std::move(pressed)) {}
    QPushButton* cancel = nullptr;
    bool closing = false;

    void reject() override {
        if (closing) {
            QDialog::reject();
            return;
        }
        if (cancel && cancel->isEnabled()) *m_pressed = true;
    }

private:
    std::shared_ptr<bool> m_pressed;
};

}  // namespace

void CProgressWindow::SetClosingNotice(bool on) {
    g_closingNotice = on;
    for (CProgressWindow* w : LiveWindows()) w->ShowTitle();
}

const char* CProgressWindow::ClosingNotice() {
    return "（计算结束或取消后程序将关闭）";
}

void CProgressWindow::ShowTitle() {
    if (!m_dlg) return;
    QString title = QString::fromStdString(m_title);
    if (g_closingNotice) title += QString::fromUtf8(ClosingNotice());
    m_dlg->setWindowTitle(title);
}

CProgressWindow::CProgressWindow(QWidget* parent) : m_dlg(new CProgressDialog(parent, m_bCancel)) {
    m_dlg->setAttribute(Qt::WA_DeleteOnClose);
    m_dlg->setModal(false);
    auto* layout = new QVBoxLayout(m_dlg);
    layout->addWidget(new QLabel("完成百分比", m_dlg));
    m_percent = new QLabel(m_dlg);
    m_percent->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_percent);
    m_bar = new QProgressBar(m_dlg);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* cancel = new QPushButton("取消", m_dlg);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    auto cancelled = m_bCancel;
    QObject::connect(cancel, &QPushButton::clicked, [cancelled] { *cancelled = true; });
    static_cast<CProgressDialog*>(m_dlg.data())->cancel = cancel;
    m_cancel = cancel;
    // Made with the window: hiding it when idle is asked for where nothing
    // may be allocated (a phase that ends, in its destructor).
    m_hideTimer = new QTimer(m_dlg);
    m_hideTimer->setSingleShot(true);
    QObject::connect(m_hideTimer, &QTimer::timeout, m_dlg, &QWidget::hide);
    m_dlg->resize(320, 140);
    m_dlg->show();
    LiveWindows().push_back(this);
}

CProgressWindow::~CProgressWindow() {
    Close();
    auto& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CProgressWindow::SetTitle(const std::string& title) {
    KeepOpen();
    m_title = title;
    ShowTitle();
}

void CProgressWindow::SetText(const std::string& text) {
    KeepOpen();
    if (m_dlg) m_percent->setText(QString::fromStdString(text));
}

void CProgressWindow::SetBar(int percent) {
    KeepOpen();
    if (m_dlg) m_bar->setValue(std::clamp(percent, 0, 100));
}

void CProgressWindow::OfferCancel(bool offered) {
    if (m_dlg) m_cancel->setEnabled(offered);
}

void CProgressWindow::KeepOpen() {
    if (m_hideTimer) m_hideTimer->stop();
    if (m_dlg && m_dlg->isHidden()) m_dlg->show();
}

// A timer of no delay fires only when events are let through, and the
// computation lets none through between its phases. The window is hidden
// then, not deleted: a message box showing at that moment may be its child.
void CProgressWindow::HideWhenIdle() {
    if (m_dlg && m_hideTimer) m_hideTimer->start(0);
}

void CProgressWindow::Close() {
    if (m_hideTimer) m_hideTimer->stop();
    if (!m_dlg) return;
    static_cast<CProgressDialog*>(m_dlg.data())->closing = true;
    m_dlg->close();  // deletes itself
    m_dlg = nullptr;
}

}  // namespace vemo
