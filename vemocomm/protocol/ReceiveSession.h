// The receive side of the field-book protocol, shared by the six receive
// dialogs. For every ticked kind it sends the kind's command byte, takes the
// records or text the field book sends, acknowledges each with a line feed
// and stages it in the kind's backup file; the data file gets the backup
// only when the four checksum bytes that close the kind match the sum of
// what came. The transfer waits on the port and the stop signal together:
// it never spins, and a stop ends any wait at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vemocomm/protocol/KindFiles.h"
#include "vemocomm/protocol/ReceiveKinds.h"
#include "vemocomm/protocol/TransferObserver.h"

namespace vemo::comm {

class CSerialPort;
class CStopSignal;

class CReceiveSession {
public:
    CReceiveSession(const ReceiveDialogSetup& setup, CSerialPort& port, const CStopSignal& stop,
                    ITransferObserver& observer, ProtocolTiming timing = {});

    const ReceiveDialogSetup& Setup() const { return m_setup; }
    int KindCount() const { return static_cast<int>(m_kinds.size()); }
    void SetTicked(int kind, bool ticked) { m_kinds.at(kind).ticked = ticked; }
    bool Ticked(int kind) const { return m_kinds.at(kind).ticked; }
    // The path the user chose for the kind; its base path names the files.
    void SetFilePath(int kind, const std::string& path) { m_kinds.at(kind).filePath = path; }
    const std::string& FilePath(int kind) const { return m_kinds.at(kind).filePath; }
    // The kind's data and backup file for its chosen path.
    std::string DataPath(int kind) const;
    std::string BackupPath(int kind) const;

    // Receives every ticked kind in order and says "数据通讯完成" at the end.
    // A stop abandons the kind being received (nothing added) and the kinds
    // after it, without the closing message.
    TransferOutcome ReceiveSelectedData();
    // Closes every kind's files (the dialog's close routine, once no transfer runs).
    void CloseAll();

    int LineCount() const { return m_lineCount; }
    uint32_t CheckSum() const { return m_checkSum; }

private:
    enum class End { Done, Stopped, PortFailed };
    struct KindState {
        bool ticked = false;
        std::string filePath;
        CKindFiles files;
    };

    End ReceiveOneKind(int kind);
    End ReceiveRecords(int kind);
    End ReceiveText(int kind);
    End ChecksumStage(int kind, bool keep);
    End Acknowledge();
    End Wait(uint8_t& byte);
    End WaitSummed(uint8_t& byte);
    End PortFailure();
    // Ends the kind: files closed, box unticked.
    void FinishKind(int kind);
    void Show(const std::string& gbLine);
    // Why the kind was not added to its data file: its bad records by number.
    std::string BadRecordsText(int kind) const;

    const ReceiveDialogSetup& m_setup;
    CSerialPort& m_port;
    const CStopSignal& m_stop;
    ITransferObserver& m_observer;
    ProtocolTiming m_timing;
    std::vector<KindState> m_kinds;
    uint32_t m_checkSum = 0;
    int m_lineCount = 0;
    std::vector<int> m_badRecords;  // of the kind being received, numbered from 1
};

// Adds one received byte to the receive sum (kept to 31 bits).
inline uint32_t AddReceived(uint32_t sum, uint8_t byte) {
    return (sum + byte) & 0x7FFFFFFFu;
}

}  // namespace vemo::comm
