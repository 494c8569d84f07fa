// The text plane record book (.ta2) and station table (.tab): small field
// books against books built by hand from the layout (make_ta2_golden.py),
// the paging of the tables, the station table's rows, and the failures.
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <sstream>

#include "platform/Encoding.h"
#include "platform/FakePlatform.h"
#include "tests/support/AsUser.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/PlaneFieldBookReport.h"
#include "vemocomm/core/ReportCommands.h"

namespace vemo::comm::test {
namespace {

// The lines of a book as text, without their CR LF.
std::vector<std::string> BookLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(DecodeText(ReadBytes(path)));
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

size_t LineIndex(const std::vector<std::string>& lines, const std::string& part, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return i;
    return std::string::npos;
}

// A record line as the link program writes it into a .PG0.
std::string Record(char code, const char* name, double v1, double v2, double v3) {
    char line[96];
    std::snprintf(line, sizeof line, "%c,%8s, %11.5lf,%12.5lf,%12.5lf\n", code, name, v1, v2, v3);
    return line;
}

class PlaneFieldBookReportTest : public ::testing::Test {
protected:
    std::string Copy(const std::string& fixture, const std::string& name) {
        return m_home.Write(name, Fixture(fixture));
    }
    CommTempHome m_home;
    FakePlatform m_fake;
};

TEST_F(PlaneFieldBookReportTest, FieldBookGivesTheHandBuiltBookFromTheMenuCommand) {
    std::string pg0 = Copy("fieldbook.PG0", "data/fieldbook.PG0");
    Copy("fieldbook.pfm", "data/fieldbook.pfm");
    m_fake.dialogPaths.push_back(pg0);
    auto ta2 = RunPlaneFieldBookReport();
    ASSERT_TRUE(ta2) << m_fake.MessageLog();
    // Beside the .PG0, whatever folder was current before.
    EXPECT_EQ(*ta2, m_home.Path("data/fieldbook.ta2"));
    EXPECT_EQ(ReadBytes(*ta2), Fixture("fieldbook.ta2.golden"));
    EXPECT_TRUE(m_fake.messages.empty()) << m_fake.MessageLog();
    EXPECT_EQ(m_fake.dialogTitles.back(), "输入平面高程网原始观测值文件 VEMOWIN98");
    EXPECT_EQ(m_fake.dialogFilters.back().front().description, "平面高程网原始观测值文件(*.PG0)");
    EXPECT_EQ(m_fake.dialogFilters.back().front().pattern, "*.PG0");
}

TEST_F(PlaneFieldBookReportTest, StationTableHasTheCoverAndTheStationTablesOfTheBook) {
    std::string pg0 = Copy("fieldbook.PG0", "data/fieldbook.PG0");
    Copy("fieldbook.pfm", "data/fieldbook.pfm");
    // A table the field book sent keeps its name and its bytes.
    m_home.Write("data/fieldbook.TAB", "received");
    m_fake.dialogPaths.push_back(pg0);
    auto tab = RunStationTable();
    ASSERT_TRUE(tab) << m_fake.MessageLog();
    EXPECT_EQ(*tab, m_home.Path("data/fieldbook.tab"));
    EXPECT_EQ(ReadBytes(*tab), Fixture("fieldbook.tab.golden"));
    EXPECT_EQ(ReadBytes(m_home.Path("data/fieldbook.TAB")), "received");
    EXPECT_EQ(m_fake.dialogTitles.back(), "输入平面高程网原始观测值文件 VEMOWIN98");

    // The same cover and station tables as the full book.
    std::string book = ReadBytes(*CPlaneFieldBookReport().CreateReport(pg0));
    std::string table = ReadBytes(*tab);
    size_t coverEnd = table.find("\r\n\r\n\r\n") + 2;
    EXPECT_EQ(book.substr(0, coverEnd), table.substr(0, coverEnd));
    for (const char* station : {"测    站 :       A", "测    站 :       B"}) {
        std::string key = Utf8ToGb18030(station);
        size_t inBook = book.find(key), inTable = table.find(key);
        ASSERT_NE(inBook, std::string::npos);
        ASSERT_NE(inTable, std::string::npos);
        size_t length = table.find(Utf8ToGb18030("┛"), inTable) - inTable;
        EXPECT_EQ(book.substr(inBook, length), table.substr(inTable, length));
    }
}

TEST_F(PlaneFieldBookReportTest, OnlyDirectionSetsHaveAStationHeader) {
    std::string pg0 = Copy("fieldbook.PG0", "fieldbook.PG0");
    Copy("fieldbook.pfm", "fieldbook.pfm");
    auto lines = BookLines(*CPlaneFieldBookReport().CreateReport(pg0));
    // Station A opens with directions; station B has distances and zenith
    // distances only.
    EXPECT_NE(LineIndex(lines, "测    站:       A"), std::string::npos);
    EXPECT_EQ(LineIndex(lines, "测    站:       B"), std::string::npos);
    size_t resultsA = LineIndex(lines, "测    站 :       A");
    size_t distancesB = LineIndex(lines, "距 离 观 测 值 表", resultsA);
    ASSERT_NE(distancesB, std::string::npos);
    EXPECT_EQ(lines[distancesB - 1], "");
    EXPECT_NE(lines[distancesB + 1].find("┏━━━━┳"), std::string::npos);
}

// Five targets (six pointings a round) in three rounds: the line count goes
// 19, 33, 47 (over 36: a page break, back to 2), 16 and ends the table with
// an empty line. Distances (4 targets, 4 rounds) and zenith distances (4
// targets, 3 rounds) break after their last round.
TEST_F(PlaneFieldBookReportTest, TablesBreakTheirPagesByLineCount) {
    std::string pg0 = Copy("directionpages.PG0", "directionpages.PG0");
    auto ta2 = CPlaneFieldBookReport().CreateReport(pg0);
    ASSERT_TRUE(ta2);
    EXPECT_EQ(ReadBytes(*ta2), Fixture("directionpages.ta2.golden"));
    ASSERT_EQ(m_fake.messages.size(), 1u);
    EXPECT_EQ(m_fake.messages[0].text,
              "封面文件" + m_home.Path("directionpages.pfm") + "不存在,不生成封面!");

    auto lines = BookLines(*ta2);
    auto emptyBefore = [&](size_t at) {
        size_t n = 0;
        while (at > n && lines[at - n - 1].empty()) ++n;
        return n;
    };
    size_t round2 = LineIndex(lines, "第    2  测  回");
    size_t round3 = LineIndex(lines, "第    3  测  回");
    EXPECT_EQ(emptyBefore(round2), 0u);
    EXPECT_EQ(emptyBefore(round3), 3u);
    EXPECT_NE(lines[round3 - 4].find("┣━━━━━━"), std::string::npos);
    size_t distances = LineIndex(lines, "距 离 观 测 值 表");
    EXPECT_EQ(emptyBefore(distances), 1u);  // the table's own closing line
    size_t zeniths = LineIndex(lines, "天 顶 距 观 测 值 表");
    EXPECT_EQ(emptyBefore(zeniths), 4u);  // page break, then the closing line
    size_t results = LineIndex(lines, "测 站 平 差 结 果 表");
    EXPECT_EQ(emptyBefore(results), 5u);  // page break, no closing line, the header's two
}

TEST_F(PlaneFieldBookReportTest, TwoDirectionSetsAndAZenithSetGiveSevenRows) {
    std::string pg0 = Copy("twosets.PG0", "twosets.PG0");
    auto tab = CPlaneFieldBookReport().CreateStationTable(pg0);
    ASSERT_TRUE(tab) << m_fake.MessageLog();
    EXPECT_EQ(ReadBytes(*tab), Fixture("twosets.tab.golden"));
    auto lines = BookLines(*tab);
    size_t first = LineIndex(lines, "测    站 :       Q");
    size_t end = LineIndex(lines, "┗", first);
    size_t rows = 0;
    for (size_t i = first; i < end; ++i) rows += lines[i].find("┃       ") != std::string::npos;
    EXPECT_EQ(rows, 7u);
    // The zenith distance and target height stand in the row of their target.
    EXPECT_NE(LineIndex(lines, "┃       E│ 30  24  1.4│          │ 90 18 00.4 │ 1.300│"),
              std::string::npos);
}

TEST_F(PlaneFieldBookReportTest, EveryBoxLineIsEightyFiveBytesWide) {
    std::string pg0 = Copy("fieldbook.PG0", "fieldbook.PG0");
    Copy("fieldbook.pfm", "fieldbook.pfm");
    for (const std::string& line : BookLines(*CPlaneFieldBookReport().CreateReport(pg0))) {
        if (line.find("┃") != std::string::npos || line.find("┗") != std::string::npos) {
            EXPECT_EQ(Utf8ToGb18030(line).size(), 85u) << line;
        }
    }
}

// Seconds that would print as 60.0 carry into the minute, in the tables and
// in the station results.
TEST_F(PlaneFieldBookReportTest, SecondsNearSixtyCarryIntoTheMinute) {
    // 10°20'59.97" is 10.3499917 degrees; the file holds five decimals.
    std::string text = Record('0', "HEAD", 0, 0, 0) + Record('0', "EDM", 0, 0, 0) +
                       Record('!', "S", 1.5, 10102, 0) + Record('#', "21", 98.0715, 830.1045, 101);
    for (auto [name, reading] :
         {std::pair{"A", 10.34999}, {"B", 40.0}, {"A", 190.34999}, {"B", 220.0}})
        text += Record('-', name, 101, reading, reading);
    text += Record('@', "S", 1.5, 10102, 0) + Record('-', "A", 10.34999, 0, 0) +
            Record('-', "B", 40.0, 0, 0);
    text += Record('!', "S", 1.5, 30101, 0) + Record('#', "21", 98.0715, 830.1045, 101) +
            Record('-', "A", 101, 89.99999, 89.99999) +
            Record('-', "A", 101, 270.00001, 270.00001) + Record('@', "S", 1.5, 30101, 0) +
            Record('-', "A", 1.5, 0, 89.99999);
    std::string pg0 = m_home.Write("carry.PG0", text);
    auto ta2 = CPlaneFieldBookReport().CreateReport(pg0);
    ASSERT_TRUE(ta2) << m_fake.MessageLog();
    auto lines = BookLines(*ta2);
    EXPECT_NE(LineIndex(lines, "┃       A│ 10  21  0.0│190  21  0.0│"), std::string::npos);
    EXPECT_NE(LineIndex(lines, "┃       A│ 90  00 00.0│270  00 00.0│"), std::string::npos);
    EXPECT_NE(LineIndex(lines, "┃       A│ 10  21  0.0│          │ 90 00 00.0 │ 1.500│"),
              std::string::npos);
    EXPECT_EQ(LineIndex(lines, "60.0"), std::string::npos);
}

TEST_F(PlaneFieldBookReportTest, MissingFieldBooksAreToldAndNothingIsWritten) {
    EXPECT_FALSE(CPlaneFieldBookReport().CreateReport(m_home.Path("none.PG0")));
    EXPECT_TRUE(m_fake.HasMessage("文件" + m_home.Path("none.PG0") + "不存在!"));
    EXPECT_FALSE(CPlaneFieldBookReport().CreateStationTable(m_home.Path("none.PG0")));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("none.ta2")));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("none.tab")));
}

