// The text levelling record book (.ta1): grade-4 and grade-2 field books
// against books built by hand from the layout (make_ta1_golden.py), its
// paging, its years and cover columns, and the failures.
#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>

#include <filesystem>
#include <sstream>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/LevelFieldBookReport.h"
#include "vemocomm/core/ReportCommands.h"

namespace vemo::comm::test {
namespace {

// The widths are minimums: a longer name widens the line instead of being cut. With these short
// names and values a line has 50 characters, so the buffer of 96 holds it together with its line
// end.
std::string Record(char code, const char* name, double v1, double v2, double v3) {
    char line[96];
    std::snprintf(line, sizeof line, "%c,%8s, %11.5lf,%12.5lf,%12.5lf\n", code, name, v1, v2, v3);
    return line;
}

// A grade-4 field book of one run of the given stations, the run's date
// value 1 given.
std::string GradeFourBook(int stations, double date) {
    // The third value of the LEVEL record is the grade, and that of the '@' record is the number
    // of stations, which must match the records appended below. The DH record carries the totals
    // of the section on its own: they stay 100, 200 and 0.5 however many stations follow.
    std::string text = Record('#', "HEAD", 0, 0, 0) + Record('#', "LEVEL", 4687, 4787, 4) +
                       Record('@', "A", 0, 0, stations) + Record('-', "B", 4687, 4787, 0) +
                       Record('-', "DH", 100, 200, 0.5) + Record('-', "1111111", date, 800, 900);
    // Each station is two records whose last two values differ by the constants of the LEVEL
    // record: 6187 − 1500 = 4687 and 6187 − 1400 = 4787. At odd i the two change places, 6287 −
    // 1500 = 4787 and 6087 − 1400 = 4687, as when the two rods alternate from station to station.
    for (int i = 0; i < stations; ++i)
        text += Record('-', "S", 40.0, 1500, 6187 + 100 * (i % 2)) +
                Record('-', "S", 40.0, 1400, 6187 - 100 * (i % 2));
    return text;
}

class LevelFieldBookReportTest : public ::testing::Test {
protected:
    // Places a fixture under a name of the test's choice, so the same content can be tried with
    // another extension or in another folder.
    std::string Copy(const std::string& fixture, const std::string& name) {
        return m_home.Write(name, Fixture(fixture));
    }
    // Decoded so that it can be searched with the literals of this file. A failed report is
    // recorded and gives an empty string, which lets the caller's searches fail instead of reading
    // an empty optional.
    std::string Book(const std::string& sz0) {
        auto ta1 = CLevelFieldBookReport().CreateReport(sz0);
        EXPECT_TRUE(ta1) << m_fake.MessageLog();
        return ta1 ? DecodeText(ReadBytes(*ta1)) : std::string();
    }
    CommTempHome m_home;
    FakePlatform m_fake;
};

TEST_F(LevelFieldBookReportTest, GradeFourBookWithCoverFromTheMenuCommand) {
    std::string sz0 = Copy("level4.SZ0", "data/level4.SZ0");
    // The cover and the code table are found by the stem they share with the field book, in the
    // same folder.
    Copy("level4.sfm", "data/level4.sfm");
    Copy("level4.sdm", "data/level4.sdm");
    // The dialog's answer has to be queued before the command runs.
    m_fake.dialogPaths.push_back(sz0);
    auto ta1 = RunLevelFieldBookReport();
    ASSERT_TRUE(ta1) << m_fake.MessageLog();
    EXPECT_EQ(*ta1, m_home.Path("data/level4.ta1"));
    EXPECT_EQ(ReadBytes(*ta1), Fixture("level4.ta1.golden"));
    // With cover and code table present neither of the two notices about missing files may appear.
    EXPECT_TRUE(m_fake.messages.empty()) << m_fake.MessageLog();
    EXPECT_EQ(m_fake.dialogTitles.back(), "输入高程网原始观测值文件 VEMOWIN98");
    EXPECT_EQ(m_fake.dialogFilters.back().front().description, "高程网原始观测值文件(*.SZ0)");
}

// Without cover and code tables: the book starts with the run header, and
// the default tables are written beside the field book.
TEST_F(LevelFieldBookReportTest, GradeTwoBookWithoutCoverCreatesTheCodeTables) {
    std::string sz0 = Copy("level2.SZ0", "level2.SZ0");
    auto ta1 = CLevelFieldBookReport().CreateReport(sz0);
    ASSERT_TRUE(ta1) << m_fake.MessageLog();
    EXPECT_EQ(ReadBytes(*ta1), Fixture("level2.ta1.golden"));
    EXPECT_TRUE(
        m_fake.HasMessage("代码文件" + m_home.Path("level2.sdm") + "不存在,程序将自动建立!"))
        << m_fake.MessageLog();
    EXPECT_TRUE(m_fake.HasMessage("封面文件" + m_home.Path("level2.sfm") + "不存在,不生成封面!"));
    EXPECT_TRUE(std::filesystem::exists(m_home.Path("level2.sdm")));
    // Without a cover the first bytes are the blank lines above the run header.
    EXPECT_EQ(ReadBytes(*ta1).substr(0, 4), "\r\n\r\n");
}

// Five stations: the page is full after station 4 (bottom border, form
// feed, a new top border), station 5 closes the section.
TEST_F(LevelFieldBookReportTest, AFullPageBreaksAfterTheFourthStation) {
    std::string book = Book(m_home.Write("five.SZ0", GradeFourBook(5, 980716.2)));
    const std::string bottom = "└──┴────┴────┴────────────────────────┴───┘\r\n";
    const std::string top = "┌──┬────┬────┬────┬────┬────┬────┬────┬───┐\r\n";
    // The station number with its frame characters occurs only in the station's own row, so it
    // marks where the station stands in the book.
    size_t four = book.find("│  4 ├");
    size_t five = book.find("│  5 ├");
    ASSERT_NE(four, std::string::npos);
    ASSERT_NE(five, std::string::npos);
    size_t pageEnd = book.find("└──┴", four);
    EXPECT_LT(pageEnd, five);
    // The three blank lines between form feed and top border belong to the layout and are compared
    // too.
    const std::string pageBreak = bottom + "\f\r\n\r\n\r\n" + top;
    EXPECT_EQ(book.substr(pageEnd, pageBreak.size()), pageBreak);
    size_t sectionEnd = book.find("└──┴", five);
    // These are the values of the DH record, not sums over the stations: 100 mm is 0.10000 m,
    // while five stations of 1500 − 1400 = 100 mm each would add up to 0.5 m.
    const std::string totals =
        "  测段高差 = 0.10000 米      路线总长 = 200.000 米      前后距累计差 = 0.500 米\r\n";
    // Taken to the end of the text, so nothing may follow the final form feed.
    EXPECT_EQ(book.substr(sectionEnd), bottom + totals + "\r\n\f");
    // The stations before the page end are joined by separators.
    EXPECT_EQ(book.find("└──┴"), pageEnd);
}

// The digits before the point are year, month and day: 980716 is 16 July 1998. A year written as
// 53 means 2003, that is 50 more than its last digit, and the digits after the point do not change
// the day.
TEST_F(LevelFieldBookReportTest, YearsFollowTheCenturyRule) {
    struct Case {
        double date;
        const char* year;
    };
    for (Case c :
         {Case{980716.2, "1998 年  7 月 16 日"}, Case{530612.185, "2003 年  6 月 12 日"}}) {
        std::string book = Book(m_home.Write("y.SZ0", GradeFourBook(1, c.date)));
        EXPECT_NE(book.find(std::string("日       期： ") + c.year), std::string::npos) << c.year;
    }
}

// Counted in bytes, where each Chinese character takes two: two blanks and four characters make
// 10, three more blanks 13. A name of 17 bytes then leaves one blank before column 31, and one of
// 18 leaves none, so "No." follows it directly.
TEST_F(LevelFieldBookReportTest, InstrumentNumberStandsAtByteColumnThirtyOne) {
    std::string sz0 = m_home.Write("c.SZ0", GradeFourBook(1, 980716.2));
    struct Case {
        const char* name;
        const char* line;
    };
    for (Case c : {Case{"DS3", "  仪器名称        DS3          No.   20347"},
                   Case{"NAME-OF-EIGHTEEN1", "  仪器名称   NAME-OF-EIGHTEEN1 No.   20347"},
                   Case{"NAME-OF-EIGHTEEN12", "  仪器名称   NAME-OF-EIGHTEEN12No.   20347"}}) {
        // Only the cover changes between the cases. It is read anew for each report, so the field
        // book can stay as written.
        m_home.Write("c.sfm",
                     std::string("A B\n1\n2 3\n2003\nX\nA B C\n") + c.name +
                         " 20347\nM\n30 100 0\n20 1\n0.1\nOK\nS 1 2\nM\n4687 4787\n1\nOK\n");
        std::string book = Book(sz0);
        EXPECT_NE(book.find(std::string(c.line) + "\r\n"), std::string::npos) << c.name;
    }
}

TEST_F(LevelFieldBookReportTest, GradesOutsideOneToFiveAreRefused) {
    // The nearest whole grades on either side of the accepted range.
    for (double grade : {0.0, 6.0}) {
        std::string text = Record('#', "HEAD", 0, 0, 0) + Record('#', "LEVEL", 4687, 4787, grade) +
                           Record('@', "A", 0, 0, 1);
        std::string sz0 = m_home.Write("g.SZ0", text);
        // Cleared so that the second grade has to produce a message of its own.
        m_fake.messages.clear();
        EXPECT_FALSE(CLevelFieldBookReport().CreateReport(sz0));
        EXPECT_FALSE(m_fake.messages.empty());
        EXPECT_FALSE(std::filesystem::exists(m_home.Path("g.ta1")));
    }
}

TEST_F(LevelFieldBookReportTest, AnOutputThatCannotBeWrittenIsToldAndLeftAlone) {
    std::string sz0 = Copy("level4.SZ0", "level4.SZ0");
    // A folder under the output's name makes opening it for writing fail with EISDIR, even for a
    // user whom file permissions would not stop.
    std::filesystem::create_directories(m_home.Path("level4.ta1"));
    EXPECT_FALSE(CLevelFieldBookReport().CreateReport(sz0));
    EXPECT_TRUE(
        m_fake.HasMessage("写文件'" + m_home.Path("level4.ta1") + "'出错:" + std::strerror(EISDIR)))
        << m_fake.MessageLog();
    EXPECT_TRUE(std::filesystem::is_directory(m_home.Path("level4.ta1")));
}

TEST_F(LevelFieldBookReportTest, MissingFileAndOtherExtensionAreTold) {
    EXPECT_FALSE(CLevelFieldBookReport().CreateReport(m_home.Path("none.SZ0")));
    EXPECT_TRUE(m_fake.HasMessage("文件" + m_home.Path("none.SZ0") + "不存在!"));
    std::string other = Copy("level4.SZ0", "level4.dat");
    // Declines the question whether to continue. The content is a proper field book, so the
    // extension alone raises the question.
    m_fake.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(CLevelFieldBookReport().CreateReport(other));
    EXPECT_TRUE(m_fake.HasMessage("文件" + other +
                                  "可能不是标准高程网原始观测值文件\n"
                                  "继续处理可能会出现不可预知的错误，继续？"));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("level4.ta1")));
}

