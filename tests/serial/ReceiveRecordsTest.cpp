/*
 * Tests the receive session with kinds made of fixed-length binary records: control points,
 * observations, detail points, point codes, stakeout points and piers. Each test ticks kinds and
 * gives them paths, then Run starts the session on a second thread while the test plays the field
 * book. The order of the exchange is fixed: the session sends a command byte, the field book sends
 * records one at a time, then an end record and a four-byte sum of the bytes it sent. A stop
 * record in place of the end record gives the kind up, and no sum follows. Afterwards the files on
 * disk and the observer's notes are compared.
 */
#include "ReceiveFixture.h"

namespace {

// Third value that marks the end record of known points and observations. The stakeout kind uses
// the same number in its ninth value to mean stop without a checksum, so an end value has a
// meaning only together with its kind.
const double kEnd7 = -9999999.0;

TEST_F(ReceiveTest, KnownPointWorkedExampleIsAcknowledgedAfterThePauseAndKept) {
    // The first timing number is the pause in milliseconds before an acknowledgement. The delay is
    // measured from the field book's last write, so 30 is a lower limit for it.
    CReceiveSession session(ControlDataSetup(), port, stop, observer, {30, 0});
    // The extension given here does not matter: the kind replaces .dat with its own .SDX and names
    // its backup netSDX.BAK.
    session.SetFilePath(0, dir.Path("net.dat"));
    session.SetTicked(0, true);
    std::vector<double> ackDelays;
    auto outcome = Run(session, [&] {
        ExpectCommand(0x01);
        book.Write(KnownPointRecord("K1", 100.0, 200.0, 50.0));
        EXPECT_EQ(book.ReadByte(), 0x0A);
        ackDelays.push_back(book.SinceLastWriteMs());
        book.Write(KnownPointRecord("", 0, 0, kEnd7));
        // The end record is not acknowledged: the checksum comes next.
        EXPECT_EQ(book.ReadByte(100), -1);
        // The checksum is the plain sum of all bytes sent, low byte first. The K1 record adds up
        // to 583 and the end record to 741, together 1324 or 0x052C, so the end record counts
        // although it is not stored.
        book.Write(std::vector<uint8_t>{0x2C, 0x05, 0x00, 0x00});
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    ASSERT_EQ(ackDelays.size(), 1u);
    EXPECT_GE(ackDelays[0], 30.0);
    EXPECT_EQ(ReadFileBytes(dir.Path("net.SDX")), "      K1,   100.0000,   200.0000,    50.0000\n");
    EXPECT_EQ(ReadFileBytes(dir.Path("netSDX.BAK")),
              "      K1,   100.0000,   200.0000,    50.0000\n");
    // The displayed line differs from the stored one: it starts with a running number and has
    // three decimals where the file has four.
    EXPECT_EQ(observer.lines,
              std::vector<std::string>{
                  "      1             K1          100.000         200.000           50.000"});
    EXPECT_EQ(observer.unticked, std::vector<int>{0});
    EXPECT_FALSE(session.Ticked(0));
    EXPECT_EQ(observer.messages, std::vector<std::string>{"数据通讯完成"});
}

// The first sum is sent one too high, so the kind is reported and left out of its file, but it is
// still unticked and the session goes on. The second kind's sum covers its own five bytes, 76 + 49
// + 13 + 10 + 4 = 152, so a total carried over from the first kind would make it fail too.
TEST_F(ReceiveTest, BadChecksumLeavesDataFileUnchangedAndNextKindSumsFromZero) {
    const std::string before = "  OLD,     1.0000,     2.0000,     3.0000\n";
    WriteFileBytes(dir.Path("a.SDX"), before);
    CReceiveSession session(ControlDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("a.SDX"));
    // Both kinds can be given the same path without a clash, because kind 2 turns it into a.IN2.
    session.SetFilePath(2, dir.Path("a.SDX"));
    session.SetTicked(0, true);
    session.SetTicked(2, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x01);
        auto record = KnownPointRecord("P", 1, 2, 3);
        SendAcked(record);
        auto end = KnownPointRecord("", 0, 0, kEnd7);
        book.Write(end);
        book.Write(LittleEndian32(ReceiveSum(Concat({record, end})) + 1));
        // The text kind after it: its own sum, from zero.
        ExpectCommand(0x03);
        SendAcked("L1\r\n");
        book.Write(std::vector<uint8_t>{0x04});
        book.Write(LittleEndian32(ReceiveSum({'L', '1', '\r', '\n', 0x04})));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("a.SDX")), before);
    EXPECT_EQ(ReadFileBytes(dir.Path("a.IN2")), "L1\r\n");
    EXPECT_EQ(observer.messages, (std::vector<std::string>{"数据校验和错", "数据通讯完成"}));
    EXPECT_FALSE(session.Ticked(0));
    EXPECT_FALSE(session.Ticked(2));
}

TEST_F(ReceiveTest, ObservationsFilterCodesAndSkipHeaderRecordsOfNonEmptyFile) {
    // Into an existing .PG0 that holds data: the first 14 records are its
    // header and are not written again. A code 'X' record is passed over
    // without acknowledgement.
    WriteFileBytes(dir.Path("b.PG0"), "header\n");
    CReceiveSession session(ControlDataSetup(), port, stop, observer, fast);
    session.SetFilePath(1, dir.Path("b.xyz"));
    session.SetTicked(1, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x02);
        std::vector<uint8_t> all;
        // Records 1 to 14 fall under the header rule, so 15 and 16 are the first to reach the
        // file. Record 16 has code 0, which is accepted and stored as '-'.
        for (int i = 1; i <= 16; ++i) {
            auto r = ObservationRecord(i == 16 ? 0 : '@', "A" + std::to_string(i), i, 2, 3);
            SendAcked(r);
            all = Concat({all, r});
        }
        auto skipped = ObservationRecord('X', "Q", 1, 1, 1);
        book.Write(skipped);
        EXPECT_EQ(book.ReadByte(100), -1);
        // The end is recognised by the third value before the code is filtered: this record has
        // the refused code 'X' and still ends the kind.
        auto end = ObservationRecord('X', "", 0, 0, kEnd7);
        book.Write(end);
        // The sum covers the bytes on the line, not the records kept, so the passed-over record
        // and the end record both belong in it.
        book.Write(LittleEndian32(ReceiveSum(Concat({all, skipped, end}))));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("b.PG0")),
              "header\n"
              "@,     A15,    15.00000,     2.00000,     3.00000\n"
              "-,     A16,    16.00000,     2.00000,     3.00000\n");
    // The 14 header records are shown even though they are not written, while the 'X' record is
    // not shown; that gives 16 lines and not 17 or 2.
    EXPECT_EQ(observer.lines.size(), 16u);
}

