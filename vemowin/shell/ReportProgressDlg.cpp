/*
 * Carries a report's progress to its window: CWindowReportProgress drops repeats and passes the
 * rest to the frame, while the dialog runs each value through m_state and shows what that answers.
 * Frame and dialog point at each other, so both Close and the destructor clear the frame's
 * pointer.
 */
#include "vemowin/shell/ReportProgressDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "vemowin/shell/MainFrame.h"

namespace vemo {

CReportProgressDlg::CReportProgressDlg(CMainFrame* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_pOwner(owner) {
    setWindowTitle("正在生成报表......");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel("Static", this);
    m_message->setAlignment(Qt::AlignCenter);
    m_percent = new QLabel("Static", this);
    m_percent->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_message);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    resize(340, 130);
}

CReportProgressDlg::~CReportProgressDlg() {
    // The comparison matters after Close: the deferred deletion runs later, when the frame may
    // already hold a newer dialog.
    if (m_pOwner && m_pOwner->m_pReportProgressDlg == this)
        m_pOwner->m_pReportProgressDlg = nullptr;
}

void CReportProgressDlg::SetProgress(int nPercent, const std::string& message) {
    m_state.SetProgress(nPercent, message);
    m_bar->setValue(m_state.Bar());
    m_percent->setText(QString::fromStdString(m_state.PercentText()));
    m_message->setText(QString::fromStdString(m_state.Message()));
}

void CReportProgressDlg::Close() {
    if (m_pOwner && m_pOwner->m_pReportProgressDlg == this)
        m_pOwner->m_pReportProgressDlg = nullptr;
    hide();
    deleteLater();
}

QString CReportProgressDlg::MessageText() const {
    return m_message->text();
}
QString CReportProgressDlg::PercentText() const {
    return m_percent->text();
}
int CReportProgressDlg::BarValue() const {
    return m_bar->value();
}

void CWindowReportProgress::ShowProgress(int nPercent, const std::string& text) {
    // A report reports every table row; the window only needs the changes.
    if (nPercent == m_lastPercent && text.empty()) return;
    // The stored value starts at -2, so a first call with 0 or -1 gets through even without text.
    m_lastPercent = nPercent;
    m_frame.ShowReportProgress(nPercent, text);
    // Lets the window repaint while the report is still running; user input stays queued, so no
    // command can start in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vemo
