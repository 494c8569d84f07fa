/*
 * Tests the receive session with text kinds and with transfers that end early or skip a kind. For
 * text, the session sends a command byte, the field book sends lines that are acknowledged at
 * their line feed, then an EOT byte and a four-byte sum that includes the EOT. Tests that must act
 * while the session is still running start it with std::async themselves, because Run returns only
 * once the session has ended. The fixture comes from the shared header because GoogleTest wants
 * one fixture class for all tests of a suite.
 */
#include <fcntl.h>
#include <time.h>

#include "ReceiveFixture.h"

namespace {

// Gives the bytes of a text for raw writes and sums. A literal passed here ends at its first zero
// byte, so binary data containing zeros has to be written as a byte vector.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST_F(ReceiveTest, TextWorkedExampleStoresCrLf) {
    CReceiveSession session(ControlDataSetup(), port, stop, observer, fast);
    session.SetFilePath(3, dir.Path("r.OU2"));
    session.SetTicked(3, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x04);
        SendAcked("AB\n");
        // EOT and its checksum in one write: 65 + 66 + 10 + 4 = 145, which is 0x91. The CR that
        // the receiver adds in the file is not part of the sum.
        book.Write(std::vector<uint8_t>{0x04, 0x91, 0x00, 0x00, 0x00});
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("r.OU2")), "AB\r\n");
    EXPECT_EQ(observer.lines, std::vector<std::string>{"AB"});
}

TEST_F(ReceiveTest, TextKeepsCrLfAndBareCrAndEndsAtEot) {
    // CR LF stays one CR LF, a bare CR does not end a line.
    CReceiveSession session(RoadDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("road.PM0"));
    session.SetTicked(0, true);
    std::vector<uint8_t> sent;
    auto outcome = Run(session, [&] {
        ExpectCommand(0x11);
        // The second line holds a bare CR, and SendAcked expects its single acknowledgement after
        // the whole line.
        for (std::string line : {"A1\r\n", "B\rC\n"}) {
            SendAcked(line);
            sent = Concat({sent, Bytes(line)});
        }
        book.Write(Bytes("tail"));  // no line feed before the end
        book.Write(std::vector<uint8_t>{0x04});
        // The unfinished tail gets no acknowledgement, but it counts in the sum and is stored as
        // it came, without a line end added.
        book.Write(LittleEndian32(ReceiveSum(Concat({sent, Bytes("tail"), {0x04}}))));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("road.PM0")), "A1\r\nB\rC\r\ntail");
}

// In this setup ETX is followed by a checksum, which must be read even though the text is dropped;
// otherwise its four bytes would be taken for the next kind's data. The sum is right, 88 + 10 + 3
// = 101, so no checksum message appears.
TEST_F(ReceiveTest, EtxAfterTextWithGoodChecksumClosesTheKindAndAddsNothing) {
    WriteFileBytes(dir.Path("e.LIN"), "old\r\n");
    CReceiveSession session(RoadDataSetup(), port, stop, observer, fast);
    session.SetFilePath(2, dir.Path("e.LIN"));
    session.SetFilePath(4, dir.Path("e.TAB"));
    session.SetTicked(2, true);
    session.SetTicked(4, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x13);
        SendAcked("X\n");
        book.Write(std::vector<uint8_t>{0x03});
        book.Write(LittleEndian32(ReceiveSum(Bytes("X\n\x03"))));
        ExpectCommand(0x33);
        // An empty text: EOT alone, followed by its own value 4 as the four-byte sum.
        book.Write(std::vector<uint8_t>{0x04, 0x04, 0, 0, 0});
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("e.LIN")), "old\r\n");
    EXPECT_FALSE(session.Ticked(2));
    EXPECT_EQ(observer.unticked, (std::vector<int>{2, 4}));
    EXPECT_EQ(observer.messages, std::vector<std::string>{"数据通讯完成"});
}

// Here ETX ends the kind at once, unlike in the road setup, and the next command must come without
// any checksum bytes. The second kind ends with EOT and a sum 7 too high, 153 for 146, so its text
// is dropped as well.
TEST_F(ReceiveTest, PierTextEtxStopsWithoutChecksumAndEotNeedsIt) {
    CReceiveSession session(PierDataSetup(), port, stop, observer, fast);
    session.SetFilePath(1, dir.Path("w.PNT"));
    session.SetFilePath(2, dir.Path("w.SET"));
    session.SetTicked(1, true);
    session.SetTicked(2, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x0F);
        SendAcked("P1\n");
        book.Write(std::vector<uint8_t>{0x03});  // ETX: no checksum follows
        ExpectCommand(0x10);
        SendAcked("S1\n");
        book.Write(std::vector<uint8_t>{0x04});
        book.Write(LittleEndian32(ReceiveSum(Bytes("S1\n\x04")) + 7));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("w.PNT")), "");
    EXPECT_EQ(ReadFileBytes(dir.Path("w.SET")), "");
    EXPECT_TRUE(observer.HasMessage("数据校验和错"));
}

