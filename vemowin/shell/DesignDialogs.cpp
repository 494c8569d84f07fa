/*
 * Asks the parameters of four design and overlay commands, one modal dialog for each. Three of the
 * dialogs keep a parameter object: accept() copies the edits into it, calls its OnOK() and closes
 * only if that returns true, so a refused entry can be corrected in place. The random-number
 * dialog keeps none and reads its boxes when Params() is called. Callers take the result from the
 * dialog object after exec() returns Accepted, so the dialog must outlive that read.
 */
#include "vemowin/shell/DesignDialogs.h"

#include "vemowin/data/Read.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string S(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

QDialogButtonBox* OkCancel(QDialog* dlg) {
    auto* buttons = new QDialogButtonBox;
    // As the default button it answers Enter pressed in an edit, ahead of other buttons such as
    // the file choosers.
    buttons->addButton("确认", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    // The call is virtual: a dialog that overrides accept() gets its checks run from this shared
    // helper.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

QComboBox* Combo(const std::vector<std::string>& items, const std::string& current) {
    auto* box = new QComboBox;
    for (const std::string& item : items) box->addItem(Q(item));
    // The box is not editable, so this selects the item equal to current; with no such item the
    // first one, selected when it was added, stays.
    box->setCurrentText(Q(current));
    return box;
}

QLineEdit* ReadOnly(const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setEnabled(false);
    return edit;
}

}  // namespace

CRandomParamDlg::CRandomParamDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("输入生成随机数参数  VEMO-PLORIN");
    const CRandomParams defaults;
    m_parameter = Combo(CRandomParams::Parameters(), defaults.m_strParameter);
    m_count = Combo(CRandomParams::Counts(), defaults.m_strCount);
    // The count is shown but cannot be changed, so Params() returns the value selected here.
    m_count->setEnabled(false);
    auto* form = new QFormLayout;
    form->addRow("随机数参量", m_parameter);
    form->addRow("随机数个数", m_count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

CRandomParams CRandomParamDlg::Params() const {
    CRandomParams params;
    params.m_strParameter = m_parameter->currentText().toStdString();
    params.m_strCount = m_count->currentText().toStdString();
    return params;
}

CSimulateNetDlg::CSimulateNetDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("生成模拟网 VEMO-PLORIN");
    m_name = new QLineEdit(Q(m_params.m_strNetName));
    m_rows = new QLineEdit(QString::number(m_params.m_nRows));
    m_columns = new QLineEdit(QString::number(m_params.m_nColumns));
    // Without bounds the validator admits the int range, so zero and negative sizes can reach
    // OnOK().
    for (QLineEdit* edit : {m_rows, m_columns}) edit->setValidator(new QIntValidator(edit));
    auto* grid = new QGroupBox("网格参数");
    auto* gridForm = new QFormLayout(grid);
    gridForm->addRow("纵向", m_rows);
    gridForm->addRow("横向", m_columns);
    auto* form = new QFormLayout;
    form->addRow("网名", m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grid);
    layout->addWidget(OkCancel(this));
}

void CSimulateNetDlg::accept() {
    m_params.m_strNetName = S(m_name);
    // toInt gives 0 for text that is no integer: a cleared rows field arrives in OnOK() as 0.
    m_params.m_nRows = m_rows->text().toInt();
    m_params.m_nColumns = m_columns->text().toInt();
    if (!m_params.OnOK()) return;
    QDialog::accept();
}

COverlayFileDlg::COverlayFileDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("叠置文件选择 VEMO-PLORIN");
    // strDataPath holds the profile's "Recent Data Path" as loaded.
    m_choice.m_strStartFolder = strDataPath;
    m_path1 = new QLineEdit;
    m_path2 = new QLineEdit;
    auto* browse1 = new QPushButton("选择文件1");
    auto* browse2 = new QPushButton("选择文件2");
    connect(browse1, &QPushButton::clicked, this, &COverlayFileDlg::OnSelectFile1);
    connect(browse2, &QPushButton::clicked, this, &COverlayFileDlg::OnSelectFile2);
    auto* grid = new QGridLayout;
    grid->addWidget(m_path1, 0, 0);
    grid->addWidget(browse1, 0, 1);
    grid->addWidget(m_path2, 1, 0);
    grid->addWidget(browse2, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(OkCancel(this));
    setMinimumWidth(480);
}

void COverlayFileDlg::TakeControls() {
    m_choice.m_strPath1 = S(m_path1);
    m_choice.m_strPath2 = S(m_path2);
}

void COverlayFileDlg::FillControls() {
    m_path1->setText(Q(m_choice.m_strPath1));
    m_path2->setText(Q(m_choice.m_strPath2));
}

void COverlayFileDlg::OnSelectFile1() {
    // Both paths are stored before the choice because FillControls writes both. If path 2 was
    // typed by hand and file 1 is then selected, path 2 comes back unchanged instead of reverting
    // to its older value.
    TakeControls();
    if (m_choice.OnSelectFile1()) FillControls();
}

void COverlayFileDlg::OnSelectFile2() {
    TakeControls();
    if (m_choice.OnSelectFile2()) FillControls();
}

void COverlayFileDlg::accept() {
    TakeControls();
    if (!m_choice.OnOK()) return;
    QDialog::accept();
}

// Works on a copy: the caller's values stay as they were unless it takes Values() after
// acceptance, so cancelling loses only the edits made here.
COptimizeDesignDlg::COptimizeDesignDlg(const COptimizeDesignValues& values, QWidget* parent)
    : QDialog(parent), m_values(values) {
    setWindowTitle("平面网优化设计信息");
    m_designDir = new QLineEdit(Q(values.m_strDesignDirPrecision));
    m_designDist = new QLineEdit(Q(values.m_strDesignDistPrecision));
    m_designRedundancy = new QLineEdit(Q(values.m_strDesignRedundancy));
    auto* initial = new QGroupBox("初始值");
    auto* initialForm = new QFormLayout(initial);
    // Up to ten significant digits without trailing zeros: 0.5 shows as 0.5, and 1234.5678901234
    // as 1234.56789.
    initialForm->addRow("方向精度", ReadOnly(QString::number(values.m_dInitDirPrecision, 'g', 10)));
    initialForm->addRow("边长精度", ReadOnly(Q(values.m_strInitDistPrecision)));
    initialForm->addRow("平均多余观测分量", ReadOnly(Q(values.m_strInitRedundancy)));
    initialForm->addRow("观测值数", ReadOnly(QString::number(values.m_nInitObsCount)));
    auto* design = new QGroupBox("设计值");
    auto* designForm = new QFormLayout(design);
    designForm->addRow("方向精度", m_designDir);
    designForm->addRow("边长精度", m_designDist);
    designForm->addRow("平均多余观测分量", m_designRedundancy);
    designForm->addRow("观测值数", new QLineEdit(QString::number(values.m_nDesignObsCount)));
    auto* columns = new QHBoxLayout;
    columns->addWidget(initial);
    columns->addWidget(design);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(values.m_strMessage)));
    layout->addLayout(columns);
    layout->addWidget(OkCancel(this));
}

void COptimizeDesignDlg::accept() {
    m_values.m_strDesignDirPrecision = S(m_designDir);
    m_values.m_strDesignDistPrecision = S(m_designDist);
    m_values.m_strDesignRedundancy = S(m_designRedundancy);
    // m_refused is read only after OnOK() has returned false, to find the edit to correct. A value
    // other than Direction or Distance leads to the redundancy edit, so a new Field needs its own
    // branch here.
    if (!m_values.OnOK()) {
        using Field = COptimizeDesignValues::Field;
        QLineEdit* refused = m_values.m_refused == Field::Direction  ? m_designDir
                             : m_values.m_refused == Field::Distance ? m_designDist
                                                                     : m_designRedundancy;
        refused->setFocus();
        // With the text selected, the next keystroke replaces the refused entry.
        refused->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace vemo
