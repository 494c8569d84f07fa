// What the receive and send dialogs share: the port, opened when the dialog
// opens and closed by its close routine; a transfer that runs on a worker
// thread so the window stays responsive; the display line; and the close
// routine that every way of ending the dialog (Return, Esc, Enter, the close
// box) runs: it stops the transfer, waits for it to let go of its files, and
// closes the port.
#pragma once

#include <QDialog>
#include <functional>
#include <thread>

#include "vemocomm/protocol/TransferObserver.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QBoxLayout;

namespace vemo::comm {

class CTransferDlg : public QDialog, public ITransferObserver {
    Q_OBJECT
public:
    explicit CTransferDlg(const std::string& caption, QWidget* parent = nullptr);
    ~CTransferDlg() override;

    bool IsTransferring() const { return m_worker.joinable(); }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* ReturnButton() const { return m_return; }
    QLineEdit* DisplayEdit() const { return m_display; }
    QLabel* StatusLabel() const { return m_status; }
    const CSerialPort& Port() const { return m_port; }

    void done(int result) override;

protected:
    // The dialog's own controls go above the display line and the buttons.
    QBoxLayout* ControlsLayout() const { return m_controls; }
    // Opens the chosen port; on failure names the device and disables Start.
    void OpenPort();
    // Runs the transfer on the worker thread; the controls are disabled until it ends.
    void StartTransfer(std::function<TransferOutcome()> transfer);
    // The dialog's own controls, disabled while a transfer runs.
    virtual void SetControlsEnabled(bool enabled) = 0;
    // After the transfer: the dialog's own clean-up on the window's thread.
    virtual void TransferEnded() {}
    // Closes the files the dialog holds, once no transfer runs.
    virtual void CloseFiles() {}
    const CStopSignal& StopSignal() const { return m_stop; }
    CSerialPort& PortToUse() { return m_port; }
    // The close routine. A derived dialog runs it in its own destructor, while
    // the session the worker uses still exists; running it again does nothing.
    // Nothing leaves it: a failure is told.
    void CloseRoutine() noexcept;

    // ITransferObserver, called from the worker thread: handed to the window's thread.
    void ShowLine(const std::string& text) override;
    void Message(const std::string& text, MsgIcon icon) override;
    void WaitingForFieldBook() override;
    // Runs on the window's thread, in order, while the dialog exists.
    void Post(std::function<void()> call);

private:
    void JoinWorker();

    CSerialPort m_port;
    CStopSignal m_stop;
    std::thread m_worker;
    bool m_closed = false;
    QBoxLayout* m_controls = nullptr;
    QLineEdit* m_display = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_return = nullptr;
    bool m_portUsable = false;
};

// The folder a file dialog of these dialogs starts in: the one last chosen
// in any file dialog of the program (strCurrentDir).
std::string TransferStartFolder();
void RememberTransferFolder(const std::string& path);

}  // namespace vemo::comm