TEST_F(PlaneFieldBookReportTest, AnUnreadableFieldBookIsToldAndNothingIsWrittenAsUser) {
    VEMO_SKIP_AS_ROOT();
    std::string pg0 = Copy("fieldbook.PG0", "locked.PG0");
    std::filesystem::permissions(pg0, std::filesystem::perms::none);
    EXPECT_FALSE(CPlaneFieldBookReport().CreateReport(pg0));
    EXPECT_TRUE(m_fake.HasMessage("打开文件" + pg0 + "出错!")) << m_fake.MessageLog();
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("locked.ta2")));
}

TEST_F(PlaneFieldBookReportTest, AnotherExtensionIsAskedAboutAndNoKeepsEverything) {
    std::string other = Copy("fieldbook.PG0", "fieldbook.txt");
    m_home.Write("fieldbook.ta2", "earlier");
    m_fake.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(CPlaneFieldBookReport().CreateReport(other));
    ASSERT_EQ(m_fake.messages.size(), 1u);
    EXPECT_EQ(m_fake.messages[0].text, "文件" + other +
                                           "可能不是标准平面高程网原始观测值文件\n"
                                           "继续处理可能会出现不可预知的错误，继续？");
    EXPECT_EQ(m_fake.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ReadBytes(m_home.Path("fieldbook.ta2")), "earlier");
    // Yes goes on with the file as it is; a lower-case extension needs no question.
    m_fake.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(CPlaneFieldBookReport().CreateReport(other)) << m_fake.MessageLog();
    std::string lower = Copy("fieldbook.PG0", "lower.pg0");
    size_t asked = m_fake.messages.size();
    EXPECT_TRUE(CPlaneFieldBookReport().CreateReport(lower));
    EXPECT_EQ(m_fake.messages.size(), asked + 1);  // only the missing cover
}

