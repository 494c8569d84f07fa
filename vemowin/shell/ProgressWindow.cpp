/*
 * Shows a modeless dialog with a percentage text and a bar, and records a cancel request in a flag
 * that the dialog's signals set. The text and bar are children of the dialog, so the setters test
 * m_dlg before touching them and do nothing once Close() has cleared it.
 */
#include "vemowin/shell/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vemo {

CProgressWindow::CProgressWindow(QWidget* parent) : m_dlg(new QDialog(parent)) {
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
    // The handlers capture the flag's pointer rather than this, so they do not reach back into the
    // CProgressWindow.
    auto cancelled = m_bCancel;
    QObject::connect(cancel, &QPushButton::clicked, [cancelled] { *cancelled = true; });
    // Closing the window by its frame or Escape cancels too.
    QObject::connect(m_dlg, &QDialog::rejected, [cancelled] { *cancelled = true; });
    m_dlg->resize(320, 140);
    m_dlg->show();
}

CProgressWindow::~CProgressWindow() {
    Close();
}

void CProgressWindow::SetTitle(const std::string& title) {
    if (m_dlg) m_dlg->setWindowTitle(QString::fromStdString(title));
}

void CProgressWindow::SetText(const std::string& text) {
    if (m_dlg) m_percent->setText(QString::fromStdString(text));
}

// QProgressBar ignores a value outside its range, so 130 is clamped to 100 instead of leaving the
// bar where it was.
void CProgressWindow::SetBar(int percent) {
    if (m_dlg) m_bar->setValue(std::clamp(percent, 0, 100));
}

void CProgressWindow::Close() {
    if (!m_dlg) return;
    m_dlg->close();  // deletes itself
    m_dlg = nullptr;
}

}  // namespace vemo
