/*
 * Runs CSendSession::Send on a second thread against a scripted field book and checks the bytes on
 * the line, the outcome and the messages the observer collects. A send that completes follows a
 * fixed order: a kind byte, the book's reply, records or text bytes answered one at a time with
 * 0x0A, then an end mark and a four-byte sum. Each script has to read and answer in that order, or
 * one side is left waiting for the other. Port, stop signal and observer belong to the fixture, so
 * several sends within one test share them.
 */
#include <gtest/gtest.h>

#include <future>

#include "FieldBook.h"
#include "vemocomm/protocol/SendRecords.h"
#include "vemocomm/protocol/SendSession.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

using namespace vemo::comm;

namespace {

class SendTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(book.SlavePath())) << port.Error(); }

    // Send blocks until the exchange is over, so it gets its own thread while the script plays the
    // field book on the calling one. The session is declared before the future and therefore
    // outlives the thread that uses it.
    TransferOutcome Run(int kind, const std::string& path, const std::function<void()>& fieldBook,
                        const std::string& shortName = "") {
        CSendSession session(port, stop, observer);
        auto result =
            std::async(std::launch::async, [&] { return session.Send(kind, path, shortName); });
        fieldBook();
        // A send that has not ended after five seconds counts as a failure and is then stopped,
        // since get() would otherwise block for as long as the send does.
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the send did not end";
            stop.Stop();
        }
        return result.get();
    }
    // Takes one record of the given size and answers it.
    std::vector<uint8_t> TakeRecord(size_t size) {
        auto bytes = book.Read(size);
        // EXPECT does not leave the function, so the reply below still goes out after a short read
        // and the send is not held up for want of it.
        EXPECT_EQ(bytes.size(), size);
        book.Write(std::vector<uint8_t>{0x0A});
        return bytes;
    }

    // Declared before the port, so that the port is destroyed first and the terminal it has open
    // is still there at that moment.
    FieldBook book;
    CSerialPort port;
    CStopSignal stop;
    RecordingObserver observer;
    TempFolder dir;
};

TEST_F(SendTest, KnownPointWorkedExample) {
    WriteFileBytes(dir.Path("k.SDX"), "K1,100.0,200.0,50.0\r\n\r\n");
    auto outcome = Run(23, dir.Path("k.SDX"), [&] {
        EXPECT_EQ(book.ReadByte(), 23);
        book.Write(std::vector<uint8_t>{0});
        auto record = TakeRecord(32);
        EXPECT_EQ(FieldText(record.data(), 8), "K1");
        EXPECT_EQ(LeDouble(record.data() + 8), 100.0);
        EXPECT_EQ(LeDouble(record.data() + 24), 50.0);
        // 0xFF 0xFF ends the records and a sum follows, low byte first. The bytes of K1 add up to
        // 124 and those of 100.0, 200.0 and 50.0 to 153, 169 and 137; with zero padding the record
        // makes 583. The two end bytes add 510, which gives 1093 = 0x0445. The kind byte is not
        // counted.
        EXPECT_EQ(book.Read(6), (std::vector<uint8_t>{0xFF, 0xFF, 0x45, 0x04, 0x00, 0x00}));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"数据发送完毕"});
    EXPECT_EQ(observer.lines, std::vector<std::string>{"K1,100.0,200.0,50.0"});
}

