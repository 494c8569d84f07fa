/*
 * Checks the data formats and port settings of the serial transfer without running a transfer.
 * Text lines are split into fields, packed into fixed binary records and summed for a trailer; in
 * the other direction, record bytes are given a verdict and printed as file lines. The remaining
 * tests cover the stored port choice, the device and speed settings, and opening a port on a
 * pseudo-terminal. Records are built and read here at literal byte offsets, so a changed layout
 * has to be followed in these tests too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "FieldBook.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "vemocomm/protocol/ReceiveKinds.h"
#include "vemocomm/protocol/SendRecords.h"
#include "vemocomm/serial/PortChoice.h"
#include "vemocomm/serial/SerialPort.h"

using namespace vemo::comm;

namespace {

// Dots in folder names are left alone: /data.old/a.SDX loses only .SDX. Within the file name the
// first dot counts, not the last, so a.b.c becomes a.
TEST(BasePathTest, CutsAtTheFirstDotOfTheFileNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/net/a.b.c", "/net/a"},
        {"/data.old/a.SDX", "/data.old/a"},
        {"/home/u/.config/x.PG0", "/home/u/.config/x"},
        {"/net/plain", "/net/plain"},
        {"rel.dir/name", "rel.dir/name"},
    };
    for (auto [path, base] : cases) EXPECT_EQ(ReceiveBasePath(path), base) << path;
}

// The suffix has no dot of its own, so a base of /net/a gives /net/aone.SZ0. The kinds are looked
// up by index, which ties the test to their order in the setup.
TEST(BasePathTest, LevellingRawFileTakesTheNameDirectlyAfterTheBase) {
    const ReceiveKind& kind = LevelDataSetup().kinds[3];
    EXPECT_EQ(kind.dataSuffix, "one.SZ0");
    EXPECT_EQ(kind.backupSuffix, "one.bak");
    EXPECT_EQ(ControlDataSetup().kinds[1].backupSuffix, "PG0.BAK");
}

// In a line with commas, each field is trimmed of blanks and the carriage return, and an empty one
// keeps its place. Without commas, runs of blanks and tabs separate, so no field can be empty.
TEST(SendFieldsTest, CommasKeepEmptyFieldsBlanksDoNot) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitSendFields("K1,100.0,200.0,50.0"), (V{"K1", "100.0", "200.0", "50.0"}));
    EXPECT_EQ(SplitSendFields(" ,100, 200 ,50\r"), (V{"", "100", "200", "50"}));
    EXPECT_EQ(SplitSendFields("  K1   1\t2 3  "), (V{"K1", "1", "2", "3"}));
}

TEST(SendRecordTest, KnownPointLineBecomesItsRecord) {
    auto record = BuildSendRecord(SendRecordKind::KnownPoint, "K1,100.0,200.0,50.0");
    ASSERT_TRUE(record);
    // An 8-byte name and three doubles make 32 bytes. The size is asserted first because the reads
    // below go by offset and would run past a shorter record.
    ASSERT_EQ(record->size(), 32u);
    EXPECT_EQ(FieldText(record->data(), 8), "K1");
    EXPECT_EQ(LeDouble(record->data() + 8), 100.0);
    EXPECT_EQ(LeDouble(record->data() + 16), 200.0);
    EXPECT_EQ(LeDouble(record->data() + 24), 50.0);
}

// An observation record starts with one code byte, so the name sits at 1 and the values at 9, 17
// and 25. The code - is stored as 0, while @ is stored as itself.
TEST(SendRecordTest, ObservationCodesAndEmptyNameField) {
    auto dash = BuildSendRecord(SendRecordKind::Observation, "-,      A1,     1.0,  2.0,  3.0");
    ASSERT_TRUE(dash);
    EXPECT_EQ((*dash)[0], 0);
    EXPECT_EQ(FieldText(dash->data() + 1, 8), "A1");
    auto at = BuildSendRecord(SendRecordKind::Observation, "@ A1 1 2 -1");
    ASSERT_TRUE(at);
    EXPECT_EQ((*at)[0], '@');
    EXPECT_EQ(LeDouble(at->data() + 25), -1.0);
    // An empty name field does not shift the values into the name.
    auto noName = BuildSendRecord(SendRecordKind::Observation, "@,,1,2,3");
    ASSERT_TRUE(noName);
    EXPECT_EQ(FieldText(noName->data() + 1, 8), "");
    EXPECT_EQ(LeDouble(noName->data() + 9), 1.0);
}

TEST(SendRecordTest, ShortOrBadLinesGiveNoRecordAndLongNamesAreCut) {
    EXPECT_FALSE(BuildSendRecord(SendRecordKind::KnownPoint, "K1,100.0,200.0"));
    EXPECT_FALSE(BuildSendRecord(SendRecordKind::KnownPoint, "K1 1 x 3"));
    // Split at blanks this gives four fields, one too few: a second field belongs between the name
    // and the three values, and only commas can leave it empty, as in S1,,10,20,30 below.
    EXPECT_FALSE(BuildSendRecord(SendRecordKind::StakeoutPoint, "S1 1 2 3"));
    auto longName = BuildSendRecord(SendRecordKind::KnownPoint, "ABCDEFGHIJ 1 2 3");
    ASSERT_TRUE(longName);
    EXPECT_EQ(FieldText(longName->data(), 8), "ABCDEFGH");
    auto stake = BuildSendRecord(SendRecordKind::StakeoutPoint, "S1,,10,20,30");
    ASSERT_TRUE(stake);
    ASSERT_EQ(stake->size(), 93u);
    EXPECT_EQ(LeDouble(stake->data() + 37), 30.0);
    for (size_t i = 45; i < 93; ++i) EXPECT_EQ((*stake)[i], 0) << i;
}

TEST(SendSumTest, SignedBytesAndTrailers) {
    uint32_t t = 0;
    auto record = BuildSendRecord(SendRecordKind::Observation, "@ A1 1.0 2.0 -1.0");
    for (uint8_t b : *record) t = AddSent(t, b);
    // Bytes are added as signed values. The code and name give 64 + 65 + 49 = 178; the doubles
    // 1.0, 2.0 and -1.0 give 63 - 16, 64 and -65 - 16, which makes 208. Adding 510 gives 718, or
    // 0x02CE, stored low byte first.
    EXPECT_EQ(SendTrailer(t, 510), (std::vector<uint8_t>{0xCE, 0x02, 0x00, 0x00}));
    EXPECT_EQ(SendTrailer(100, 510), (std::vector<uint8_t>{0x62, 0x02, 0x00, 0x00}));
    // As a signed byte 0xC8 is -56, so 1000 becomes 944; below, 0 - 1 wraps and keeping 31 bits
    // leaves 0x7FFFFFFF.
    EXPECT_EQ(AddSent(1000, 0xC8), 944u);
    EXPECT_EQ(AddSent(0, 0xFF), 0x7FFFFFFFu);
    // The trailer's constant is added past 31 bits without overflow trouble.
    EXPECT_EQ(SendTrailer(0x7FFFFFFF, 510), (std::vector<uint8_t>{0xFD, 0x01, 0x00, 0x80}));
}

TEST(RecordLineTest, FileAndDisplayLinesOfTheWorkedExamples) {
    std::vector<uint8_t> obs(33, 0);
    obs[0] = '@';
    PutText(obs, 1, "A1");
    PutDouble(obs, 9, 1);
    PutDouble(obs, 17, 2);
    PutDouble(obs, 25, 3);
    // The name is right-aligned in 8 characters, the values in 12 with five decimals.
    EXPECT_EQ(RecordFileLine(RecordLayout::Observation, obs.data(), "\n", false),
              "@,      A1,     1.00000,     2.00000,     3.00000\n");
    // A name filling all 8 bytes is written whole.
    PutText(obs, 1, "ABCDEFGH");
    EXPECT_EQ(RecordFileLine(RecordLayout::Observation, obs.data(), "\n", false),
              "@,ABCDEFGH,     1.00000,     2.00000,     3.00000\n");
}

TEST(RecordVerdictTest, EndAndStopMarkers) {
    struct Case {
        RecordLayout layout;
        size_t at;
        double value;
        RecordVerdict verdict;
    };
    // The same number can mean different things in different layouts: -9999999 ends the known
    // points but gives Stop for a stakeout point, whose end is -99999999. A value one away from a
    // marker, such as -9999998, is plain data.
    const Case cases[] = {
        {RecordLayout::KnownPoint, 24, -9999999.0, RecordVerdict::End},
        {RecordLayout::KnownPoint, 24, -9999998.0, RecordVerdict::Accept},
        {RecordLayout::Intersection, 2, -999999.0, RecordVerdict::End},
        {RecordLayout::Intersection, 2, -888888.0, RecordVerdict::StopKeepCount},
        {RecordLayout::StakeoutPoint, 85, -9999999.0, RecordVerdict::Stop},
        {RecordLayout::StakeoutPoint, 85, -99999999.0, RecordVerdict::End},
        {RecordLayout::Pier, 71, -888888.0, RecordVerdict::Stop},
        {RecordLayout::Pier, 71, -999999.0, RecordVerdict::End},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> r(96, 0);
        PutDouble(r, c.at, c.value);
        EXPECT_EQ(ClassifyRecord(c.layout, r.data(), false), c.verdict) << c.at << " " << c.value;
    }
    std::vector<uint8_t> code(33, 0);
    code[0] = 'X';
    EXPECT_EQ(ClassifyRecord(RecordLayout::Observation, code.data(), false),
              RecordVerdict::PassOver);
    // The end marker takes precedence over the code: the record still starts with X, yet it gives
    // End and not PassOver.
    PutDouble(code, 25, -9999999.0);
    EXPECT_EQ(ClassifyRecord(RecordLayout::Observation, code.data(), false), RecordVerdict::End);
}

// Every value a record layout stores, made NaN or infinite in turn, makes a
// bad record; the levelling clamp makes an infinite third value 0 instead.
TEST(RecordVerdictTest, NonFiniteValuesMakeBadRecords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        RecordLayout layout;
        std::vector<size_t> doubles, floats;  // offsets of the values
    };
    const Case cases[] = {
        {RecordLayout::KnownPoint, {8, 16, 24}, {}},
        {RecordLayout::Observation, {9, 17, 25}, {}},
        {RecordLayout::DetailPoint, {2, 10}, {18}},
        {RecordLayout::Intersection, {2, 10}, {18, 22}},
        {RecordLayout::StakeoutPoint, {21, 29, 37, 45, 53, 61, 69, 77, 85}, {}},
        {RecordLayout::Pier, {15, 23, 31, 39, 47, 55, 63, 71}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> good(96, 0);
        good[0] = '@';  // a kept observation code; a text byte elsewhere
        // Guards the loops below: the unchanged record is accepted, so a Bad there comes from the
        // one value planted.
        ASSERT_EQ(ClassifyRecord(c.layout, good.data(), false), RecordVerdict::Accept);
        for (double bad : {nan, -nan, inf, -inf}) {
            for (size_t at : c.doubles) {
                std::vector<uint8_t> r = good;
                PutDouble(r, at, bad);
                EXPECT_EQ(ClassifyRecord(c.layout, r.data(), false), RecordVerdict::Bad)
                    << int(c.layout) << " at " << at << " " << bad;
            }
            for (size_t at : c.floats) {
                std::vector<uint8_t> r = good;
                // Narrowing to float keeps a NaN a NaN and an infinity an infinity; the bytes are
                // then stored lowest first, as the record holds them.
                const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(bad));
                for (int i = 0; i < 4; ++i) r[at + i] = uint8_t(bits >> (8 * i));
                EXPECT_EQ(ClassifyRecord(c.layout, r.data(), false), RecordVerdict::Bad)
                    << int(c.layout) << " float at " << at << " " << bad;
            }
        }
    }
    // The reproducer: a detail-point record of bytes 0xFF.
    const std::vector<uint8_t> ones(22, 0xFF);
    // The 22 bytes reach the end of the last float, at 18. Eight bytes of 0xFF read as a NaN
    // double and four as a NaN float.
    EXPECT_EQ(ClassifyRecord(RecordLayout::DetailPoint, ones.data(), false), RecordVerdict::Bad);
    // Levelling: an infinite third value is beyond ±1e10 and stored as 0; NaN is not.
    std::vector<uint8_t> lev(33, 0);
    lev[0] = '#';
    PutDouble(lev, 25, -inf);
    EXPECT_EQ(ClassifyRecord(RecordLayout::Observation, lev.data(), true), RecordVerdict::Accept);
    // The zero bytes of the name print as 8 blanks, and the clamp shows in the last column, where
    // minus infinity became 0.00000.
    EXPECT_EQ(RecordFileLine(RecordLayout::Observation, lev.data(), "\n", true),
              "#,        ,     0.00000,     0.00000,     0.00000\n");
    PutDouble(lev, 25, nan);
    EXPECT_EQ(ClassifyRecord(RecordLayout::Observation, lev.data(), true), RecordVerdict::Bad);
    // A code the program does not keep is passed over, whatever its values.
    lev[0] = 'X';
    EXPECT_EQ(ClassifyRecord(RecordLayout::Observation, lev.data(), true), RecordVerdict::PassOver);
    // Point codes carry no value to check.
    EXPECT_EQ(ClassifyRecord(RecordLayout::PointCode, ones.data(), false), RecordVerdict::Accept);
}

// Points XDG_CONFIG_HOME at a temporary folder, so the port settings are read and written there
// and not in the user's own configuration. gtest makes a new fixture object for each test, so each
// starts with an empty folder. TearDown runs before m_dir is destroyed and puts the variable back
// while the folder still exists.
class PortChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned. A variable that was not set is kept as empty text, which TearDown turns back
        // into unset.
        m_old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ::setenv("XDG_CONFIG_HOME", m_dir.Path("config").c_str(), 1);
    }
    void TearDown() override {
        if (m_old.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    }
    TempFolder m_dir;
    std::string m_old;
};

// The choice is stored as one byte counted from 0, so 0 means COM1 and 1 means COM2. Bytes outside
// these two, or an empty file, read as COM1.
TEST_F(PortChoiceTest, MissingFileIsCreatedWithComOneAndOddBytesMeanComOne) {
    EXPECT_EQ(ReadPortChoice(), 0);
    EXPECT_EQ(ReadFileBytes(PortChoiceFile()), std::string(1, '\0'));
    std::string error;
    ASSERT_TRUE(WritePortChoice(1, &error)) << error;
    EXPECT_EQ(ReadFileBytes(PortChoiceFile()), std::string(1, '\1'));
    EXPECT_EQ(PortNumberOf(ReadPortChoice()), 2);
    for (std::string bytes : {std::string(), std::string("\xFF"), std::string("\x05")}) {
        WriteFileBytes(PortChoiceFile(), bytes);
        EXPECT_EQ(PortNumberOf(ReadPortChoice()), 1);
    }
}

// The choice is replaced through a temporary file of its own: a link planted
// under a fixed temporary name is not followed, and a choice that cannot be
// put in place leaves nothing behind and says why.
TEST_F(PortChoiceTest, TheChoiceIsReplacedWholeThroughATemporaryOfItsOwn) {
    namespace fs = std::filesystem;
    const std::string path = PortChoiceFile();
    const std::string victim = m_dir.Path("victim");
    WriteFileBytes(victim, "victim");
    fs::create_symlink(victim, path + ".tmp");
    std::string error;
    ASSERT_TRUE(WritePortChoice(1, &error)) << error;
    EXPECT_EQ(ReadFileBytes(path), std::string(1, '\1'));
    EXPECT_EQ(ReadFileBytes(victim), "victim");
    fs::remove(path);
    // A file cannot replace a directory, so putting the choice in place fails with EISDIR. The
    // regular file has to be removed first to free the name.
    fs::create_directory(path);
    EXPECT_FALSE(WritePortChoice(0, &error));
    EXPECT_EQ(error, "写文件:" + path + "出错！" + std::strerror(EISDIR));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted. What remains is the directory and
    // the planted link; a leftover temporary would be a third name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SelectCOM.INI", "SelectCOM.INI.tmp"}));
}

// The environment variable wins over the profile, and the profile over the default device. A
// profile written between two calls takes effect at the next call.
TEST_F(PortChoiceTest, DevicesComeFromTheProfileOrTheEnvironment) {
    ::unsetenv("VEMO_COM1");
    ::unsetenv("VEMO_COM2");
    EXPECT_EQ(PortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(PortDevice(2), "/dev/ttyS1");
    WriteFileBytes(vemo::ConfigFolder() + "Vemocomm.ini",
                   "[Serial Port]\nCOM2=/dev/serial/by-id/usb-adapter\nBaud Rate=4800\n");
    EXPECT_EQ(PortDevice(2), "/dev/serial/by-id/usb-adapter");
    EXPECT_EQ(PortBaudRate(), 4800);
    ::setenv("VEMO_COM2", "/dev/pts/77", 1);
    EXPECT_EQ(PortDevice(2), "/dev/pts/77");
    ::unsetenv("VEMO_COM2");
}

// A line speed the port cannot run at reads as 9600, and the user hears of
// it once however often the transfer dialogs read the profile.
TEST_F(PortChoiceTest, AnUnusableBaudRateReadsAs9600AndIsToldOnce) {
    // The list mixes plain text, numbers that are no usable speed and a number with a trailing
    // letter. Each is read twice and reported once, and the fresh FakePlatform per round shows
    // that a different bad value is reported again.
    for (const char* stored : {"abc", "inf", "9601", "-9600", "1e9", "115200x"}) {
        SCOPED_TRACE(stored);
        vemo::FakePlatform platform;
        WriteFileBytes(vemo::ConfigFolder() + "Vemocomm.ini",
                       std::string("[Serial Port]\nBaud Rate=") + stored + "\n");
        EXPECT_EQ(PortBaudRate(), 9600);
        EXPECT_EQ(PortBaudRate(), 9600);
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_NE(platform.messages[0].text.find(std::string("Baud Rate=") + stored),
                  std::string::npos)
            << platform.messages[0].text;
        EXPECT_NE(platform.messages[0].text.find("Vemocomm.ini"), std::string::npos);
        EXPECT_EQ(platform.messages[0].caption, "vemocomm");
    }
    vemo::FakePlatform platform;
    WriteFileBytes(vemo::ConfigFolder() + "Vemocomm.ini", "[Serial Port]\nBaud Rate=115200\n");
    EXPECT_EQ(PortBaudRate(), 115200);
    EXPECT_TRUE(platform.messages.empty());
}

TEST(SerialPortTest, OpenFailuresNameTheDeviceAndCause) {
    CSerialPort port;
    EXPECT_FALSE(port.Open("/dev/no-such-serial-port"));
    EXPECT_NE(port.Error().find("/dev/no-such-serial-port"), std::string::npos);
    EXPECT_NE(port.Error().find("设备不存在"), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
    // Takes the error number directly, so the hint about dialout is checked without needing a
    // device that refuses access.
    EXPECT_EQ(OpenFailureText("/dev/ttyS0", EACCES).find("dialout") != std::string::npos, true);

    FieldBook book;
    CSerialPort first, second;
    // An open port is held for exclusive use: second is refused while first has the device and
    // gets in once first has closed.
    ASSERT_TRUE(first.Open(book.SlavePath())) << first.Error();
    EXPECT_FALSE(second.Open(book.SlavePath()));
    EXPECT_NE(second.Error().find("使用"), std::string::npos) << second.Error();
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(first.Close());  // a second close is harmless
    EXPECT_TRUE(second.Open(book.SlavePath())) << second.Error();
    // A closed port refuses a write and reads as -2, even though second now has the same device
    // open.
    EXPECT_FALSE(first.WriteByte(1));
    EXPECT_EQ(first.ReadByte(), -2);
}

// The device exists and can be opened, so the failure comes from the speed alone; the port must
// not stay open after it.
TEST(SerialPortTest, UnsupportedSpeedIsReported) {
    FieldBook book;
    CSerialPort port;
    EXPECT_FALSE(port.Open(book.SlavePath(), 12345));
    EXPECT_NE(port.Error().find("12345"), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
