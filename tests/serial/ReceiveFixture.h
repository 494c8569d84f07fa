// Runs a receive session against a field book played by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "FieldBook.h"
#include "vemocomm/protocol/ReceiveSession.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

using namespace vemo::comm;

inline std::vector<uint8_t> KnownPointRecord(const std::string& name, double v1, double v2,
                                             double v3) {
    std::vector<uint8_t> r(32, 0);
    PutText(r, 0, name);
    PutDouble(r, 8, v1);
    PutDouble(r, 16, v2);
    PutDouble(r, 24, v3);
    return r;
}

inline std::vector<uint8_t> ObservationRecord(uint8_t code, const std::string& name, double v1,
                                              double v2, double v3) {
    std::vector<uint8_t> r(33, 0);
    r[0] = code;
    PutText(r, 1, name);
    PutDouble(r, 9, v1);
    PutDouble(r, 17, v2);
    PutDouble(r, 25, v3);
    return r;
}

class ReceiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(book.SlavePath())) << port.Error(); }

    // Runs the session on its own thread while the test plays the field book.
    TransferOutcome Run(CReceiveSession& session, const std::function<void()>& fieldBook) {
        auto result = std::async(std::launch::async, [&] { return session.ReceiveSelectedData(); });
        fieldBook();
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the transfer did not end";
            stop.Stop();
        }
        return result.get();
    }

    // The field book expects the command byte.
    void ExpectCommand(uint8_t command) { EXPECT_EQ(book.ReadByte(), command); }
    // Sends a record or line and expects its acknowledgement.
    void SendAcked(const std::vector<uint8_t>& bytes) {
        book.Write(bytes);
        EXPECT_EQ(book.ReadByte(), 0x0A);
    }
    void SendAcked(const std::string& text) {
        SendAcked(std::vector<uint8_t>(text.begin(), text.end()));
    }

    FieldBook book;
    CSerialPort port;
    CStopSignal stop;
    RecordingObserver observer;
    TempFolder dir;
    ProtocolTiming fast{0, 0};
};
