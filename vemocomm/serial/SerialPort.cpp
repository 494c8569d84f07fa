/*
 * Runs a serial line as raw 8-bit data without parity or flow control, and lets a stop signal end
 * its waits. Open claims the device, then SetLine sets speed and mode. ReadByte serves the bytes
 * of m_buffer between m_begin and m_end and refills it with a non-blocking read; WaitByte calls it
 * in a loop and sleeps in poll between tries. Write polls too when the line takes no more.
 * Failures leave their text in m_error, where a later failure overwrites it.
 */
#include "vemocomm/serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vemocomm/serial/StopSignal.h"

namespace vemo::comm {

namespace {

speed_t SpeedCode(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

}  // namespace

std::string OpenFailureText(const std::string& device, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "无法打开串行口" + device + "：没有访问权限（请把用户加入 dialout 组）";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "无法打开串行口" + device + "：设备不存在";
        case EBUSY:
        case EWOULDBLOCK:
            return "无法打开串行口" + device + "：串行口正被其他程序使用";
        default:
            return "无法打开串行口" + device + "：" + std::strerror(error);
    }
}

bool CSerialPort::Fail(const std::string& what, int error) {
    m_error = "串行口" + m_device + what + "：" + std::strerror(error);
    return false;
}

bool CSerialPort::Open(const std::string& device, int baud) {
    Close();
    m_device = device;
    m_error.clear();
    // Non-blocking, so neither the open nor a read waits for modem lines.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = OpenFailureText(device, errno);
        return false;
    }
    // Two programs talking to one field book would each get half its bytes.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // A lock held elsewhere gives EWOULDBLOCK, shown as a port in use. The text is made before
        // the close, which could change errno.
        m_error = OpenFailureText(device, errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_begin = m_end = 0;
    if (!SetLine(baud)) {
        // Close can overwrite m_error with a failure of its own, so SetLine's text is kept aside
        // and put back.
        std::string error = m_error;
        Close();
        m_error = error;
        return false;
    }
    return true;
}

bool CSerialPort::SetLine(int baud) {
    speed_t speed = SpeedCode(baud);
    // B0 stands for an unsupported rate and must be refused here: given to termios as the output
    // speed, it would hang up the line.
    if (speed == B0) return Fail("不支持的速率" + std::to_string(baud), EINVAL);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) return Fail("读线路设置出错", errno);
    ::cfmakeraw(&tio);  // no translation of CR/LF, no signal or erase characters
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    // Without this a break on the line would arrive as a zero byte among the data.
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With VMIN 0 an empty non-blocking read would return 0, the same as a
    // hang-up; with VMIN 1 it reports EAGAIN.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return Fail("设置速率出错", errno);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) return Fail("设置线路参数出错", errno);
    ::tcflush(m_fd, TCIOFLUSH);
    return true;
}

// If a read brings 5 bytes, the first is returned at once, and m_begin 1 and m_end 5 leave four
// for the next calls. -1 means nothing has arrived yet, -2 a failure with its text in m_error.
int CSerialPort::ReadByte() {
    if (m_begin < m_end) return m_buffer[m_begin++];
    if (m_fd < 0) {
        m_error = "串行口" + m_device + "未打开";
        return -2;
    }
    for (;;) {
        ssize_t n = ::read(m_fd, m_buffer, sizeof m_buffer);
        if (n > 0) {
            m_begin = 1;
            m_end = static_cast<size_t>(n);
            return m_buffer[0];
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return -1;
        // End of input on a terminal means the line was hung up.
        Fail("读数据出错", n == 0 ? EIO : errno);
        return -2;
    }
}

WaitResult CSerialPort::WaitByte(const CStopSignal& stop, uint8_t& byte, void (*onIdle)(void*),
                                 void* idleContext, int idleMilliseconds) {
    bool idleReported = false;
    bool hungUp = false;
    for (;;) {
        // Asked first on every turn, so a stop wins even over bytes already buffered; a wake-up
        // through the stop descriptor also takes effect here.
        if (stop.IsStopped()) return WaitResult::Stopped;
        int value = ReadByte();
        if (value >= 0) {
            byte = static_cast<uint8_t>(value);
            return WaitResult::Byte;
        }
        if (value == -2) return WaitResult::Failed;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        // The idle report comes at most once per call; afterwards poll waits without limit. Poll
        // returns 0 only when a limit was given, so onIdle is not null where it is called.
        int timeout = (onIdle && !idleReported) ? idleMilliseconds : -1;
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return Fail("等待数据出错", errno), WaitResult::Failed;
        if (ready == 0) {
            idleReported = true;
            onIdle(idleContext);
            continue;
        }
        if (fds[0].revents & POLLNVAL) return Fail("等待数据出错", EBADF), WaitResult::Failed;
        // A hang-up or line error normally makes the next read fail; one that
        // leaves the read empty twice would wake this loop for ever.
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            if (hungUp && !(fds[0].revents & POLLIN))
                return Fail("连接已断开", EIO), WaitResult::Failed;
            hungUp = true;
        }
    }
}

bool CSerialPort::Write(const void* data, size_t count, const CStopSignal* stop) {
    if (m_fd < 0) {
        m_error = "串行口" + m_device + "未打开";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
        // One write may take only part: if 10 of 33 bytes go, the next turn offers the other 23.
        // Success means the system has accepted all bytes, not that they have left the line.
        ssize_t n = ::write(m_fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return Fail("写数据出错", errno);
        // The line's buffer is full: wait until it drains or the transfer stops.
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {stop ? stop->Fd() : -1, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return Fail("写数据出错", errno);
        // The signal is looked at only once the line has refused bytes. Without a stop signal the
        // descriptor is -1, which poll skips.
        if (stop && stop->IsStopped()) return Fail("写数据中断", ECANCELED);
        if (fds[0].revents & (POLLERR | POLLNVAL)) return Fail("写数据出错", EIO);
    }
    return true;
}

int CSerialPort::Release() noexcept {
    if (m_fd < 0) return 0;
    const int fd = m_fd;
    // Cleared before the close, so a second call finds nothing to do and cannot close a descriptor
    // number that has been reused.
    m_fd = -1;
    m_begin = m_end = 0;
    ::ioctl(fd, TIOCNXCL);
    // Exclusive mode belongs to the terminal, not to this descriptor, so it is given back first.
    // The close comes last because Close reads errno after it.
    return ::close(fd);
}

bool CSerialPort::Close() {
    if (Release() != 0) return Fail("关闭出错", errno);
    return true;
}

}  // namespace vemo::comm
