// What a transfer tells its window. A transfer may run on a worker thread:
// a window's observer hands each call over to its own thread.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace vemo::comm {

class ITransferObserver {
public:
    virtual ~ITransferObserver() = default;
    // The record or line received or sent last (UTF-8), replacing the one before.
    virtual void ShowLine(const std::string& text) = 0;
    // A kind's check box is to show unticked (the kind ended).
    virtual void KindUnticked(int kind) = 0;
    virtual void Message(const std::string& text, MsgIcon icon) = 0;
    // Nothing has come from the field book for a while.
    virtual void WaitingForFieldBook() = 0;
};

// The pauses the field book needs; benchmarks set them to 0.
struct ProtocolTiming {
    int ackDelayMs = 30;     // before each acknowledgement of a received record or line
    int kindPauseMs = 1000;  // after each kind (before its receiver in the stake-out dialog)
    int idleReportMs = 500;  // without a byte this long, the window hears it waits
};

enum class TransferOutcome {
    Completed,   // every ticked kind was dealt with, or the send ended normally
    Refused,     // the field book refused the send, or the file could not be used
    Cancelled,   // the window stopped the transfer
    PortFailed,  // the port failed; the message named the device
};

}  // namespace vemo::comm
