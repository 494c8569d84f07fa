#include "vemocomm/serial/StopSignal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace vemo::comm {

CStopSignal::CStopSignal() {
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
}

CStopSignal::~CStopSignal() {
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void CStopSignal::Stop() {
    if (m_stopped.exchange(true)) return;
    const char byte = 1;
    // A full pipe already wakes every waiter, so a failed write needs no retry.
    [[maybe_unused]] ssize_t n = ::write(m_pipe[1], &byte, 1);
}

void CStopSignal::Reset() {
    char buffer[16];
    while (::read(m_pipe[0], buffer, sizeof buffer) > 0) {
    }
    m_stopped.store(false);
}

bool CStopSignal::Pause(int milliseconds) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (IsStopped()) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;
        pollfd pfd{m_pipe[0], POLLIN, 0};
        // Rounded up so the pause is never shorter than asked.
        if (::poll(&pfd, 1, static_cast<int>(left) + 1) < 0 && errno != EINTR) return !IsStopped();
    }
}

}  // namespace vemo::comm
