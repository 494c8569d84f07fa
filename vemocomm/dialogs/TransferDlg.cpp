/*
 * Runs one serial transfer at a time on a worker thread and keeps the window alive around it. The
 * worker reaches the widgets through Post, which queues calls on the window's thread. The last
 * call it queues joins the thread and gives the controls back. OpenPort decides whether Start is
 * enabled, and CloseRoutine stops the transfer, joins it and then closes files and port, in that
 * order.
 */
#include "vemocomm/dialogs/TransferDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/CommandFailure.h"
#include "platform/Paths.h"
#include "platform/qt/GuardedCommands.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/serial/PortChoice.h"

namespace vemo::comm {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::string TransferStartFolder() {
    return strCurrentDir.empty() ? CurrentFolder() : strCurrentDir;
}

void RememberTransferFolder(const std::string& path) {
    strCurrentDir = DirectoryOf(path);
}

CTransferDlg::CTransferDlg(const std::string& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(this);
    m_controls = new QVBoxLayout;
    layout->addLayout(m_controls);
    m_display = new QLineEdit(this);
    m_display->setReadOnly(true);
    m_display->setMinimumWidth(560);
    layout->addWidget(m_display);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton("开始通讯", this);
    m_return = new QPushButton("返回", this);
    // Push buttons in a QDialog are auto-default, so a focused Start would take Enter; with this
    // off, Enter goes to Return.
    m_start->setAutoDefault(false);
    m_return->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_return);
    layout->addLayout(buttons);
    connect(m_return, &QPushButton::clicked, this, [this] { accept(); });
}

// The derived part is already gone here, so CloseFiles resolves to this class's empty version; a
// derived dialog has to run the close routine earlier for its files to be closed.
CTransferDlg::~CTransferDlg() {
    CloseRoutine();
}

void CTransferDlg::OpenPort() {
    std::string writeError;
    const int port = PortNumberOf(ReadPortChoice(&writeError));
    if (!writeError.empty()) ShowMessage(writeError, kCommTitle, MsgIcon::Warning);
    m_portUsable = m_port.Open(PortDevice(port), PortBaudRate());
    m_start->setEnabled(m_portUsable);
    m_status->setText(m_portUsable ? QString("串行口：%1").arg(Q(m_port.Device()))
                                   : Q(m_port.Error()));
}

void CTransferDlg::StartTransfer(std::function<TransferOutcome()> transfer) {
    // The thread stays joinable until its end has been handled on the window's thread. Assigning a
    // new thread over a joinable one would end the program.
    if (IsTransferring() || m_closed) return;
    m_start->setEnabled(false);
    SetControlsEnabled(false);
    m_status->setText(QString("正在与手簿通讯（%1）……").arg(Q(m_port.Device())));
    // Reset before the thread exists; done later, it could wipe out a stop meant for this
    // transfer.
    m_stop.Reset();
    m_worker = std::thread([this, transfer = std::move(transfer)] {
        // Nothing may leave a thread (the program would end): a transfer that
        // fails ends here and is told on the window's thread.
        std::exception_ptr failure;
        try {
            transfer();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued after everything the transfer posted, so its lines and messages come first.
        // Posting is the worker's last act, so the join is short.
        Post([this, failure] {
            JoinWorker();
            if (failure) TellFailure(failure, CommandName(m_start->text()), kCommTitle);
            if (m_closed) return;
            TransferEnded();
            SetControlsEnabled(true);
            // A port lost during the transfer leaves Start disabled and its error on show.
            m_start->setEnabled(m_portUsable && m_port.IsOpen());
            m_status->setText(m_port.IsOpen() ? QString("串行口：%1").arg(Q(m_port.Device()))
                                              : Q(m_port.Error()));
        });
    });
}

void CTransferDlg::Post(std::function<void()> call) {
    // Queued, not blocking: the window's thread may be waiting in JoinWorker while the worker
    // posts, and a blocking call would deadlock.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CTransferDlg::ShowLine(const std::string& text) {
    Post([this, text] { m_display->setText(Q(text)); });
}

void CTransferDlg::Message(const std::string& text, MsgIcon icon) {
    Post([text, icon] { ShowMessage(text, kCommTitle, icon); });
}

void CTransferDlg::WaitingForFieldBook() {
    Post([this] {
        if (IsTransferring())
            m_status->setText(QString("等待手簿数据（%1）……").arg(Q(m_port.Device())));
    });
}

void CTransferDlg::JoinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

void CTransferDlg::CloseRoutine() noexcept {
    if (m_closed) return;
    // Set first, so an end handler still in the queue finds the dialog closed and leaves the
    // controls alone.
    m_closed = true;
    m_stop.Stop();
    JoinWorker();  // the transfer lets go of its files before anything is closed
    // Run from the destructors too: what fails here (memory for the message)
    // is told and goes no further.
    RunTellingFailure(
        [this] {
            CloseFiles();
            if (!m_port.Close()) ShowMessage(m_port.Error(), kCommTitle, MsgIcon::Warning);
        },
        "关闭串行口", kCommTitle);
}

void CTransferDlg::done(int result) {
    CloseRoutine();
    QDialog::done(result);
}

}  // namespace vemo::comm
