/*
 * Builds a receive window from a setup table and runs a CReceiveSession from it. The widgets hold
 * the user's choice until OnStart copies ticks and paths into the session and starts the transfer.
 * When it ends, the session's ticks are copied back to the boxes. Box k, kind k and, with a file
 * per kind, name k belong together.
 */
#include "vemocomm/dialogs/ReceiveDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/GuardedCommands.h"
#include "vemocomm/core/CommGlobals.h"

namespace vemo::comm {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The extension of a kind without its dot ("XYZ").
std::string ExtensionOf(const ReceiveKind& kind) {
    // Needs a suffix of at least one character; substr(1) throws on an empty string.
    return kind.dataSuffix.substr(1);
}

}  // namespace

// m_setup is a reference, so the setup must outlive the dialog.
CReceiveDlg::CReceiveDlg(const ReceiveDialogSetup& setup, QWidget* parent, ProtocolTiming timing)
    : CTransferDlg(setup.caption, parent), m_setup(setup) {
    m_session = std::make_unique<CReceiveSession>(setup, PortToUse(), StopSignal(), *this, timing);
    auto* kinds = new QGridLayout;
    for (int k = 0; k < static_cast<int>(setup.kinds.size()); ++k) {
        auto* box = new QCheckBox(Q(setup.kinds[k].label), this);
        kinds->addWidget(box, k, 0);
        m_boxes.push_back(box);
        if (!setup.oneFileName) {
            auto* name = new QLineEdit(this);
            name->setEnabled(false);  // set only through the check box
            name->setMinimumWidth(360);
            kinds->addWidget(name, k, 1);
            m_names.push_back(name);
            // Uses clicked, which setChecked does not emit, so code can change a box without
            // opening the file dialog.
            connect(box, &QCheckBox::clicked, this, [this, k] { OnCheckKind(k); });
        }
    }
    ControlsLayout()->addLayout(kinds);
    if (setup.oneFileName) {
        auto* group = new QGroupBox("数据文件名", this);
        auto* row = new QHBoxLayout(group);
        m_names.push_back(new QLineEdit(group));
        m_browse = new QPushButton(">>>", group);
        // Keeps Enter in the dialog from pressing this button.
        m_browse->setAutoDefault(false);
        row->addWidget(m_names[0]);
        row->addWidget(m_browse);
        ControlsLayout()->addWidget(group);
        connect(m_browse, &QPushButton::clicked, this, &CReceiveDlg::OnBrowse);
    }
    ConnectCommand(StartButton(), this, [this] { OnStart(); });
    OpenPort();
}

CReceiveDlg::~CReceiveDlg() {
    // Called here because, by the time the base destructor runs, m_session is gone and virtual
    // calls no longer reach this class's overrides.
    CloseRoutine();
}

QLineEdit* CReceiveDlg::FileNameEdit(int kind) const {
    return m_names.at(m_setup.oneFileName ? 0 : kind);
}

void CReceiveDlg::OnBrowse() {
    const bool level = m_setup.levelling;
    auto path = Platform().SaveFileDialog(
        level ? "输入一个新水准数据文件名" : "输入一个新控制测量文件名",
        {{level ? "水准数据文件(*.*)" : "控制测量文件(*.*)", "*"}}, TransferStartFolder(), "");
    if (!path) return;
    RememberTransferFolder(*path);
    m_names[0]->setText(Q(*path));
}

void CReceiveDlg::OnCheckKind(int kind) {
    QCheckBox* box = m_boxes.at(kind);
    QLineEdit* name = m_names.at(kind);
    // The box has already changed when clicked arrives, so this is its new state. Unticking drops
    // the name, and ticking again asks for a new one.
    if (!box->isChecked()) {
        name->clear();
        return;
    }
    const ReceiveKind& kindSetup = m_setup.kinds.at(kind);
    const std::string ext = ExtensionOf(kindSetup);
    auto path = Platform().SaveFileDialog("请给出一个." + ext + "文件名",
                                          {{ext + "文件", kindSetup.browsePattern}},
                                          TransferStartFolder(), "");
    if (!path) {
        // A tick without a file is taken back, so a box ticked by hand stays ticked only with a
        // path beside it.
        box->setChecked(false);
        name->clear();
        return;
    }
    RememberTransferFolder(*path);
    name->setText(Q(*path));
}

void CReceiveDlg::OnStart() {
    if (IsTransferring()) return;
    for (int k = 0; k < m_session->KindCount(); ++k) {
        m_session->SetTicked(k, m_boxes[k]->isChecked());
        // With one file name, FileNameEdit returns the same edit for every k, so all kinds get the
        // same path. Trimming makes a name of blanks count as empty in the check below.
        m_session->SetFilePath(k, FileNameEdit(k)->text().trimmed().toStdString());
    }
    if (m_setup.oneFileName && m_session->FilePath(0).empty()) {
        ShowMessage("数据目录为空，请输入文件名", kCommTitle, MsgIcon::Warning);
        return;
    }
    StartTransfer([this] { return m_session->ReceiveSelectedData(); });
}

void CReceiveDlg::KindUnticked(int kind) {
    // The box is changed through Post, not directly; kind is captured by value because the call
    // has returned by the time a posted action runs later.
    Post([this, kind] { m_boxes.at(kind)->setChecked(false); });
}

void CReceiveDlg::SetControlsEnabled(bool enabled) {
    for (QCheckBox* box : m_boxes) box->setEnabled(enabled);
    // Names per kind are left out, as they stay disabled throughout.
    if (m_setup.oneFileName) m_names[0]->setEnabled(enabled);
    if (m_browse) m_browse->setEnabled(enabled);
}

void CReceiveDlg::TransferEnded() {
    // Shows the ticks the session ended with, which may differ from those OnStart gave it.
    for (int k = 0; k < m_session->KindCount(); ++k) m_boxes[k]->setChecked(m_session->Ticked(k));
}

}  // namespace vemo::comm