TEST_F(ReceiveTest, EmptyExistingObservationFileGetsTheHeaderRecords) {
    // A file left empty by a failed first receive is no header-holding file.
    WriteFileBytes(dir.Path("c.PG0"), "");
    CReceiveSession session(ControlDataSetup(), port, stop, observer, fast);
    session.SetFilePath(1, dir.Path("c"));
    session.SetTicked(1, true);
    // One record is enough here: if the header rule were applied, it would be among the first 14
    // and the file would stay empty.
    Run(session, [&] {
        ExpectCommand(0x02);
        auto r = ObservationRecord('@', "A1", 1.0, 2.0, 3.0);
        SendAcked(r);
        auto end = ObservationRecord(0, "", 0, 0, kEnd7);
        book.Write(end);
        book.Write(LittleEndian32(ReceiveSum(Concat({r, end}))));
    });
    EXPECT_EQ(ReadFileBytes(dir.Path("c.PG0")),
              "@,      A1,     1.00000,     2.00000,     3.00000\n");
}

TEST_F(ReceiveTest, LevellingObservationsEndInCrLfAndHugeValuesBecomeZero) {
    CReceiveSession session(LevelDataSetup(), port, stop, observer, fast);
    // Kinds 0 and 3 share the path and the record layout. Kind 3 adds "one" to the stem, so the
    // results land in lev.SZ0 and levone.SZ0 and do not overwrite each other.
    for (int k : {0, 3}) {
        session.SetFilePath(k, dir.Path("lev.dat"));
        session.SetTicked(k, true);
    }
    auto outcome = Run(session, [&] {
        for (uint8_t command : {0x07, 0x34}) {
            ExpectCommand(command);
            auto r1 = ObservationRecord('#', "B1", 1.5, 2.0, 2e10);
            // The 2e10 above is stored as zero, while this -1e10 is kept. Written out it takes 18
            // characters in a column of 12, so the column width is a minimum and a long number is
            // not cut.
            auto r2 = ObservationRecord('0', "B2", 1.0, 2.0, -1e10);
            SendAcked(r1);
            SendAcked(r2);
            auto end = ObservationRecord(0, "", 0, 0, kEnd7);
            book.Write(end);
            book.Write(LittleEndian32(ReceiveSum(Concat({r1, r2, end}))));
        }
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    const std::string expected =
        "#,      B1,     1.50000,     2.00000,     0.00000\r\n"
        "0,      B2,     1.00000,     2.00000,-10000000000.00000\r\n";
    EXPECT_EQ(ReadFileBytes(dir.Path("lev.SZ0")), expected);
    EXPECT_EQ(ReadFileBytes(dir.Path("levone.SZ0")), expected);
    // The backup of this kind ends in lower-case .bak, unlike netSDX.BAK, which matters on a
    // case-sensitive file system.
    EXPECT_TRUE(std::filesystem::exists(dir.Path("levone.bak")));
}

// Builds a 22-byte detail record: a two-byte number at 0, doubles at 2 and 10 and a float at 18.
// The fields follow each other without the padding a C++ struct would normally have, so they are
// placed by offset.
std::vector<uint8_t> DetailRecord(int16_t number, double v1, double v2, float v3) {
    std::vector<uint8_t> r(22, 0);
    r[0] = uint8_t(number);
    r[1] = uint8_t(uint16_t(number) >> 8);
    PutDouble(r, 2, v1);
    PutDouble(r, 10, v2);
    // The float's bits are taken unchanged and sent low byte first: 3.0f is 0x40400000 and goes
    // out as 00 00 40 40.
    uint32_t bits = std::bit_cast<uint32_t>(v3);
    for (int i = 0; i < 4; ++i) r[18 + i] = uint8_t(bits >> (8 * i));
    return r;
}

// Has the length of a detail record, but here the number marks the end: -9999 is followed by a
// checksum, -8888 is not. In two's complement -8888 is 0xDD48, sent as 48 DD.
std::vector<uint8_t> PointCodeRecord(int16_t number, const std::string& code) {
    std::vector<uint8_t> r(22, 0);
    r[0] = uint8_t(number);
    r[1] = uint8_t(uint16_t(number) >> 8);
    PutText(r, 2, code);
    return r;
}

// One kind ends normally and the next is stopped. The TREE record was acknowledged and shown
// before the stop, yet it is dropped, and the stopped kind is unticked just like the completed
// one.
TEST_F(ReceiveTest, DetailPointsInCrLfAndPointCodeStopAddsNothing) {
    WriteFileBytes(dir.Path("d.COD"), "kept\n");
    CReceiveSession session(DetailDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("d.XYZ"));
    session.SetFilePath(2, dir.Path("d.COD"));
    session.SetTicked(0, true);
    session.SetTicked(2, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x0A);
        auto r = DetailRecord(12, 1.5, 2.25, 3.0f);
        SendAcked(r);
        auto end = DetailRecord(0, 0, 0, -99999.0f);
        book.Write(end);
        book.Write(LittleEndian32(ReceiveSum(Concat({r, end}))));
        ExpectCommand(0x0C);
        SendAcked(PointCodeRecord(7, "TREE"));
        book.Write(PointCodeRecord(-8888, ""));  // stop: no checksum follows
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("d.XYZ")), "   12,     1.5000,    2.2500,    3.0000\r\n");
    EXPECT_EQ(ReadFileBytes(dir.Path("d.COD")), "kept\n");
    EXPECT_EQ(observer.unticked, (std::vector<int>{0, 2}));
    // The point-code line numbering went on after the detail kind's reset.
    EXPECT_EQ(observer.lines.back(), "      1        7                    TREE");
}

