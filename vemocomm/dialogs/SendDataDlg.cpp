/*
 * Lets the user choose one file and hands it to a CSendSession for transfer. The send kind, fixed
 * at construction, selects the title and the browse texts through FindSendKind. OnBrowse stores
 * the path and its short name, and OnStart passes both with the kind to the session.
 */
#include "vemocomm/dialogs/SendDataDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/GuardedCommands.h"

namespace vemo::comm {

namespace {

// The name and extension of a path without its folder.
std::string ShortNameOf(const std::string& path) {
    // Only '/' separates folders here: "/data/a.txt" gives "a.txt", and a path without one comes
    // back whole.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CSendDataDlg::CSendDataDlg(int sendKind, QWidget* parent)
    : CTransferDlg("发送数据", parent), m_nSendKind(sendKind) {
    const SendKindText* text = FindSendKind(sendKind);
    m_strTitle = text ? text->title : "";
    m_session = std::make_unique<CSendSession>(PortToUse(), StopSignal(), *this);
    ControlsLayout()->addWidget(new QLabel(QString::fromStdString(m_strTitle), this));
    auto* group = new QGroupBox("数据文件名", this);
    auto* row = new QHBoxLayout(group);
    m_fileEdit = new QLineEdit(group);
    m_fileEdit->setReadOnly(true);  // the file sent is the one chosen with ">>>"
    m_fileEdit->setMinimumWidth(420);
    m_browse = new QPushButton(">>>", group);
    m_browse->setAutoDefault(false);
    row->addWidget(m_fileEdit);
    row->addWidget(m_browse);
    ControlsLayout()->addWidget(group);
    connect(m_browse, &QPushButton::clicked, this, &CSendDataDlg::OnBrowse);
    ConnectCommand(StartButton(), this, [this] { OnStart(); });
    OpenPort();
    // A kind that FindSendKind does not know still gets a window, but with an empty title, no
    // start button to press and a browse button that does nothing.
    if (!text) StartButton()->setEnabled(false);
}

CSendDataDlg::~CSendDataDlg() {
    // Must run while m_session and this class's overrides still exist; in the base destructor both
    // would be gone.
    CloseRoutine();
}

void CSendDataDlg::OnBrowse() {
    const SendKindText* text = FindSendKind(m_nSendKind);
    if (!text) return;
    auto path = Platform().OpenFileDialog(text->browseTitle, {{text->browseFilter, "*"}},
                                          TransferStartFolder());
    // A cancel keeps the earlier choice, so path, short name and edit change only together.
    if (!path) return;
    RememberTransferFolder(*path);
    m_strFilePath = *path;
    m_strShortName = ShortNameOf(*path);
    m_fileEdit->setText(QString::fromStdString(m_strFilePath));
}

void CSendDataDlg::OnStart() {
    if (IsTransferring()) return;
    // Kind, path and name are copied into the closure, so it does not depend on the members
    // keeping their values; m_session is still reached through this.
    StartTransfer([this, kind = m_nSendKind, path = m_strFilePath, name = m_strShortName] {
        return m_session->Send(kind, path, name);
    });
}

void CSendDataDlg::SetControlsEnabled(bool enabled) {
    m_browse->setEnabled(enabled);
}

}  // namespace vemo::comm