TEST_F(LevelFieldBookReportTest, DamagedFieldBooksGiveABookOrAMessage) {
    std::string full = Fixture("level4.SZ0");
    // The third text contains a zero byte, so its length of 13 is given explicitly; a plain
    // literal would end there. The fourth has a valid grade but letters in place of the numbers of
    // its '@' record.
    const std::string cases[] = {
        full.substr(0, full.size() - 30),  // the last station cut off
        full.substr(0, full.size() / 3),   // cut in the run block
        std::string("\x01\x02\xff\xfe binary\0\x7f", 13) + "\n",
        "#,HEAD,0,0,0\n#,LEVEL,0,0,4\n@,A,x,y,z\n",
        std::string(),
    };
    for (const std::string& text : cases) {
        std::string sz0 = m_home.Write("bad.SZ0", text);
        m_fake.messages.clear();
        auto ta1 = CLevelFieldBookReport().CreateReport(sz0);
        // Either outcome is accepted; what must not happen is a failure without a message.
        EXPECT_TRUE(ta1 || !m_fake.messages.empty());
    }
}

TEST_F(LevelFieldBookReportTest, CancellingTheDialogWritesNothing) {
    // No path is queued, so the dialog counts as cancelled. That is the user's choice and no
    // error, hence no message.
    EXPECT_FALSE(RunLevelFieldBookReport());
    EXPECT_TRUE(m_fake.messages.empty());
}

}  // namespace
}  // namespace vemo::comm::test