// The reproducer's record of bytes 0xFF (NaN doubles) between two good ones:
// acknowledged so the field book goes on, shown as refused, never stored; the
// kind is not added to its data file even with a good checksum, and the
// message names the bad record and both files. The next kind is received.
TEST_F(ReceiveTest, ARecordOfNonFiniteValuesKeepsItsKindOutOfTheDataFile) {
    WriteFileBytes(dir.Path("e.XYZ"), "kept\r\n");
    CReceiveSession session(DetailDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("e.XYZ"));
    session.SetFilePath(2, dir.Path("e.COD"));
    session.SetTicked(0, true);
    session.SetTicked(2, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x0A);
        auto first = DetailRecord(1, 1.5, 2.25, 3.0f);
        // With all bits set the number reads as -1 and the three values as NaN. NaN compares
        // unequal to every number, so the record cannot pass for the end record.
        const std::vector<uint8_t> bad(22, 0xFF);
        auto third = DetailRecord(3, 4.0, 5.0, 6.0f);
        SendAcked(first);
        SendAcked(bad);
        SendAcked(third);
        auto end = DetailRecord(0, 0, 0, -99999.0f);
        book.Write(end);
        // The refused record still counts in the sum, with 22 * 255 = 5610. The checksum is
        // therefore good, and the bad values alone keep the kind out of its file.
        book.Write(LittleEndian32(ReceiveSum(Concat({first, bad, third, end}))));
        ExpectCommand(0x0C);
        auto code = PointCodeRecord(7, "TREE");
        SendAcked(code);
        auto codeEnd = PointCodeRecord(-9999, "");
        book.Write(codeEnd);
        book.Write(LittleEndian32(ReceiveSum(Concat({code, codeEnd}))));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("e.XYZ")), "kept\r\n");
    // The backup goes on after the refused record: the third record is there, and only the second
    // is absent.
    EXPECT_EQ(ReadFileBytes(dir.Path("eXYZ.BAK")),
              "    1,     1.5000,    2.2500,    3.0000\r\n"
              "    3,     4.0000,    5.0000,    6.0000\r\n");
    EXPECT_EQ(ReadFileBytes(dir.Path("e.COD")), "    7, " + std::string(16, ' ') + "TREE\n");
    ASSERT_EQ(observer.messages.size(), 2u);
    EXPECT_EQ(observer.messages[0],
              "收到的第2条记录的数值无效(不是有限数)，这次接收的数据未加入数据文件" +
                  dir.Path("e.XYZ") + "；其余记录留在备份文件" + dir.Path("eXYZ.BAK") + "中。");
    EXPECT_EQ(observer.messages[1], "数据通讯完成");
    EXPECT_EQ(observer.lines[1], "第2条记录的数值无效(不是有限数)，不保存");
    // A NaN put through the usual number formatting would show up as "nan", so this proves that
    // the refused values were not displayed.
    for (const std::string& line : observer.lines) EXPECT_EQ(line.find("nan"), std::string::npos);
    EXPECT_EQ(observer.unticked, (std::vector<int>{0, 2}));
}

