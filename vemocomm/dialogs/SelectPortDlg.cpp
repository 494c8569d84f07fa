/*
 * Lets the user pick one of two serial ports and stores the choice on confirmation. The
 * constructor reads the stored choice and sets the buttons from it, clicks keep m_nPortChoice in
 * step, and OnConfirm writes it. Cancelling writes nothing.
 */
#include "vemocomm/dialogs/SelectPortDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Platform.h"
#include "platform/qt/GuardedCommands.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/serial/PortChoice.h"

namespace vemo::comm {

CSelectPortDlg::CSelectPortDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("选择串行口");
    std::string writeError;
    m_nPortChoice = ReadPortChoice(&writeError);
    // The message does not end the dialog; it goes on with the choice that was returned.
    if (!writeError.empty()) ShowMessage(writeError, kCommTitle, MsgIcon::Warning);

    auto* layout = new QVBoxLayout(this);
    m_com1 = new QRadioButton("串行口1（COM1）", this);
    m_com2 = new QRadioButton("串行口2（COM2）", this);
    (m_nPortChoice == 1 ? m_com2 : m_com1)->setChecked(true);
    layout->addWidget(m_com1);
    layout->addWidget(m_com2);
    auto* buttons = new QHBoxLayout;
    auto* confirm = new QPushButton("确认", this);
    auto* cancel = new QPushButton("取消", this);
    confirm->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_com1, &QRadioButton::clicked, this, [this] { m_nPortChoice = 0; });
    connect(m_com2, &QRadioButton::clicked, this, [this] { m_nPortChoice = 1; });
    ConnectCommand(confirm, this, [this] { OnConfirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSelectPortDlg::OnConfirm() {
    // Read from the button again, so a button set by code, which emits no clicked, counts too and
    // the value written is 0 or 1.
    m_nPortChoice = m_com2->isChecked() ? 1 : 0;
    std::string error;
    if (!WritePortChoice(m_nPortChoice, &error)) ShowMessage(error, kCommTitle, MsgIcon::Warning);
    // Closes as accepted even after a failed write, so acceptance does not prove that the choice
    // was stored.
    accept();
}

}  // namespace vemo::comm
