/*
 * Sends one file over the serial port, waiting for the field book's answer between pieces. Send
 * reads the whole file, clears m_sum and passes the bytes to SendRecords or SendText. Both
 * announce the kind with one byte, send the content piece by piece while adding it to m_sum, and
 * close with an end mark and the trailer made from that sum. For some kinds an early answer can
 * refuse the send. A failed write or wait ends it through Failure, which tells a stop from a port
 * error.
 */
#include "vemocomm/protocol/SendSession.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemocomm/protocol/SendRecords.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

namespace vemo::comm {

namespace {

constexpr uint8_t kEot = 0x04;
constexpr uint8_t kLf = 0x0A;
// The field book skips the header records of a raw observation file it gets back.
constexpr int kHeaderLines = 14;

const SendKindText kSendKinds[] = {
    {23, "已知点数据", "发送已知点文件", "输入一个已存在的控已知点文件名", "已知点文件(*.*)",
     "发送数据为空，请选择一个已知点数据文件"},
    {24, "二三维测量数据", "控制测量原始数据文件", "输入一个已存在的控制测量文件名",
     "控制测量文件(*.*)", "发送数据为空，请选择一个二三维测量数据文件"},
    {25, "水准测量数据", "发送水准测量文件", "输入一个已存在的水准测量文件名", "水准测量文件(*.*)",
     "发送数据为空，请选择一个水准测量数据文件"},
    {26, "二维转换数据", "发送二维中间结果文件", "输入一个已存在的二维中间结果文件名",
     "二维中间结果文件(*.*)", "发送数据为空，请选择一个二维中间结果文件"},
    {27, "一维转换数据", "发送一维中间结果文件", "输入一个已存在的一维中间结果文件名",
     "一维中间结果文件(*.*)", "发送数据为空，请选择一个一维中间结果文件"},
    {28, "放样点坐标", "发送放样点坐标文件文件", "输入一个已存在的放样点坐标文件名",
     "放样点坐标文件(*.*)", "发送数据为空，请选择一个放样文件"},
    {29, "任意文本文件", "发送任意文本文件", "输入一个已存在的任意文本文件名", "任意文本文件(*.*)",
     "发送数据为空，请选择一个文本文件"},
};

// The file's bytes as they stand, read as every data file is (its lines
// checked); false after the message saying why it cannot be sent.
bool ReadWholeFile(const std::string& path, std::string& bytes, ITransferObserver& observer) {
    TextFileBytes file;
    if (!ReadTextFileBytes(path, file, kMaxDataLineBytes)) {
        observer.Message(file.badLine ? FormatText("文件%s第%d行数据格式错，文件未发送",
                                                   path.c_str(), file.badLine)
                                      : "打开文件:" + path + "出错！",
                         MsgIcon::Warning);
        return false;
    }
    bytes.assign(file.bytes.data(), file.bytes.size());
    return true;
}

// Empty lines are kept, so an index plus one is the line's number in the file. A final newline
// adds no extra line: "a\nb\n" gives two.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IsBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

const SendKindText* FindSendKind(int kind) {
    for (const SendKindText& text : kSendKinds)
        if (text.kind == kind) return &text;
    return nullptr;
}

CSendSession::CSendSession(CSerialPort& port, const CStopSignal& stop, ITransferObserver& observer)
    : m_port(port), m_stop(stop), m_observer(observer) {}

TransferOutcome CSendSession::Send(int kind, const std::string& path,
                                   const std::string& shortName) {
    const SendKindText* text = FindSendKind(kind);
    if (!text) return TransferOutcome::Refused;
    if (path.empty()) {
        m_observer.Message(text->emptyMessage, MsgIcon::Warning);
        return TransferOutcome::Refused;
    }
    // The file is read before anything is sent, so a file that went away
    // leaves the field book untouched.
    std::string bytes;
    if (!ReadWholeFile(path, bytes, m_observer)) return TransferOutcome::Refused;
    // The sum belongs to one send; a session used again has to start from zero, or the trailer
    // would carry the earlier file too.
    m_sum = 0;
    if (kind == 23 || kind == 24 || kind == 25 || kind == 28) return SendRecords(kind, path, bytes);
    return SendText(kind, bytes, shortName);
}

bool CSendSession::Write(const void* data, size_t count) {
    return m_port.Write(data, count, &m_stop);
}

bool CSendSession::WaitReply(uint8_t& reply) {
    return m_port.WaitByte(m_stop, reply) == WaitResult::Byte;
}

TransferOutcome CSendSession::Failure() const {
    // A stopped Write also leaves an error text in the port, so the signal is asked first: a stop
    // ends quietly as Cancelled, and only a port failure shows a message.
    if (m_stop.IsStopped()) return TransferOutcome::Cancelled;
    m_observer.Message(m_port.Error(), MsgIcon::Error);
    return TransferOutcome::PortFailed;
}

TransferOutcome CSendSession::SendRecords(int kind, const std::string& path,
                                          const std::string& bytes) {
    const SendRecordKind recordKind = kind == 23   ? SendRecordKind::KnownPoint
                                      : kind == 28 ? SendRecordKind::StakeoutPoint
                                                   : SendRecordKind::Observation;
    const uint8_t kindByte = static_cast<uint8_t>(kind);
    uint8_t reply = 0;
    if (!Write(&kindByte, 1) || !WaitReply(reply)) return Failure();
    if (kind == 24 || kind == 25) {
        // Answers 3, 4 and 5 refuse the send before any record goes out. Any other value lets it
        // go on, and for kinds 23 and 28 the value is not looked at.
        const char* refusal = reply == 3   ? "手簿未清零"
                              : reply == 4 ? "手簿二三维数据"
                              : reply == 5 ? "手簿有水准数据"
                                           : nullptr;
        if (refusal) {
            m_observer.Message(refusal, MsgIcon::Warning);
            return TransferOutcome::Refused;
        }
    }
    std::vector<std::string> lines = SplitLines(bytes);
    // With 14 lines or fewer, kind 24 sends no record, only the end mark and the trailer for 510,
    // FE 01 00 00.
    for (size_t i = kind == 24 ? kHeaderLines : 0; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i])) continue;
        auto record = BuildSendRecord(recordKind, lines[i]);
        // A line that makes no record is reported and left out of both the stream and the sum; the
        // send goes on and can still end as Completed.
        if (!record) {
            m_observer.Message("文件" + path + "第" + std::to_string(i + 1) + "行数据不全，未发送",
                               MsgIcon::Warning);
            continue;
        }
        m_observer.ShowLine(DecodeText(lines[i]));
        for (uint8_t b : *record) m_sum = AddSent(m_sum, b);
        // Any answer byte releases the next record; its value is not examined.
        if (!Write(record->data(), record->size()) || !WaitReply(reply)) return Failure();
    }
    const uint8_t endMark[2] = {0xFF, 0xFF};
    // The end mark does not pass through AddSent, which would count each 0xFF as -1; the constant
    // 510 stands for 255 + 255.
    const std::vector<uint8_t> trailer = SendTrailer(m_sum, 510);
    if (!Write(endMark, 2) || !Write(trailer.data(), trailer.size())) return Failure();
    m_observer.Message("数据发送完毕", MsgIcon::Information);
    return TransferOutcome::Completed;
}

