// The serial port the field book hangs on, over POSIX termios: raw 8N1 (no
// character translation, no flow-control or signal characters), taken for
// exclusive use and closed exactly once. Every failure is reported with the
// device's path and its cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo::comm {

class CStopSignal;

// What a wait for one byte ended with.
enum class WaitResult { Byte, Stopped, Failed };

class CSerialPort {
public:
    CSerialPort() = default;
    // Lets the device go; a failure then has no one to be told to.
    ~CSerialPort() { Release(); }
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device and sets the line to raw 8N1 at the given speed (bits
    // per second). False when anything failed; Error() then names the device
    // and the cause, and the port stays closed.
    bool Open(const std::string& device, int baud = 9600);
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Device() const { return m_device; }
    // The last failure's message.
    const std::string& Error() const { return m_error; }

    // Never waits: the next received byte (0 to 255), -1 when none is waiting,
    // -2 when the port failed (Error() says why).
    int ReadByte();
    // Waits for the next byte without spinning, until one arrives, the stop
    // signal is raised or the port fails. onIdle, when given, is called once
    // when nothing has arrived for idleMilliseconds, so a window can say it is
    // waiting for the field book.
    WaitResult WaitByte(const CStopSignal& stop, uint8_t& byte, void (*onIdle)(void*) = nullptr,
                        void* idleContext = nullptr, int idleMilliseconds = 500);
    // Writes every byte (looping over partial writes); false on a failure or
    // when the stop signal is raised while the line is blocked.
    bool Write(const void* data, size_t count, const CStopSignal* stop = nullptr);
    bool WriteByte(uint8_t byte, const CStopSignal* stop = nullptr) {
        return Write(&byte, 1, stop);
    }
    // Closes the port; a second call does nothing. False when the system
    // reported a failure on closing.
    bool Close();

private:
    // Lets the device go: the result of close(2), 0 when none was open.
    int Release() noexcept;
    bool Fail(const std::string& what, int error);
    bool SetLine(int baud);

    int m_fd = -1;
    std::string m_device;
    std::string m_error;
    uint8_t m_buffer[512];
    size_t m_begin = 0;
    size_t m_end = 0;
};

// The message for a device that cannot be opened, by errno.
std::string OpenFailureText(const std::string& device, int error);

}  // namespace vemo::comm