// With nothing ticked the session still reports completion, and the line stays silent for the 50
// ms the field book listens.
TEST_F(ReceiveTest, NoTickedKindCompletesAtOnceAndSendsNothing) {
    CReceiveSession session(ControlDataSetup(), port, stop, observer, fast);
    auto outcome = Run(session, [&] { EXPECT_EQ(book.ReadByte(50), -1); });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"数据通讯完成"});
}

// Processor time used by the calling thread, in milliseconds. Time spent asleep or blocked does
// not count, so both readings must be taken on the thread that runs the session.
double ThreadCpuMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST_F(ReceiveTest, SilentFieldBookThenCancelReturnsPromptlyIdleAndAddsNothing) {
    WriteFileBytes(dir.Path("z.SDX"), "keep\n");
    CReceiveSession session(ControlDataSetup(), port, stop, observer, {30, 1000});
    session.SetFilePath(0, dir.Path("z.SDX"));
    session.SetFilePath(2, dir.Path("z.SDX"));
    session.SetTicked(0, true);
    session.SetTicked(2, true);
    double cpuMs = 0;
    // The task writes cpuMs through a reference, so it is read only after get() has returned.
    // cpuMs is declared before the future, whose destructor waits for the task, so it outlives the
    // task even if an assertion leaves the test early.
    auto result = std::async(std::launch::async, [&] {
        double start = ThreadCpuMs();
        auto outcome = session.ReceiveSelectedData();
        cpuMs = ThreadCpuMs() - start;
        return outcome;
    });
    ExpectCommand(0x01);
    SendAcked(KnownPointRecord("P", 1, 2, 3));
    // Then silence: the receiver waits without using the processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Taken before Stop, so that the measured time includes the whole way from the request to the
    // session's return.
    const auto stopAt = FieldBook::Clock::now();
    stop.Stop();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    const double returnMs =
        std::chrono::duration<double, std::milli>(FieldBook::Clock::now() - stopAt).count();
    EXPECT_EQ(result.get(), TransferOutcome::Cancelled);
    EXPECT_LT(returnMs, 200.0);
    EXPECT_LT(cpuMs, 100.0);
    EXPECT_GE(observer.waitingReports, 1);
    EXPECT_EQ(ReadFileBytes(dir.Path("z.SDX")), "keep\n");
    EXPECT_TRUE(observer.messages.empty()) << observer.messages.front();
    // The kinds after the cancelled one are abandoned: no second command.
    EXPECT_EQ(book.ReadByte(100), -1);
    // An abandoned kind keeps its tick, whereas a kind that was received or dropped loses it.
    EXPECT_TRUE(session.Ticked(2));
}

// The second timing number is the pause after a kind. Five seconds are set and the stop comes
// after about 100 ms, so returning within one second is possible only if the stop cuts the pause
// short. The first kind was complete, yet the outcome is Cancelled and no completion message
// appears.
TEST_F(ReceiveTest, StopDuringThePauseAfterAKindAbandonsTheRest) {
    CReceiveSession session(RoadDataSetup(), port, stop, observer, {0, 5000});
    session.SetFilePath(0, dir.Path("f.PM0"));
    session.SetFilePath(1, dir.Path("f.XY0"));
    session.SetTicked(0, true);
    session.SetTicked(1, true);
    auto result = std::async(std::launch::async, [&] { return session.ReceiveSelectedData(); });
    ExpectCommand(0x11);
    book.Write(std::vector<uint8_t>{0x04, 0x04, 0, 0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.Stop();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(result.get(), TransferOutcome::Cancelled);
    EXPECT_EQ(book.ReadByte(100), -1);
    EXPECT_TRUE(observer.messages.empty());
}

TEST_F(ReceiveTest, HungUpLineEndsTheTransferWithAMessageNamingTheDevice) {
    CReceiveSession session(RoadDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("h.PM0"));
    session.SetTicked(0, true);
    auto result = std::async(std::launch::async, [&] { return session.ReceiveSelectedData(); });
    ExpectCommand(0x11);
    // The line has no line feed, so it is still unfinished and unacknowledged when the connection
    // goes away, and nothing of it may reach the data file.
    book.Write(Bytes("half a li"));
    ::close(::dup2(::open("/dev/null", O_RDWR), book.MasterFd()));  // the field book goes away
    ASSERT_EQ(result.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(result.get(), TransferOutcome::PortFailed);
    EXPECT_TRUE(observer.HasMessage(book.SlavePath()));
    EXPECT_EQ(ReadFileBytes(dir.Path("h.PM0")), "");
}

// The file is opened before the command is sent, so a failure costs the field book nothing. The
// session reports the path, goes on with the next kind and still ends as Completed.
TEST_F(ReceiveTest, DataFileThatCannotBeOpenedIsReportedAndTheKindSkipped) {
    CReceiveSession session(RoadDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("missing-folder/g.PM0"));
    session.SetFilePath(1, dir.Path("g.XY0"));
    session.SetTicked(0, true);
    session.SetTicked(1, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x12);  // the first kind is never asked for
        book.Write(std::vector<uint8_t>{0x04, 0x04, 0, 0, 0});
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_TRUE(observer.HasMessage("missing-folder/g.PM0"));
    EXPECT_TRUE(observer.HasMessage("数据通讯完成"));
}

}  // namespace