TransferOutcome CSendSession::SendText(int kind, const std::string& bytes,
                                       const std::string& shortName) {
    std::string name;
    if (kind == 29) {
        // LF ends the name when it is sent, so a name containing one would end early. The check
        // stands before the first write, so a refusal here sends nothing.
        if (!IsValidUtf8(shortName) || shortName.find('\n') != std::string::npos) {
            m_observer.Message("文件名" + DecodeText(shortName) + "不能转换为手簿的GB18030编码",
                               MsgIcon::Warning);
            return TransferOutcome::Refused;
        }
        name = Utf8ToGb18030(shortName);
    }
    const uint8_t kindByte = static_cast<uint8_t>(kind);
    uint8_t reply = 0;
    if (!Write(&kindByte, 1)) return Failure();
    if (kind == 29) {
        // Answer bytes other than LF are thrown away; the name goes out only after the field
        // book's LF.
        do {
            if (!WaitReply(reply)) return Failure();
        } while (reply != kLf);
        name += static_cast<char>(kLf);
        if (!Write(name.data(), name.size())) return Failure();
    }
    // For kind 29 this is the answer to the name, for the other kinds the answer to the kind byte.
    if (!WaitReply(reply)) return Failure();
    if (reply == 3) {
        m_observer.Message(kind == 29 ? "请清手簿中选择的文本文件" : "请清手簿中间结果文件",
                           MsgIcon::Warning);
        return TransferOutcome::Refused;
    }
    // Used for the display alone: it drops CR and stops growing at 4096 bytes, while each byte of
    // the file, CR and LF included, is sent and summed.
    std::string line;
    for (char c : bytes) {
        const uint8_t b = static_cast<uint8_t>(c);
        if (b == kLf) {
            m_observer.ShowLine(DecodeText(line));
            line.clear();
        } else if (line.size() < 4096 && b != '\r') {
            line += c;
        }
        // Only the file's content is summed; the kind byte and the name are not.
        m_sum = AddSent(m_sum, b);
        if (!Write(&b, 1) || !WaitReply(reply)) return Failure();
    }
    const std::vector<uint8_t> trailer = SendTrailer(m_sum, 4);
    if (!Write(&kEot, 1) || !Write(trailer.data(), trailer.size())) return Failure();
    m_observer.Message("数据发送完毕", MsgIcon::Information);
    return TransferOutcome::Completed;
}

}  // namespace vemo::comm
