/*
 * Keeps four text boxes in step with a form that the caller owns and that must outlive the dialog.
 * Each event first copies the boxes into the form, then lets the form act, then shows the form
 * again where it may have changed. Cancelling does not roll the form back, so the caller must
 * check the dialog's result before using it.
 */
#include "vemocomm/shell/LevelDiffReportDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vemo::comm {

CLevelDiffReportDlg::CLevelDiffReportDlg(CLevelDiffReportForm& form, QWidget* parent)
    : QDialog(parent), m_form(form) {
    setWindowTitle("水准高差报表");
    auto* layout = new QGridLayout(this);
    m_input = new QLineEdit(this);
    m_report = new QLineEdit(this);
    m_project = new QLineEdit(this);
    m_grade = new QLineEdit(this);
    auto* browse = new QPushButton(">>", this);
    // Otherwise this button would become the default while it has the focus, and Enter would
    // browse instead of confirming.
    browse->setAutoDefault(false);
    layout->addWidget(new QLabel("水准原始观测文件", this), 0, 0);
    layout->addWidget(m_input, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(new QLabel("报表文件", this), 1, 0);
    layout->addWidget(m_report, 1, 1);
    layout->addWidget(new QLabel("工  程  名", this), 2, 0);
    layout->addWidget(m_project, 2, 1);
    layout->addWidget(new QLabel("等      级", this), 3, 0);
    layout->addWidget(m_grade, 3, 1);
    auto* ok = new QPushButton("确认", this);
    auto* cancel = new QPushButton("取消", this);
    ok->setDefault(true);
    layout->addWidget(ok, 4, 1, Qt::AlignRight);
    layout->addWidget(cancel, 4, 2);
    setTabOrder(m_input, m_report);
    setTabOrder(m_report, browse);
    setTabOrder(browse, m_project);
    setTabOrder(m_project, m_grade);
    connect(browse, &QPushButton::clicked, this, &CLevelDiffReportDlg::OnBrowse);
    connect(ok, &QPushButton::clicked, this, &CLevelDiffReportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLevelDiffReportDlg::reject);
    // A line edit has no signal for gaining the focus, so the dialog watches the box's events
    // itself.
    m_report->installEventFilter(this);
    setMinimumWidth(480);
    ShowForm();
}

void CLevelDiffReportDlg::ShowForm() {
    m_input->setText(QString::fromStdString(m_form.m_strInputFile));
    m_report->setText(QString::fromStdString(m_form.m_strReportFile));
    m_project->setText(QString::fromStdString(m_form.m_strProject));
    m_grade->setText(QString::fromStdString(m_form.m_strGrade));
}

// Blanks around the two paths are dropped, so " A.IN1 " becomes "A.IN1"; project and grade are
// kept exactly as typed.
void CLevelDiffReportDlg::TakeForm() {
    m_form.m_strInputFile = m_input->text().trimmed().toStdString();
    m_form.m_strReportFile = m_report->text().trimmed().toStdString();
    m_form.m_strProject = m_project->text().toStdString();
    m_form.m_strGrade = m_grade->text().toStdString();
}

void CLevelDiffReportDlg::OnBrowse() {
    // Taken first, or ShowForm would overwrite freshly typed text with the form's older values.
    TakeForm();
    if (m_form.OnBrowse()) ShowForm();
}

bool CLevelDiffReportDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_report && event->type() == QEvent::FocusIn) {
        TakeForm();
        m_form.OnSetFocusReportFile();
        ShowForm();
    }
    // The event is passed on, so the box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void CLevelDiffReportDlg::accept() {
    TakeForm();
    // A refusal by the form keeps the dialog open, with whatever the form changed now in the
    // boxes.
    if (!m_form.OnOK()) {
        ShowForm();
        return;
    }
    QDialog::accept();
}

}  // namespace vemo::comm