// Builds a 93-byte stakeout record: a name at 0, a second text at 8 and nine doubles from 21 on.
// The ninth lies at 21 + 8 * 8 = 85 and carries the end or stop value.
std::vector<uint8_t> StakeoutRecord(const std::string& name, double v1, double v9) {
    std::vector<uint8_t> r(93, 0);
    PutText(r, 0, name);
    PutText(r, 8, "T");
    PutDouble(r, 21, v1);
    PutDouble(r, 85, v9);
    return r;
}

TEST_F(ReceiveTest, StakeoutStopRecordEndsPointsAndReportIsStillRequested) {
    CReceiveSession session(StakeoutDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("s.SDX"));
    session.SetFilePath(1, dir.Path("s.TAB"));
    session.SetTicked(0, true);
    session.SetTicked(1, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x0D);
        SendAcked(StakeoutRecord("S1", 5.0, 0.0));
        book.Write(StakeoutRecord("", 0, -9999999.0));
        // This command has to come straight after the stop record. A session that still waited for
        // four checksum bytes would not get as far as asking for the report.
        ExpectCommand(0x32);
        SendAcked("R\n");
        book.Write(std::vector<uint8_t>{0x04});
        // The file gets CR LF, but the sum is taken over the bytes as sent: 82 + 10 + 4 = 96.
        book.Write(LittleEndian32(ReceiveSum({'R', '\n', 0x04})));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_EQ(ReadFileBytes(dir.Path("s.SDX")), "");
    EXPECT_EQ(ReadFileBytes(dir.Path("s.TAB")), "R\r\n");
}

