/*
 * Collects the input of a field-book conversion and then shows how the run is going. The edits
 * hold what was typed and m_params the values behind them: the handlers copy the edits into
 * m_params, let it act or decide, and may write the two paths back. The dialog closes as accepted
 * only when m_params agrees, and the caller then reads Params(). The progress window is shown
 * without an event loop of its own, so the conversion keeps control and gets it redrawn through
 * Pump().
 */
#include "vemowin/shell/ConvertParamDlg.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

CConvertParamDlg::CConvertParamDlg(int mode, QWidget* parent) : QDialog(parent), m_params(mode) {
    setWindowTitle(Q(m_params.Title()));
    m_raw = new QLineEdit;
    m_output = new QLineEdit;
    m_edmConstant = new QLineEdit("0");
    m_edmScale = new QLineEdit("0");
    for (QLineEdit* edit : {m_edmConstant, m_edmScale}) {
        auto* validator = new QDoubleValidator(edit);
        // Goes with QLocale::c() in TakeControls: 1.5 is typed and read with a dot whatever the
        // system locale.
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
        // The levelling conversion has no distance meter.
        edit->setEnabled(mode != 1);
    }
    auto* browse = new QPushButton("浏览");
    connect(browse, &QPushButton::clicked, this, &CConvertParamDlg::OnBrowse);
    auto* rawRow = new QHBoxLayout;
    rawRow->addWidget(m_raw);
    rawRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow("手簿原始\n观测文件", rawRow);
    form->addRow("存盘文件", m_output);
    form->addRow("测距仪固定\n误差(MM)", m_edmConstant);
    form->addRow("测距仪比例\n误差(PPM)", m_edmScale);
    m_output->installEventFilter(this);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确认", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    // accept is virtual, so this connection runs the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
}

bool CConvertParamDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_output && event->type() == QEvent::FocusIn) OnSetFocusOutputName();
    return QDialog::eventFilter(watched, event);
}

void CConvertParamDlg::TakeControls() {
    m_params.m_strRawFile = m_raw->text().trimmed().toStdString();
    m_params.m_strOutputName = m_output->text().trimmed().toStdString();
    m_params.m_dEdmConstant = QLocale::c().toDouble(m_edmConstant->text());
    m_params.m_dEdmScale = QLocale::c().toDouble(m_edmScale->text());
}

void CConvertParamDlg::FillControls() {
    m_raw->setText(Q(m_params.m_strRawFile));
    m_output->setText(Q(m_params.m_strOutputName));
}

void CConvertParamDlg::OnBrowse() {
    // FillControls rewrites both paths, so typed text has to be in m_params first; otherwise a
    // freshly typed output name would be replaced by the one stored earlier.
    TakeControls();
    if (m_params.Browse()) FillControls();
}

void CConvertParamDlg::OnSetFocusOutputName() {
    TakeControls();
    m_params.OnSetFocusOutputName();
    FillControls();
}

void CConvertParamDlg::accept() {
    TakeControls();
    // A refusal leaves the dialog open with the edits as typed.
    if (!m_params.OnOK()) return;
    FillControls();
    QDialog::accept();
}

CConvertProgressDlg::CConvertProgressDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("正在进行数据转换");
    m_text = new QLabel;
    m_text->setMinimumWidth(280);
    auto* cancel = new QPushButton("取消");
    cancel->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

QString CConvertProgressDlg::Text() const {
    return m_text->text();
}

void CConvertProgressDlg::Open(const std::string& title, int, int) {
    setWindowTitle(Q(title));
    show();
}

void CConvertProgressDlg::SetText(const std::string& text) {
    // setText only schedules the repaint; the new text appears once events are processed.
    m_text->setText(Q(text));
}

void CConvertProgressDlg::Pump() {
    Platform().PumpEvents();
}

}  // namespace vemo
