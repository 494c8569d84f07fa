// The field book's side of the serial line for tests: the master of a
// pseudo-terminal pair, whose slave the program opens as its serial port.
// The test keeps no slave open itself (the program takes the port for
// exclusive use), so reads wait out the time before the program opens it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScopedFolder.h"
#include "vemocomm/protocol/RecordLayouts.h"
#include "vemocomm/protocol/TransferObserver.h"

class FieldBook {
public:
    using Clock = std::chrono::steady_clock;

    FieldBook() {
        int slave = -1;
        termios raw{};
        ::cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, &raw, nullptr) != 0)
            throw std::runtime_error("openpty");
        m_slavePath = name;
        ::close(slave);
    }
    ~FieldBook() { ::close(m_master); }

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    void Write(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // Taken before the write that may complete the message: the
            // session cannot have read it earlier, so a delay measured from
            // here is never shorter than the session's own pause, however
            // late this thread runs again after the write.
            m_lastWrite = Clock::now();
            ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<size_t>(n);
        }
    }
    void Write(const std::string& bytes) {
        Write(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // Reads exactly n bytes; fewer when the time runs out.
    std::vector<uint8_t> Read(size_t n, int timeoutMs = 3000) {
        std::vector<uint8_t> out;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n && Clock::now() < deadline) {
            pollfd pfd{m_master, POLLIN, 0};
            int ready = ::poll(&pfd, 1, 20);
            if (ready > 0 && (pfd.revents & POLLIN)) {
                uint8_t buffer[4096];
                ssize_t got = ::read(m_master, buffer, std::min(sizeof buffer, n - out.size()));
                if (got > 0) {
                    out.insert(out.end(), buffer, buffer + got);
                    continue;
                }
            }
            // No one holds the slave yet (or any more): the master reports a
            // hang-up at once, so wait a little instead of polling again.
            if (ready > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return out;
    }
    int ReadByte(int timeoutMs = 3000) {
        auto bytes = Read(1, timeoutMs);
        return bytes.empty() ? -1 : bytes[0];
    }
    // Milliseconds from the start of the last write to now.
    double SinceLastWriteMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_lastWrite).count();
    }

private:
    int m_master = -1;
    std::string m_slavePath;
    Clock::time_point m_lastWrite = Clock::now();
};

// Records what a transfer tells its window.
struct RecordingObserver : vemo::comm::ITransferObserver {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<int> unticked;
    std::vector<std::string> messages;
    int waitingReports = 0;

    void ShowLine(const std::string& text) override {
        std::lock_guard lock(mutex);
        lines.push_back(text);
    }
    void KindUnticked(int kind) override {
        std::lock_guard lock(mutex);
        unticked.push_back(kind);
    }
    void Message(const std::string& text, vemo::MsgIcon) override {
        std::lock_guard lock(mutex);
        messages.push_back(text);
    }
    void WaitingForFieldBook() override {
        std::lock_guard lock(mutex);
        ++waitingReports;
    }
    bool HasMessage(const std::string& fragment) {
        std::lock_guard lock(mutex);
        for (const auto& m : messages)
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }
};

// The field book's checksum of bytes it sends: every byte added, 31 bits kept.
inline uint32_t ReceiveSum(const std::vector<uint8_t>& bytes, uint32_t sum = 0) {
    for (uint8_t b : bytes) sum = (sum + b) & 0x7FFFFFFF;
    return sum;
}
inline std::vector<uint8_t> LittleEndian32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline void PutDouble(std::vector<uint8_t>& r, size_t at, double v) {
    vemo::comm::PutLeDouble(r.data() + at, v);
}
inline void PutText(std::vector<uint8_t>& r, size_t at, const std::string& text) {
    std::memcpy(r.data() + at, text.data(), text.size());
}
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder for one test's files, removed at its end.
class TempFolder : public ScopedFolder {
public:
    std::string Path(const std::string& name) const { return File(name); }
};
