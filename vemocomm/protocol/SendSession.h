// The send side of the field-book protocol: one file goes to the field book
// as records (known points, raw observations, stake-out points) or byte by
// byte as text, each record or byte answered by the field book, and the send
// ends with an end mark and the four-byte sum. Every wait for an answer also
// watches the stop signal, so closing the window ends the send at once.
#pragma once

#include <cstdint>
#include <string>

#include "vemocomm/protocol/TransferObserver.h"

namespace vemo::comm {

class CSerialPort;
class CStopSignal;

// The send kinds 23 to 29: the byte that announces the kind to the field book.
struct SendKindText {
    int kind;
    const char* menuText;
    const char* title;         // the dialog's title line
    const char* browseTitle;   // the file dialog's title
    const char* browseFilter;  // the file dialog's filter text
    const char* emptyMessage;  // no file chosen
};
// nullptr for a kind outside 23 to 29.
const SendKindText* FindSendKind(int kind);

class CSendSession {
public:
    CSendSession(CSerialPort& port, const CStopSignal& stop, ITransferObserver& observer);

    // Sends the file as the kind (23 to 29). shortName is the name kind 29
    // announces (UTF-8; sent in GB18030).
    TransferOutcome Send(int kind, const std::string& path, const std::string& shortName);

private:
    TransferOutcome SendRecords(int kind, const std::string& path, const std::string& bytes);
    TransferOutcome SendText(int kind, const std::string& bytes, const std::string& shortName);
    // Writes, and on a failure says why.
    bool Write(const void* data, size_t count);
    // Waits for the field book's answer byte.
    bool WaitReply(uint8_t& reply);
    TransferOutcome Failure() const;

    CSerialPort& m_port;
    const CStopSignal& m_stop;
    ITransferObserver& m_observer;
    uint32_t m_sum = 0;
};

}  // namespace vemo::comm
