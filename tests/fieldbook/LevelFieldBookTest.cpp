/*
 * Checks how level field books are read, from single record lines, dates, code tables and covers
 * up to reduced stations, page ends and whole files. Text goes in and structures come out: Rec
 * formats a line, Header and AddRun string such lines into a book, FieldBookFolder writes it and
 * ReadLevelFieldBook reads it back. A FakePlatform set up before the reading collects the
 * messages, and the tests check their wording and often their number. Several tests rely on exact
 * line numbers, so the number of records Header and AddRun write must not change unnoticed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FieldBookTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/TextFile.h"
#include "tests/support/NonRegularFiles.h"
#include "vemowin/fieldbook/LevelFieldBook.h"
#include "vemowin/fieldbook/PlaneFieldBook.h"
#include "vemowin/fieldbook/PlaneReduction.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;

namespace {

const FieldBookMessages kMessages{"VEMO-PLORIN"};

// Goes through the text form, so the values are rounded to the five decimals a file holds. The
// record carries line number 1, and a failed parse is noted as a test failure without stopping the
// caller.
LevelRecord R(char code, const char* name, double v1, double v2, double v3) {
    LevelRecord r;
    EXPECT_TRUE(ParseLevelRecord(Rec(code, name, v1, v2, v3), 1, r));
    return r;
}

// Sets the two constants and leaves the rest of the run at its defaults, which is enough for
// reducing single stations.
LevelRun RunWith(double k1, double k2) {
    LevelRun run;
    run.K1 = k1;
    run.K2 = k2;
    return run;
}

// The header of a field book: 14 records, the second with the staff
// constants and the grade.
std::vector<std::string> Header(double k1, double k2, double grade) {
    std::vector<std::string> f = {Rec('0', "HEAD", 2, 0, 0.14), Rec('0', "EDM", k1, k2, grade)};
    for (int i = 0; i < 12; ++i) f.push_back(Rec('0', "H", 0, 0, 0));
    return f;
}

// A grade-4 run of n stations with black and red readings 4687/4787 apart.
void AddRun(std::vector<std::string>& f, const char* from, const char* to, int n,
            int declared = -1) {
    // A run opens with four records, this one included, and then takes two records a station. Its
    // third value states the number of stations, which is n unless the caller declares another.
    f.push_back(Rec('@', from, 0, 0, declared < 0 ? n : declared));
    f.push_back(Rec('-', to, 4687, 4787, 0));
    f.push_back(Rec('-', "DH", 1000, 100.5, 0.2));
    f.push_back(Rec('-', "1121511", 530612.185, 815, 1020));
    for (int i = 0; i < n; ++i) {
        // The staffs change places from station to station, so the constants do too. Station 1
        // reads back 1500/6187 and fore 1400/6187, station 2 back 1500/6287 and fore 1400/6087.
        // Both faces then give a height difference of 100 at each station.
        double kb = i % 2 == 0 ? 4687 : 4787, kf = i % 2 == 0 ? 4787 : 4687;
        f.push_back(Rec('-', "B", 30.0, 1500, 1500 + kb));
        f.push_back(Rec('-', "F", 30.0, 1400, 1400 + kf));
    }
}

}  // namespace

TEST(LevelFieldBook, RecordsLoseTheCommaBehindTheirNames) {
    LevelRecord r;
    ASSERT_TRUE(ParseLevelRecord("@,       A,     0.00000,     0.00000,     4.00000", 3, r));
    EXPECT_EQ(r.code, '@');
    EXPECT_EQ(r.name, "A");
    EXPECT_DOUBLE_EQ(r.value3, 4.0);
    EXPECT_EQ(r.line, 3);
    ASSERT_TRUE(ParseLevelRecord("@,ABCDEFGH,1,2,3", 1, r));
    EXPECT_EQ(r.name, "ABCDEFGH");  // eight characters: no trailing comma either
    // In turn: an empty line, a value too few, a value too many, a value that is no number, a code
    // of two characters, and bytes that form no record.
    for (const char* bad : {"", "@,A,1,2", "@,A,1,2,3,4", "@,A,x,2,3", "@@,A,1,2,3", "\x01\xff"})
        EXPECT_FALSE(ParseLevelRecord(bad, 1, r)) << bad;
}

TEST(LevelFieldBook, RunDateTemperatureAndTimesDecode) {
    // The whole part packs year, month and day by twos, and the fraction times a hundred is the
    // temperature: 530612.185 gives 53, 06, 12 and 18.5. The times are hours times a hundred plus
    // minutes, so 1405 is 14:05.
    LevelRunDate d = DecodeLevelRunDate(530612.185, 1405, 1650);
    EXPECT_EQ(d.year, 3);
    EXPECT_EQ(FourDigitYear(d.year), 2003);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 12);
    // A tolerance is needed because the fraction of so large a number is not exact in a double.
    EXPECT_NEAR(d.temperature, 18.5, 1e-6);
    EXPECT_EQ(d.startHour, 14);
    EXPECT_EQ(d.startMinute, 5);
    EXPECT_EQ(d.endHour, 16);
    EXPECT_EQ(d.endMinute, 50);
    // The year digits 98 stay in the 1900s, whereas 53 above became 2003. A time of three digits,
    // 815, still splits into 8 and 15.
    LevelRunDate old = DecodeLevelRunDate(981231.2, 815, 0);
    EXPECT_EQ(FourDigitYear(old.year), 1998);
    EXPECT_EQ(old.startHour, 8);
    EXPECT_EQ(old.startMinute, 15);
}

TEST(LevelFieldBook, CodeTablesGiveTheRunTexts) {
    CLevelCodeTable defaults = CLevelCodeTable::FromLines(DefaultLevelCodeLines());
    // Each of the seven digits picks the text of one slot by its position, and the two point names
    // fill the last two slots.
    EXPECT_THAT(defaults.Lookup("2135423", "A", "B"),
                ElementsAre("阴", "清晰", "多云", "左前", "北", "二级", "沙土", "A", "B"));
    CLevelCodeTable empty = CLevelCodeTable::FromLines({});
    // Without a matching line the fourth to sixth slots show a dash and the other code slots a
    // blank, while point names pass through unchanged.
    EXPECT_THAT(empty.Lookup("1111111", "A", "B"),
                ElementsAre(" ", " ", " ", "-", "-", "-", " ", "A", "B"));
    CLevelCodeTable custom = CLevelCodeTable::FromLines(
        {"天气 1 晴", "天气 1 多云", "点名 A 水准点A", "点名 B 水准点B", "风向 5x 北东偏北"});
    // Of two lines for the same code the later one wins, so weather 1 reads 多云. The line coded 5x
    // still answers to the digit 5, and the zeros match nothing and give the fallback texts.
    EXPECT_THAT(custom.Lookup("1000500", "A", "B"),
                ElementsAre("多云", " ", " ", "-", "北东偏北", "-", " ", "水准点A", "水准点B"));
    // The end point takes its own line only when it differs from the start.
    EXPECT_EQ(custom.Lookup("1", "A", "A")[kSlotEndPoint], "A");
    EXPECT_EQ(DefaultLevelCodeLines().size(), 32u);
}

TEST(LevelFieldBook, MissingCodeTableIsCreatedWithTheDefaultLines) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::string sz0 = folder.Path("run.SZ0");
    CLevelCodeTable table = CLevelCodeTable::Open(sz0, kMessages);
    EXPECT_TRUE(
        platform.HasMessage("代码文件" + folder.Path("run.sdm") + "不存在,程序将自动建立!"));
    std::vector<std::string> lines;
    // Reads the new file back, so that what was written is compared and not just the table in
    // memory.
    ASSERT_TRUE(ReadTextLines(folder.Path("run.sdm"), lines));
    EXPECT_EQ(lines, DefaultLevelCodeLines());
    EXPECT_EQ(table.Lookup("1", "A", "B")[kSlotWeather], "晴");
}

// The cover and the code table beside a book, with a line no data file
// holds: the book goes without them (the default codes), and the message
// names the file and the line, never a missing or unreadable file.
TEST(FieldBookFiles, ABadLineInACoverOrCodeTableIsNamed) {
    using namespace std::string_literals;
    FieldBookFolder folder;
    const std::string pg0 = folder.Path("net.PG0"), sz0 = folder.Path("run.SZ0");
    struct Case {
        const char* name;
        std::function<void()> read;
        const char* message;  // after the path
    } cases[] = {
        {"net.pfm", [&] { EXPECT_FALSE(ReadPlaneCover(pg0, kMessages).present); },
         "第2行数据格式错,不生成封面!"},
        {"run.sfm", [&] { EXPECT_FALSE(ReadLevelCover(sz0, kMessages).present); },
         "第2行数据格式错,不生成封面!"},
        {"run.sdm",
         [&] {
             EXPECT_EQ(CLevelCodeTable::Open(sz0, kMessages).Lookup("1", "A", "B")[kSlotWeather],
                       "晴");
         },
         "第2行数据格式错,使用缺省代码!"},
    };
    // The s suffix keeps the zero byte inside the string; a plain literal would end after the a,
    // and the bad byte would never reach the file. The other line is one byte over the longest
    // allowed.
    for (const Case& c : cases)
        for (const std::string& line2 : {"a\0b"s, std::string(kMaxDataLineBytes + 1, 'x')}) {
            SCOPED_TRACE(c.name);
            folder.WriteBytes(c.name, "1\r\n" + line2 + "\r\n3\r\n");
            // A new platform for each pass, so the single message counted below comes from this
            // reading alone.
            FakePlatform platform;
            c.read();
            const std::string path = folder.Path(c.name);
            ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
            EXPECT_NE(platform.messages[0].text.find(path + c.message), std::string::npos)
                << platform.MessageLog();
        }
}

// A named pipe, a device or a folder under the name of a book or of a file
// beside it is said to be no regular file (never "does not exist"), is not
// waited on, and is left as it stands: the code table is not made over it.
TEST(FieldBookFiles, AFileThatIsNoRegularFileIsSaidToBeSo) {
    struct Case {
        const char* ext;   // of the file that is no regular file
        const char* book;  // the book's extension
        std::function<void(const std::string& book)> read;
        const char *before, *after;  // the message around the path
    } cases[] = {
        {".PG0", ".PG0",
         [](const std::string& book) { EXPECT_FALSE(ReadPlaneFieldBook(book, kMessages)); }, "文件",
         "不是普通文件!"},
        {".SZ0", ".SZ0",
         [](const std::string& book) {
             EXPECT_FALSE(ReadLevelFieldBook(book, FieldBookVariant::MainProgram, kMessages));
         },
         "文件", "不是普通文件!"},
        {".pfm", ".PG0",
         [](const std::string& book) { EXPECT_FALSE(ReadPlaneCover(book, kMessages).present); },
         "封面文件", "不是普通文件,不生成封面!"},
        {".sfm", ".SZ0",
         [](const std::string& book) { EXPECT_FALSE(ReadLevelCover(book, kMessages).present); },
         "封面文件", "不是普通文件,不生成封面!"},
        {".sdm", ".SZ0",
         [](const std::string& book) {
             EXPECT_EQ(CLevelCodeTable::Open(book, kMessages).Lookup("1", "A", "B")[kSlotWeather],
                       "晴");
         },
         "代码文件", "不是普通文件,使用缺省代码!"},
    };
    for (const Case& c : cases) {
        FieldBookFolder folder;
        for (const auto& file : nonregular::MakeNonRegularFiles(folder.Path(""), c.ext)) {
            SCOPED_TRACE(std::string(c.ext) + ", " + file.what);
            // Cuts the four characters of the extension, dot included, and puts on the book's,
            // because the readers of covers and code tables are given the book's path and find the
            // neighbouring file themselves. For the two book cases this gives back the same path.
            const std::string book = file.path.substr(0, file.path.size() - 4) + c.book;
            FakePlatform platform;
            c.read(book);
            ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
            EXPECT_EQ(platform.messages[0].text, c.before + file.path + c.after);
            EXPECT_FALSE(std::filesystem::is_regular_file(file.path));
        }
    }
}

TEST(LevelFieldBook, CoverTokensReadInOrderWhateverTheLineBreaks) {
    LevelCover several = ParseLevelCover({"A B 0815", "0814 0816 1998"});
    LevelCover single = ParseLevelCover({"A", "B", "0815", "0814", "0816", "1998"});
    EXPECT_EQ(several.reads, single.reads);
    // The first index is the read and the second the token within it, counted from zero. Read 1
    // takes A and B, read 2 takes 0815, read 3 takes 0814 and 0816, and read 4 takes 1998.
    EXPECT_EQ(several.Token(1, 1), "B");
    EXPECT_EQ(several.Token(3, 1), "0816");
    EXPECT_EQ(several.Token(4, 0), "1998");
    EXPECT_EQ(several.Token(17, 0), "");  // a short file leaves the rest empty
    FakePlatform platform;
    FieldBookFolder folder;
    LevelCover absent = ReadLevelCover(folder.Path("x.SZ0"), kMessages);
    EXPECT_FALSE(absent.present);
    EXPECT_TRUE(platform.HasMessage("不存在,不生成封面!"));
}

TEST(LevelFieldBook, BlackAndRedStationsAgreeWithTheTextbook) {
    // Grade 4: distances in metres, readings in millimetres; staffs 4687/4787.
    struct Case {
        int number;
        double backDist, foreDist, backBlack, backRed, foreBlack, foreRed;
    };
    // ReduceLevelStation carries the running distance difference in sum from one station to the
    // next, so the stations must be reduced in order with the same variable: 4, then -5, then 1.
    // textbookSum follows it independently.
    double sum = 0, textbookSum = 0;
    LevelRun run = RunWith(4687, 4787);
    for (const Case& c :
         {Case{1, 35.2, 34.8, 1523, 6210, 1210, 5997}, Case{2, 40.1, 41.0, 1400, 6187, 1650, 6337},
          Case{3, 28.6, 28.0, 1888, 6576, 1072, 5858}}) {
        LevelStation st = ReduceLevelStation({R('-', "B", c.backDist, c.backBlack, c.backRed),
                                              R('-', "F", c.foreDist, c.foreBlack, c.foreRed)},
                                             2, run, c.number, sum);
        // Odd stations have the 4687 staff behind and the 4787 staff in front, and even stations
        // the reverse.
        double kBack = c.number % 2 ? 4687 : 4787, kFore = c.number % 2 ? 4787 : 4687;
        // Each distance is rounded to whole decimetres before subtracting, which keeps the
        // difference a whole number fit for exact comparison: 352 - 348 = 4 at station 1.
        double d = std::round(c.backDist * 10) - std::round(c.foreDist * 10);  // decimetres
        textbookSum += d;
        double hBlack = c.backBlack - c.foreBlack;
        double hRed = (c.backRed - kBack) - (c.foreRed - kFore);  // red less its constant
        // Station 3 is the one with checks other than zero: back 4687 + 1888 - 6576 = -1 and fore
        // 4787 + 1072 - 5858 = 1, which differ by 2. Its faces give 816 and 818, with a mean of
        // 817.
        double checkBack = kBack + c.backBlack - c.backRed,
               checkFore = kFore + c.foreBlack - c.foreRed;
        EXPECT_EQ(st.value[3], std::round(c.backDist * 10));
        // Entries hold magnitudes and the sign is kept apart in signs, so station 2 with 401 - 410
        // stores 9 beside its sign. Code that adds entries up must put the sign back.
        EXPECT_EQ(st.value[4], std::fabs(d));
        EXPECT_EQ(st.signs[0], SignOf(d));
        EXPECT_EQ(st.value[8], std::fabs(textbookSum));
        EXPECT_EQ(st.value[11], hBlack);
        EXPECT_EQ(st.value[15], std::fabs(checkBack)) << c.number;
        EXPECT_EQ(st.value[16], std::fabs(checkFore)) << c.number;
        EXPECT_EQ(st.value[17], std::fabs(checkBack - checkFore)) << c.number;
        EXPECT_EQ(st.value[18], std::fabs((hBlack + hRed) / 2)) << c.number;
        EXPECT_EQ(st.signs[4], SignOf((hBlack + hRed) / 2)) << c.number;
    }
    EXPECT_EQ(sum, textbookSum);
}

TEST(LevelFieldBook, DivisionStationsScaleByAHundredWithNearConstants) {
    // Grade 2 with 301.55 on both staffs: readings and constants times 100.
    LevelRun run = RunWith(301.55, 301.55);
    double sum = 0;
    // Reading method 1 spreads a station over three records, where method 2 in the test above
    // takes two.
    LevelStation st =
        ReduceLevelStation({R('-', "S1", 1750, 1420, 4.35),   // back lower, upper, basic
                            R('-', "S2", 1.2, 1710, 1390),    // fore basic, lower, upper
                            R('-', "S3", 302.75, 305.9, 0)},  // fore and back auxiliary
                           1, run, 1, sum);
    EXPECT_EQ(st.value[9], 435);  // 4.35 · 100 rounds to 435, not 434
    EXPECT_EQ(st.value[10], 120);
    EXPECT_EQ(st.value[12], 30590);
    EXPECT_EQ(st.value[13], 30275);
    // Lower less upper reading gives the sight length: back 1750 - 1420 = 330, fore 1710 - 1390 =
    // 320. The 10 below is their difference.
    EXPECT_EQ(st.value[3], 330);
    EXPECT_EQ(st.value[7], 320);
    EXPECT_EQ(st.value[4], 10);
    EXPECT_EQ(st.value[15], 0);  // 30155 + 435 - 30590
    EXPECT_EQ(st.value[16], 0);  // 30155 + 120 - 30275
    // The basic readings give 435 - 120 and the auxiliary ones 30590 - 30275, both 315, so their
    // mean is 315 as well.
    EXPECT_EQ(st.value[18], 315);
    EXPECT_EQ(st.signs[4], '+');
    EXPECT_EQ(st.signs[5], ' ');  // zero check: a blank sign
}

TEST(LevelFieldBook, PagesEndAfterEachProgramsStationCounts) {
    // One character a station: '.' the page goes on, 'S' the section ends,
    // 'P' the page is full.
    auto flags = [](int stations, FieldBookVariant v) {
        std::string f;
        for (int n = 1; n <= stations; ++n) {
            const PageEnd end = LevelPageFlag(n, stations, v);
            f += end == PageEnd::SectionEnd ? 'S' : end == PageEnd::PageFull ? 'P' : '.';
        }
        return f;
    };
    // The main program fills its first page with 8 stations and later ones with 10, so pages end
    // at 8, 18 and 28. The link program takes 4 and then 6, ending at 4, 10 and 16.
    EXPECT_EQ(flags(12, FieldBookVariant::MainProgram), ".......P...S");
    EXPECT_EQ(flags(12, FieldBookVariant::LinkProgram), "...P.....P.S");
    // Station 8 both fills the page and ends the section; the section's end takes precedence.
    EXPECT_EQ(flags(8, FieldBookVariant::MainProgram), ".......S");
    EXPECT_EQ(LevelPageFlag(18, 30, FieldBookVariant::MainProgram), PageEnd::PageFull);
    EXPECT_EQ(LevelPageFlag(28, 30, FieldBookVariant::MainProgram), PageEnd::PageFull);
    EXPECT_EQ(LevelPageFlag(16, 30, FieldBookVariant::LinkProgram), PageEnd::PageFull);
}

TEST(LevelFieldBook, ExampleFileReadsBothRuns) {
    FakePlatform platform;
    FieldBookFolder folder;
    std::string path = folder.CopyExample("recordbook.SZ0");
    // The code table and the cover must lie beside the book, or their absence would be reported
    // and the check for no messages would fail.
    folder.CopyExample("recordbook.sdm");
    folder.CopyExample("recordbook.sfm");
    auto book = ReadLevelFieldBook(path, FieldBookVariant::MainProgram, kMessages);
    ASSERT_TRUE(book) << platform.MessageLog();
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    EXPECT_EQ(book->grade, 4);
    EXPECT_EQ(book->readingMethod, 2);
    EXPECT_TRUE(book->cover.present);
    ASSERT_EQ(book->runs.size(), 2u);
    const LevelRun& a = book->runs[0];
    EXPECT_EQ(a.texts[kSlotStartPoint], "水准点A");
    EXPECT_EQ(a.texts[kSlotWindDirection], "北东");
    EXPECT_NEAR(a.sectionHeightDifference, 0.879, 1e-12);
    ASSERT_EQ(a.stations.size(), 3u);
    // In millimetres, with each sign put back from signs, so that 879 matches the 0.879 metres of
    // the section.
    double total = 0;
    for (const LevelStation& s : a.stations)
        total += s.signs[4] == '-' ? -s.value[18] : s.value[18];
    EXPECT_EQ(total, 879);  // the stations' mean differences add up to the section's
    EXPECT_TRUE(a.stations[2].sectionEnd);
    EXPECT_EQ(a.stations[2].pageFlag, PageEnd::SectionEnd);
    EXPECT_EQ(book->runs[1].stations.size(), 2u);
}

TEST(LevelFieldBook, StrayCutOffAndGarbledRecordsAreReported) {
    FieldBookFolder folder;
    {
        FakePlatform platform;  // stations before the first run, a station cut by the next run
        std::vector<std::string> f = Header(4687, 4787, 4);
        f.push_back(Rec('-', "B", 30, 1500, 6187));
        f.push_back(Rec('-', "F", 30, 1400, 6187));
        AddRun(f, "A", "B", 2);
        f.push_back(Rec('-', "B", 30, 1500, 6187));  // half a station
        AddRun(f, "B", "C", 3);
        f.pop_back();  // the file ends within the last station
        auto book =
            ReadLevelFieldBook(folder.Write("a.SZ0", f), FieldBookVariant::MainProgram, kMessages);
        ASSERT_TRUE(book) << platform.MessageLog();
        ASSERT_EQ(book->runs.size(), 2u);
        EXPECT_EQ(book->runs[0].stations.size(), 2u);
        EXPECT_EQ(book->runs[1].stations.size(), 2u);  // never the stale records of station 2
        EXPECT_TRUE(platform.HasMessage("第25行开始的测站记录不全")) << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage("第34行开始的测站记录不全")) << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage("之前的2条观测记录不属于任何路线"))
            << platform.MessageLog();
    }
    {
        FakePlatform platform;
        std::vector<std::string> f = Header(4687, 4787, 4);
        AddRun(f, "A", "B", 1);
        f[17] = "-,      B,  30.0, 1500, x";
        EXPECT_FALSE(
            ReadLevelFieldBook(folder.Write("g.SZ0", f), FieldBookVariant::MainProgram, kMessages));
        EXPECT_TRUE(platform.HasMessage("g.SZ0第18行不是水准原始观测记录"))
            << platform.MessageLog();
    }
    {
        // A line longer than a data file's is no record, whatever it begins with.
        FakePlatform platform;
        std::vector<std::string> f = Header(4687, 4787, 4);
        AddRun(f, "A", "B", 1);
        f[17] += std::string(kMaxDataLineBytes, ' ');
        EXPECT_FALSE(
            ReadLevelFieldBook(folder.Write("l.SZ0", f), FieldBookVariant::MainProgram, kMessages));
        // The single message also shows that reading stops at the bad line, before the missing
        // cover and code table would be reported.
        ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_TRUE(platform.HasMessage("l.SZ0第18行不是水准原始观测记录"))
            << platform.MessageLog();
    }
    {
        FakePlatform platform;
        // The length is passed because the data begins with a zero byte, at which a constructor
        // without it would stop. It must be kept equal to the number of bytes if the literal
        // changes.
        std::string binary("\x00\x01\xff\xfe,,!!\x7f\r\n\x80\x81,@@,\x00\n\n\x90", 21);
        EXPECT_FALSE(ReadLevelFieldBook(folder.WriteBytes("bin.SZ0", binary),
                                        FieldBookVariant::LinkProgram, kMessages));
        // Counted before the next reading, which adds a message of its own to the same platform.
        EXPECT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
        EXPECT_FALSE(
            ReadLevelFieldBook(folder.Path("none.SZ0"), FieldBookVariant::LinkProgram, kMessages));
        EXPECT_TRUE(platform.HasMessage("none.SZ0不存在!"));
    }
}

TEST(LevelFieldBook, GradesOutsideOneToFiveAreRefused) {
    FieldBookFolder folder;
    struct Case {
        double grade;
        FieldBookVariant variant;
        int read;  // the grade read, 0 when refused
    };
    // A zero grade becomes 1 in the main program but is refused by the link program. Only the
    // whole part counts, so 5.9 passes as 5, and the huge value shows that a number beyond any int
    // is refused as well.
    for (const Case& c :
         {Case{7, FieldBookVariant::MainProgram, 0}, Case{0, FieldBookVariant::MainProgram, 1},
          Case{0, FieldBookVariant::LinkProgram, 0}, Case{-3, FieldBookVariant::LinkProgram, 0},
          Case{1e300, FieldBookVariant::MainProgram, 0},
          Case{5.9, FieldBookVariant::LinkProgram, 5}}) {
        FakePlatform platform;
        std::vector<std::string> f = Header(4687, 4787, c.grade);
        AddRun(f, "A", "B", 1);
        auto book = ReadLevelFieldBook(folder.Write("g.SZ0", f), c.variant, kMessages);
        if (c.read == 0) {
            EXPECT_FALSE(book) << c.grade;
            EXPECT_TRUE(platform.HasMessage("不在1至5之间")) << platform.MessageLog();
        } else {
            ASSERT_TRUE(book) << c.grade;
            EXPECT_EQ(book->grade, c.read);
        }
    }
}

TEST(LevelFieldBook, LinkProgramNudgesTheStaffConstantsBeforeTakingTheirWholePart) {
    FieldBookFolder folder;
    FakePlatform platform;
    std::vector<std::string> f = Header(4687, 4787, 4);
    AddRun(f, "A", "B", 1);
    // Index 15 is the record behind the run's @ record, which holds the run's own constants. The
    // value survives Rec's five decimals and so reaches the reader just below 4687.
    f[15] = Rec('-', "B", 4686.99995, 4787, 0);
    std::string path = folder.Write("k.SZ0", f);
    auto main = ReadLevelFieldBook(path, FieldBookVariant::MainProgram, kMessages);
    auto link = ReadLevelFieldBook(path, FieldBookVariant::LinkProgram, kMessages);
    ASSERT_TRUE(main && link);
    // The header still says 4687, so 4686 here also shows that the run's record is the one that
    // counts.
    EXPECT_EQ(main->runs[0].K1, 4686);
    EXPECT_EQ(link->runs[0].K1, 4687);
}

TEST(LevelFieldBook, GradeThreeOnBlackAndRedStaffsReadsTwoRecordStations) {
    FieldBookFolder folder;
    FakePlatform platform;
    std::vector<std::string> f = Header(4687, 4787, 3);
    f.push_back(Rec('#', "X", 0, 0, 0));  // a header block up to the next run
    f.push_back(Rec('-', "Y", 1, 2, 3));
    AddRun(f, "A", "B", 2);
    auto book =
        ReadLevelFieldBook(folder.Write("g3.SZ0", f), FieldBookVariant::MainProgram, kMessages);
    ASSERT_TRUE(book) << platform.MessageLog();
    EXPECT_TRUE(platform.HasMessage("代码文件")) << platform.MessageLog();  // only that one
    // No message about stray records is among them: the - record behind the # record belongs to
    // that block, unlike the ones that follow a plain header.
    EXPECT_EQ(platform.messages.size(), 2u) << platform.MessageLog();       // and the cover's
    EXPECT_EQ(book->readingMethod, 2);
    EXPECT_EQ(book->recordsPerStation, 2);
    // The grade alone does not settle the method: the same grade 3 with constants of 301.55 takes
    // method 1.
    EXPECT_EQ(LevelReadingMethod(3, 301.55, 301.55), 1);
    ASSERT_EQ(book->runs.size(), 1u);
    const LevelRun& run = book->runs[0];
    // Taken from the first value of the DH record, 1000 millimetres, and not from the stations,
    // which add up to only 200.
    EXPECT_NEAR(run.sectionHeightDifference, 1.0, 1e-12);  // millimetres on black and red staffs
    ASSERT_EQ(run.stations.size(), 2u);
    EXPECT_EQ(run.stations[0].value[18], 100);  // 1500 - 1400 on both faces
    // Zero only if the constants were swapped for the second station: 4787 + 1500 - 6287 = 0,
    // while 4687 would leave 100.
    EXPECT_EQ(run.stations[1].value[15], 0);
}