// The end value has one more 9 than the stop value: -99999999 asks for the checksum and keeps the
// points, -9999999 discards them.
TEST_F(ReceiveTest, StakeoutEndRecordIsNotStoredAndChecksumFollows) {
    CReceiveSession session(StakeoutDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("t.SDX"));
    session.SetTicked(0, true);
    Run(session, [&] {
        ExpectCommand(0x0D);
        auto r = StakeoutRecord("S1", 5.0, 0.0);
        SendAcked(r);
        auto end = StakeoutRecord("", 0, -99999999.0);
        book.Write(end);
        book.Write(LittleEndian32(ReceiveSum(Concat({r, end}))));
    });
    EXPECT_EQ(ReadFileBytes(dir.Path("t.SDX")),
              "      S1,            T,    5.0000,    0.0000,    0.0000,    0.0000,    0.0000,"
              "    0.0000,    0.0000,    0.0000,    0.0000\n");
}

// Builds a 79-byte pier record: a number at 0, a text at 2 and eight doubles from 15 on, the last
// at 71 with the end or stop value. Only the low byte of the number is set, so it must lie between
// 0 and 255.
std::vector<uint8_t> PierRecord(int16_t number, double v1, double v8) {
    std::vector<uint8_t> r(79, 0);
    r[0] = uint8_t(number);
    PutText(r, 2, "PIER");
    PutDouble(r, 15, v1);
    PutDouble(r, 71, v8);
    return r;
}

TEST_F(ReceiveTest, PierRecordsWithControlBytesAreStoredRawAndUnchanged) {
    // Bytes a cooked line would eat or translate: ETX, LF, CR, XON, XOFF, SUB.
    std::vector<uint8_t> first = PierRecord(1, 1.0, 0.0);
    const uint8_t tricky[] = {0x03, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x7F, 0xFF};
    // Offset 31 is the third double and 39 the fourth, and the eight bytes fill one exactly. Read
    // low byte first, the value starts with 0xFF7F, whose exponent 0x7F7 is below the 0x7FF of NaN
    // and infinity, so it is still a finite number.
    std::memcpy(first.data() + 31, tricky, sizeof tricky);
    std::vector<uint8_t> second = PierRecord(2, 2.0, 0.0);
    std::memcpy(second.data() + 39, tricky, sizeof tricky);
    CReceiveSession session(PierDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("p.DXY"));
    session.SetTicked(0, true);
    auto outcome = Run(session, [&] {
        ExpectCommand(0x0E);
        SendAcked(first);
        SendAcked(second);
        auto end = PierRecord(0, 0, -999999.0);
        book.Write(end);
        book.Write(LittleEndian32(ReceiveSum(Concat({first, second, end}))));
    });
    EXPECT_EQ(outcome, TransferOutcome::Completed);
    auto stored = ReadFileBytes(dir.Path("p.DXY"));
    auto expected = Concat({first, second});
    // The file holds the 2 * 79 = 158 bytes exactly as sent, with no line ends and without the end
    // record.
    EXPECT_EQ(stored, std::string(expected.begin(), expected.end()));
}

// The stop value -888888 differs from the end value -999999 in that no checksum follows and the
// acknowledged record is dropped. The kind is unticked all the same.
TEST_F(ReceiveTest, PierStopRecordAddsNothing) {
    CReceiveSession session(PierDataSetup(), port, stop, observer, fast);
    session.SetFilePath(0, dir.Path("q.DXY"));
    session.SetTicked(0, true);
    Run(session, [&] {
        ExpectCommand(0x0E);
        SendAcked(PierRecord(1, 1.0, 0.0));
        book.Write(PierRecord(0, 0, -888888.0));
    });
    EXPECT_EQ(ReadFileBytes(dir.Path("q.DXY")), "");
    EXPECT_EQ(observer.unticked, std::vector<int>{0});
}

}  // namespace
