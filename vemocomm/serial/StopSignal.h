// A flag that wakes a waiting transfer: the waits poll its pipe next to the
// port, so a stop requested from the window ends the wait at once instead of
// at the next byte.
#pragma once

#include <atomic>

namespace vemo::comm {

class CStopSignal {
public:
    CStopSignal();
    ~CStopSignal();
    CStopSignal(const CStopSignal&) = delete;
    CStopSignal& operator=(const CStopSignal&) = delete;

    // May be called from any thread, any number of times.
    void Stop();
    bool IsStopped() const { return m_stopped.load(); }
    // Clears the flag and drains the pipe, for the next transfer.
    void Reset();
    // Becomes readable once Stop was called.
    int Fd() const { return m_pipe[0]; }

    // Sleeps for the given milliseconds; returns false (early) when stopped.
    bool Pause(int milliseconds) const;

private:
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_stopped{false};
};

}  // namespace vemo::comm
