/*
 * Asks for the ticked kinds one after another and carries each from command byte to closed files.
 * ReceiveOneKind opens the files, sends the command and hands over to ReceiveRecords or
 * ReceiveText, which finish through ChecksumStage or, at a stop marker, straight through
 * FinishKind. The End value they pass up tells whether to go on: Done leads to the next kind even
 * when this one was refused, while Stopped and PortFailed end the run. The checksum, line count
 * and bad-record list are members shared by these steps.
 */
#include "vemocomm/protocol/ReceiveSession.h"

#include "platform/Encoding.h"
#include "platform/TextFormat.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

namespace vemo::comm {

namespace {

constexpr uint8_t kEot = 0x04;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
// A text line longer than this is shown cut; the backup still gets all of it.
constexpr size_t kLongestShownLine = 4096;

// The pointer must have been made from an ITransferObserver pointer, as Wait does. One made from a
// derived dialog's address could point at the wrong base.
void ReportWaiting(void* observer) {
    static_cast<ITransferObserver*>(observer)->WaitingForFieldBook();
}

}  // namespace

CReceiveSession::CReceiveSession(const ReceiveDialogSetup& setup, CSerialPort& port,
                                 const CStopSignal& stop, ITransferObserver& observer,
                                 ProtocolTiming timing)
    : m_setup(setup),
      m_port(port),
      m_stop(stop),
      m_observer(observer),
      m_timing(timing),
      m_kinds(setup.kinds.size()) {}

std::string CReceiveSession::DataPath(int kind) const {
    return ReceiveBasePath(m_kinds.at(kind).filePath) + m_setup.kinds.at(kind).dataSuffix;
}

std::string CReceiveSession::BackupPath(int kind) const {
    return ReceiveBasePath(m_kinds.at(kind).filePath) + m_setup.kinds.at(kind).backupSuffix;
}

TransferOutcome CReceiveSession::ReceiveSelectedData() {
    for (int kind = 0; kind < KindCount(); ++kind) {
        if (!m_kinds[kind].ticked) continue;
        End end = ReceiveOneKind(kind);
        // Kinds already finished keep their data and are unticked; this one and those after it
        // stay ticked, so another start takes up from here.
        if (end == End::Stopped) return TransferOutcome::Cancelled;
        if (end == End::PortFailed) return TransferOutcome::PortFailed;
    }
    m_observer.Message("数据通讯完成", MsgIcon::Information);
    return TransferOutcome::Completed;
}

CReceiveSession::End CReceiveSession::ReceiveOneKind(int kind) {
    if (m_stop.IsStopped()) return End::Stopped;
    KindState& state = m_kinds[kind];
    std::string error;
    // On failure no command has been sent, so the field book is not left sending; the kind stays
    // ticked and the next one gets its turn.
    if (!state.files.Open(DataPath(kind), BackupPath(kind), error)) {
        m_observer.Message(error, MsgIcon::Warning);
        return End::Done;
    }
    // Every kind sums from zero, so a failed kind cannot spoil the next one.
    m_checkSum = 0;
    m_badRecords.clear();
    if (m_setup.lineCountPerKind) m_lineCount = 0;
    if (!m_port.WriteByte(m_setup.kinds[kind].command, &m_stop)) return PortFailure();
    if (m_setup.pauseBeforeReceiver && !m_stop.Pause(m_timing.kindPauseMs)) return End::Stopped;
    End end =
        m_setup.kinds[kind].layout == RecordLayout::Text ? ReceiveText(kind) : ReceiveRecords(kind);
    if (end != End::Done) {
        state.files.Close();  // abandoned: nothing is added
        return end;
    }
    // The kind is already settled here, so a stop during this pause ends the run without undoing
    // it.
    if (!m_setup.pauseBeforeReceiver && !m_stop.Pause(m_timing.kindPauseMs)) return End::Stopped;
    return End::Done;
}

CReceiveSession::End CReceiveSession::Wait(uint8_t& byte) {
    switch (m_port.WaitByte(m_stop, byte, &ReportWaiting, &m_observer, m_timing.idleReportMs)) {
        case WaitResult::Byte:
            return End::Done;
        case WaitResult::Stopped:
            return End::Stopped;
        case WaitResult::Failed:
            break;
    }
    return PortFailure();
}

// Data bytes and end markers are read through here and count in the sum. ChecksumStage uses Wait
// instead, because the sum does not cover its own four bytes.
CReceiveSession::End CReceiveSession::WaitSummed(uint8_t& byte) {
    End end = Wait(byte);
    // The sum wraps at 31 bits: 0x7FFFFFFF plus 1 gives 0.
    if (end == End::Done) m_checkSum = AddReceived(m_checkSum, byte);
    return end;
}

CReceiveSession::End CReceiveSession::PortFailure() {
    m_observer.Message(m_port.Error(), MsgIcon::Error);
    return End::PortFailed;
}

CReceiveSession::End CReceiveSession::Acknowledge() {
    if (!m_stop.Pause(m_timing.ackDelayMs)) return End::Stopped;
    // A write that failed because of a stop ends quietly; any other failure is told as a port
    // error.
    return m_port.WriteByte(kLf, &m_stop) ? End::Done
           : m_stop.IsStopped()           ? End::Stopped
                                          : PortFailure();
}

void CReceiveSession::Show(const std::string& gbLine) {
    m_observer.ShowLine(DecodeText(gbLine));
}

// Runs after success, mismatch and stop marker alike, so the next start does not ask for the kind
// again unless it is ticked anew.
void CReceiveSession::FinishKind(int kind) {
    m_kinds[kind].files.Close();
    m_kinds[kind].ticked = false;
    m_observer.KindUnticked(kind);
}

CReceiveSession::End CReceiveSession::ReceiveRecords(int kind) {
    const ReceiveKind& setup = m_setup.kinds[kind];
    CKindFiles& files = m_kinds[kind].files;
    const size_t size = RecordSize(setup.layout);
    // Taken from the state at opening, so records staged during this receive do not switch the
    // rule on.
    const bool skipHeader = setup.headerRule && files.DataHadContent();
    // Must hold the largest record, the 93 bytes of StakeoutPoint; a longer layout needs a larger
    // buffer.
    uint8_t record[96];
    // This counts every record that arrives, while m_lineCount counts accepted ones. After one
    // accepted, one passed over and one bad, received has reached 3 and m_lineCount 1.
    for (int received = 1;; ++received) {
        for (size_t i = 0; i < size; ++i)
            if (End end = WaitSummed(record[i]); end != End::Done) return end;
        switch (ClassifyRecord(setup.layout, record, m_setup.levelling)) {
            // Passed over without acknowledgement or line number, though its bytes are already in
            // the checksum.
            case RecordVerdict::PassOver:
                continue;
            case RecordVerdict::Bad:
                // Acknowledged all the same, so the field book goes on to the
                // end and the checksum; the kind is refused there.
                m_badRecords.push_back(received);
                m_observer.ShowLine(
                    FormatText("第%d条记录的数值无效(不是有限数)，不保存", received));
                if (End end = Acknowledge(); end != End::Done) return end;
                continue;
            case RecordVerdict::End:
                return ChecksumStage(kind, true);
            case RecordVerdict::Stop:
                // Both stop verdicts end the kind with no checksum to read, so nothing reaches the
                // data file and the staged records remain in the backup.
                m_lineCount = 0;
                [[fallthrough]];
            case RecordVerdict::StopKeepCount:
                FinishKind(kind);
                return End::Done;
            case RecordVerdict::Accept:
                break;
        }
        ++m_lineCount;
        // The count was raised just above, so records 1 to 14 are left out and the 15th is the
        // first one stored. Those left out are still shown and acknowledged.
        if (!(skipHeader && m_lineCount <= 14))
            files.WriteBackup(
                RecordFileLine(setup.layout, record, setup.lineEnd.c_str(), m_setup.levelling));
        Show(RecordDisplayLine(setup.layout, record, m_lineCount, m_setup.levelling));
        if (End end = Acknowledge(); end != End::Done) return end;
    }
}

CReceiveSession::End CReceiveSession::ReceiveText(int kind) {
    CKindFiles& files = m_kinds[kind].files;
    uint8_t previous = 0;
    std::string line;
    std::string staged;
    for (;;) {
        uint8_t c = 0;
        if (End end = WaitSummed(c); end != End::Done) return end;
        if (c == kEot || c == kEtx) {
            // A last line that came without a line feed is still in staged and would be lost
            // without this.
            files.WriteBackup(staged);
            if (c == kEtx && m_setup.textEnd == TextEnd::EtxStops) {
                m_lineCount = 0;
                FinishKind(kind);
                return End::Done;
            }
            // After ETX the checksum still closes the stream, but the kind is
            // kept only when it ended with EOT.
            return ChecksumStage(kind, c == kEot);
        }
        // A bare line feed gets a carriage return in front, so "A\nB\r\n" is stored as
        // "A\r\nB\r\n". As previous starts at 0, a line feed that comes first gets one too.
        if (c == kLf && previous != kCr) staged += static_cast<char>(kCr);
        staged += static_cast<char>(c);
        if (c != kLf && c != kCr && line.size() < kLongestShownLine) line += static_cast<char>(c);
        if (c == kLf) {
            ++m_lineCount;
            files.WriteBackup(staged);
            staged.clear();
            Show(line);
            line.clear();
            // Text is acknowledged per line feed, not per byte; a lone carriage return earns no
            // answer.
            if (End end = Acknowledge(); end != End::Done) return end;
        }
        previous = c;
    }
}

CReceiveSession::End CReceiveSession::ChecksumStage(int kind, bool keep) {
    uint8_t bytes[4];
    for (uint8_t& b : bytes)
        if (End end = Wait(b); end != End::Done) return end;
    // Lowest byte first: 34 12 00 00 in hex is 0x1234. The cast keeps a high top byte from
    // overflowing a signed int. As the own sum has 31 bits, a received value with the top bit set
    // cannot match.
    const uint32_t received =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    if (received != m_checkSum) {
        m_observer.Message("数据校验和错", MsgIcon::Warning);
        FinishKind(kind);
        return End::Done;
    }
    std::string error;
    // Bad records are checked first, so Commit is not even tried for a kind that has them.
    if (keep && !m_badRecords.empty())
        m_observer.Message(BadRecordsText(kind), MsgIcon::Warning);
    else if (keep && !m_kinds[kind].files.Commit(error))
        m_observer.Message(error, MsgIcon::Error);
    FinishKind(kind);
    m_lineCount = 0;
    m_checkSum = 0;
    return End::Done;
}

std::string CReceiveSession::BadRecordsText(int kind) const {
    // A long run of bad records is garbage throughout: the first few tell enough.
    constexpr size_t kListed = 10;
    std::string numbers;
    // Records 3 and 7 give "3、7"; with twelve bad records the first ten are listed and "等"
    // follows.
    for (size_t i = 0; i < m_badRecords.size() && i < kListed; ++i)
        numbers += (i ? "、" : "") + std::to_string(m_badRecords[i]);
    if (m_badRecords.size() > kListed) numbers += "等";
    return FormatText(
        "收到的第%s条记录的数值无效(不是有限数)，这次接收的数据未加入数据文件%s；"
        "其余记录留在备份文件%s中。",
        numbers.c_str(), DataPath(kind).c_str(), BackupPath(kind).c_str());
}

void CReceiveSession::CloseAll() {
    for (KindState& state : m_kinds) state.files.Close();
}

}  // namespace vemo::comm