TEST_F(PlaneFieldBookReportTest, AnOutputThatCannotBeWrittenIsToldAndLeftAlone) {
    std::string pg0 = Copy("fieldbook.PG0", "fieldbook.PG0");
    Copy("fieldbook.pfm", "fieldbook.pfm");
    // A folder under the book's name cannot be replaced by a file.
    std::filesystem::create_directories(m_home.Path("fieldbook.ta2"));
    EXPECT_FALSE(CPlaneFieldBookReport().CreateReport(pg0));
    EXPECT_TRUE(m_fake.HasMessage("写文件'" + m_home.Path("fieldbook.ta2") +
                                  "'出错:" + std::strerror(EISDIR)))
        << m_fake.MessageLog();
    EXPECT_TRUE(std::filesystem::is_directory(m_home.Path("fieldbook.ta2")));
}

// Cut, garbled and binary files: a book of what can be read, or a message;
// never a crash.
TEST_F(PlaneFieldBookReportTest, DamagedFieldBooksGiveABookOrAMessage) {
    std::string full = Fixture("fieldbook.PG0");
    const std::string cases[] = {
        full.substr(0, full.size() / 2),   // cut in the middle of a set
        full.substr(0, full.size() - 20),  // cut in the last result block
        std::string("\x01\x02\xff\xfe binary\0\x7f", 13) + "\n\x03,,,\n!,\xff,x,y,z\n#\n",
        "0,HEAD\n0,EDM\n!,A,1,10299,0\n#,21,1,1,1\n-,A,x\n",  // garbled numbers
        // Numbers out of every range.
        "0,HEAD\n0,EDM\n!,A,1e308,10101,0\n#,-99,1e999,-1e999,9e99\n-,A,1,1e999,-1e300\n"
        "-,A,1,nan,1e300\n@,A,1,10101,0\n-,A,1e999,0,0\n!,A,1,20101,0\n#,1,1,1,1\n"
        "-,A,1,1e300,-1\n-,A,1,nan,0\n@,A,1,20101,0\n-,A,1e300,1e300,0\n",
        std::string(),
        "only one line\n",
    };
    for (const std::string& text : cases) {
        std::string pg0 = m_home.Write("bad.PG0", text);
        m_fake.messages.clear();
        auto ta2 = CPlaneFieldBookReport().CreateReport(pg0);
        if (ta2) {
            EXPECT_FALSE(ReadBytes(*ta2).empty());
        } else if (text.size() > 20) {
            EXPECT_FALSE(m_fake.messages.empty());
        }
        auto tab = CPlaneFieldBookReport().CreateStationTable(pg0);
        EXPECT_EQ(bool(ta2), bool(tab));
    }
}

TEST_F(PlaneFieldBookReportTest, CancellingTheDialogWritesNothing) {
    EXPECT_FALSE(RunPlaneFieldBookReport());
    EXPECT_FALSE(RunStationTable());
    EXPECT_TRUE(m_fake.messages.empty());
}

}  // namespace
}  // namespace vemo::comm::test