TEST_F(SendTest, SurveyDataDropsHeaderLinesForKind24Only) {
    std::string file;
    // Fourteen '@' lines precede a single '-' line. From this same file kind 24 must send one
    // record and kind 25 all 15.
    for (int i = 1; i <= 14; ++i) file += "@,      H" + std::to_string(i) + ", 1.0, 2.0, 3.0\n";
    file += "-,      A1,     1.0,     2.0,    -1.0\n";
    WriteFileBytes(dir.Path("o.PG0"), file);
    auto outcome = Run(24, dir.Path("o.PG0"), [&] {
        EXPECT_EQ(book.ReadByte(), 24);
        book.Write(std::vector<uint8_t>{0});
        // One byte longer than a record of kind 23: the line's leading mark takes byte 0 and moves
        // the eight-byte name to offset 1.
        auto record = TakeRecord(33);
        EXPECT_EQ(record[0], 0);  // '-' goes as the zero byte
        EXPECT_EQ(FieldText(record.data() + 1, 8), "A1");
        uint32_t t = 0;
        for (uint8_t b : record) t = AddSent(t, b);
        EXPECT_EQ(book.Read(6), Concat({{0xFF, 0xFF}, SendTrailer(t, 510)}));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);

    int records = 0;
    outcome = Run(25, dir.Path("o.PG0"), [&] {
        EXPECT_EQ(book.ReadByte(), 25);
        book.Write(std::vector<uint8_t>{0});
        for (int i = 0; i < 15; ++i, ++records) TakeRecord(33);
        EXPECT_EQ(book.Read(6).size(), 6u);
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(records, 15);
}

TEST_F(SendTest, RefusalRepliesStopTheSendWithTheirMessages) {
    WriteFileBytes(dir.Path("r.PG0"), "@ A1 1 2 3\n");
    const std::pair<uint8_t, const char*> refusals[] = {
        {3, "手簿未清零"}, {4, "手簿二三维数据"}, {5, "手簿有水准数据"}};
    for (auto [reply, message] : refusals) {
        // The observer keeps the messages of earlier sends, and the comparison below is with the
        // whole list, so each round has to start from an empty one.
        observer.messages.clear();
        auto outcome = Run(25, dir.Path("r.PG0"), [&, reply = reply] {
            EXPECT_EQ(book.ReadByte(), 25);
            book.Write(std::vector<uint8_t>{reply});
            EXPECT_EQ(book.ReadByte(100), -1);  // nothing more is sent
        });
        EXPECT_EQ(outcome, TransferOutcome::Refused);
        EXPECT_EQ(observer.messages, std::vector<std::string>{message});
    }
    observer.messages.clear();
    WriteFileBytes(dir.Path("r.IN2"), "x\n");
    // The text depends on the kind as well as on the reply: 3 means one message for kind 25 and
    // another for kind 26.
    auto outcome = Run(26, dir.Path("r.IN2"), [&] {
        EXPECT_EQ(book.ReadByte(), 26);
        book.Write(std::vector<uint8_t>{3});
    });
    EXPECT_EQ(outcome, TransferOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"请清手簿中间结果文件"});
}

TEST_F(SendTest, ShortLinesAreReportedNotSentAndBlankLinesSkipped) {
    WriteFileBytes(dir.Path("s.SDX"), "K1,1,2,3\n\n  \nK2,5,6\n,7,8,9\n");
    std::vector<std::vector<uint8_t>> records;
    auto outcome = Run(23, dir.Path("s.SDX"), [&] {
        EXPECT_EQ(book.ReadByte(), 23);
        book.Write(std::vector<uint8_t>{0});
        records.push_back(TakeRecord(32));
        records.push_back(TakeRecord(32));
        EXPECT_EQ(book.Read(6).size(), 6u);
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    ASSERT_EQ(records.size(), 2u);
    // The record after the short line carries nothing of the one before.
    EXPECT_EQ(FieldText(records[1].data(), 8), "");
    EXPECT_EQ(LeDouble(records[1].data() + 8), 7.0);
    EXPECT_TRUE(observer.HasMessage("第4行数据不全"));
}

TEST_F(SendTest, EmptyTextFileSendsKindEotAndFour) {
    WriteFileBytes(dir.Path("e.IN1"), "");
    auto outcome = Run(27, dir.Path("e.IN1"), [&] {
        EXPECT_EQ(book.ReadByte(), 27);
        book.Write(std::vector<uint8_t>{0});
        // Text kinds end with the single byte 0x04 instead of 0xFF 0xFF. With no content before it
        // the sum is that byte alone, 4.
        EXPECT_EQ(book.Read(5), (std::vector<uint8_t>{0x04, 0x04, 0x00, 0x00, 0x00}));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
}

TEST_F(SendTest, TextFileGoesByteByByteWithItsNameInGb18030) {
    // 0xC8 followed by a line feed is not valid text in UTF-8, so the bytes arrive intact only if
    // the content is sent without conversion. The name, in contrast, is converted: 方案 becomes B7
    // BD B0 B8.
    const std::string content = "A\xC8\n";
    WriteFileBytes(dir.Path("plan.txt"), content);
    auto outcome = Run(
        29, dir.Path("plan.txt"),
        [&] {
            EXPECT_EQ(book.ReadByte(), 29);
            book.Write(std::vector<uint8_t>{'x', 0x0A});  // other bytes are passed over
            EXPECT_EQ(book.Read(9),
                      (std::vector<uint8_t>{0xB7, 0xBD, 0xB0, 0xB8, '.', 't', 'x', 't', 0x0A}));
            book.Write(std::vector<uint8_t>{0});
            std::vector<uint8_t> got;
            for (size_t i = 0; i < content.size(); ++i) got.push_back(TakeRecord(1)[0]);
            EXPECT_EQ(std::string(got.begin(), got.end()), content);
            uint32_t t = 0;
            // The cast keeps 0xC8 at 200 where char is signed; without it the value would be -56.
            for (char c : content) t = AddSent(t, uint8_t(c));
            EXPECT_EQ(book.Read(5), Concat({{0x04}, SendTrailer(t, 4)}));
        },
        "方案.txt");
    EXPECT_EQ(outcome, TransferOutcome::Completed);
}

TEST_F(SendTest, NameThatCannotBeConvertedIsReportedBeforeAnythingIsSent) {
    WriteFileBytes(dir.Path("n.txt"), "x");
    // The byte 0xFF never occurs in UTF-8. The script expects silence, so not even the kind byte
    // may go out before the name has been converted.
    auto outcome = Run(
        29, dir.Path("n.txt"), [&] { EXPECT_EQ(book.ReadByte(100), -1); }, "bad\xFF.txt");
    EXPECT_EQ(outcome, TransferOutcome::Refused);
    EXPECT_TRUE(observer.HasMessage("GB18030"));
}

TEST_F(SendTest, EmptyPathAndMissingFileAreReported) {
    EXPECT_EQ(Run(28, "", [] {}), TransferOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string>{"发送数据为空，请选择一个放样文件"});
    EXPECT_EQ(Run(28, dir.Path("gone.SDX"), [&] { EXPECT_EQ(book.ReadByte(100), -1); }),
              TransferOutcome::Refused);
    EXPECT_TRUE(observer.HasMessage("gone.SDX"));
}

// A file with a line no data file holds (a NUL byte, or longer than any) is
// refused with that line's number before anything is sent, whatever kind.
TEST_F(SendTest, ABadLineIsReportedByNumberBeforeAnythingIsSent) {
    using namespace std::string_literals;
    struct Case {
        int kind;
        // The first literal is split after \0 because a digit right behind it would be read as
        // part of the octal escape and vanish from the text. The s suffix keeps the bytes that
        // follow the NUL, which a plain C string would cut off.
        std::string bytes;
    } cases[] = {
        {23,
         "K1,100.0,200.0,50.0\r\nK2,10\0"s
         "0.0,200.0,50.0\r\n"},
        {29, "text\n" + std::string(8193, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        observer.messages.clear();
        const std::string path = dir.Path("bad.SDX");
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(Run(c.kind, path, [&] { EXPECT_EQ(book.ReadByte(100), -1); }),
                  TransferOutcome::Refused);
        EXPECT_EQ(observer.messages,
                  std::vector<std::string>{"文件" + path + "第2行数据格式错，文件未发送"});
    }
}

TEST_F(SendTest, StopWhileWaitingForTheFieldBookEndsWithoutTrailer) {
    WriteFileBytes(dir.Path("c.SDX"), "K1 1 2 3\n");
    // Run is not used here, because the stop has to come while the send is still waiting for its
    // reply.
    CSendSession session(port, stop, observer);
    auto result =
        std::async(std::launch::async, [&] { return session.Send(23, dir.Path("c.SDX"), ""); });
    EXPECT_EQ(book.ReadByte(), 23);
    // Gives the sending thread time to get from the kind byte into its wait for the reply, so that
    // the stop meets it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.Stop();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(result.get(), TransferOutcome::Cancelled);
    EXPECT_TRUE(observer.messages.empty());
    EXPECT_EQ(book.ReadByte(100), -1);
}

}  // namespace
