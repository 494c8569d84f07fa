// The link program's own levelling reader: blocks, line numbers counted over
// blank lines, names folded to upper case, runs of a section kept apart.
#include <gtest/gtest.h>

#include "platform/FakePlatform.h"
#include "tests/support/CommTempHome.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelDiffReader.h"

namespace vemo::comm::test {
namespace {

class LevelDiffReaderTest : public ::testing::Test {
protected:
    // Reads text written as a file; returns ReadData's result.
    int Read(const std::string& text) {
        std::string path = m_home.Write("net.IN1", text);
        reader.SetDataFile(path);
        return reader.ReadData();
    }
    CommTempHome m_home;
    FakePlatform m_fake;
    CLevelDiffReader reader;
};

TEST_F(LevelDiffReaderTest, ReadsBlocksAndKeepsBothRunsOfASection) {
    ASSERT_EQ(Read("0.5 1 2.0\r\n"
                   "\r\n"
                   "a1 10.5\r\n"
                   "B,20.25\r\n"
                   "a1 C 1.5 2.0\r\n"
                   "C A1 -1.49 2.1 5\r\n"
                   "c,b,0.75,1.5,-1,2\r\n"),
              1)
        << m_fake.MessageLog();
    EXPECT_TRUE(m_fake.messages.empty());
    ASSERT_EQ(reader.m_precRecords.size(), 1u);
    EXPECT_EQ(reader.m_precRecords[0].nSecond, 1);
    EXPECT_FLOAT_EQ(reader.m_precRecords[0].fThird, 2.0f);
    EXPECT_EQ(reader.m_nKnown, 2);
    EXPECT_EQ(reader.m_nObs, 3);
    EXPECT_EQ(reader.m_nPoint, 3);
    EXPECT_EQ(reader.m_strNames, (std::vector<std::string>{"A1", "B", "C"}));
    EXPECT_EQ(reader.m_nFrom, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(reader.m_nTo, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(reader.m_strFrom[1], "C");
    EXPECT_EQ(reader.m_strTo[1], "A1");
    EXPECT_DOUBLE_EQ(reader.m_dDiff[0], 1.5);
    EXPECT_DOUBLE_EQ(reader.m_dDiff[1], -1.49);  // no rod correction, no merge
    EXPECT_FLOAT_EQ(reader.m_fLength[1], 2.1f);
    EXPECT_DOUBLE_EQ(reader.m_dDiff[2], 0.75);
    EXPECT_FLOAT_EQ(reader.m_fLength[2], 1.5f);
    ASSERT_EQ(reader.m_dHeight.size(), 3u);
    EXPECT_DOUBLE_EQ(reader.m_dHeight[1], 20.25);
}

TEST_F(LevelDiffReaderTest, DataFolderFollowsTheFile) {
    strDataPath = "/elsewhere/";
    reader.SetDataFile(m_home.Dir() + "sub/x.IN1");
    EXPECT_EQ(strDataPath, m_home.Dir() + "sub/");
}

TEST_F(LevelDiffReaderTest, AKnownNameGivenTwiceKeepsItsFirstNumber) {
    ASSERT_EQ(Read("A 1\nB 2\na 3\nA B 1 1\nB D 1 1\n"), 1);
    EXPECT_EQ(reader.m_nKnown, 3);
    EXPECT_EQ(reader.m_nFrom[0], 0);
    EXPECT_EQ(reader.m_nTo[1], 3);
    EXPECT_EQ(reader.m_nPoint, 4);
}

TEST_F(LevelDiffReaderTest, AThreeWordLineAtTheStartIsAPrecisionRecord) {
    ASSERT_EQ(Read("A 1 2\nK 5.0\nK L 1 1\n"), 1);
    EXPECT_EQ(reader.m_precRecords.size(), 1u);
    EXPECT_EQ(reader.m_nKnown, 1);
    EXPECT_EQ(reader.m_strNames[0], "K");
}

// Malformed files: the message names the line reached, blank lines counted.
TEST_F(LevelDiffReaderTest, BadLinesAreReportedByTheirNumber) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"A B 1.0 1.0\n", 1},                      // no precision and no known heights
        {"1 2 3\n\n1 2 3 4 5 6 7\n", 3},           // long line among precision records
        {"A 10\n\n\nB\n", 4},                      // known height without its height
        {"A 10\nB 20\n\n", 3},                     // no section at all
        {"", 0},                                   // empty file
        {"A 10\nA B 1.0 1.0\n\nA B 1.0\n", 4},     // a section of three fields
        {"A 10\nA B 1 1 1 1 1\n", 2},              // seven fields
        {"A 10\nA B x 1.0\n", 2},                  // height difference not a number
        {"A 10\nA B 1.0 km\n", 2},                 // length not a number
        {"A ten\nA B 1 1\n", 1},                   // known height not a number
        {"A 10\nA B 1.0 1.0\nA，B 1.0 1.0\n", 3},  // a full-width comma does not separate
        {"1 2 inf\nA 10\nA B 1 1\n", 1},           // a precision sigma that is no number
        {"1 2 nan\nA 10\nA B 1 1\n", 1},
        {"\n1 2 1e39\nA 10\nA B 1 1\n", 2},  // beyond a float
        {"1 2 0.5x\nA 10\nA B 1 1\n", 1},    // text after the number
        {"A inf\nA B 1 1\n", 1},             // a known height that is no number
        {"A 3e500\nA B 1 1\n", 1},
        {"A 10\nA B -inf 1.0\n", 2},  // height difference
        {"A 10\nA B 1.0 nan\n", 2},   // length
    };
    for (const Case& c : cases) {
        m_fake.messages.clear();
        CLevelDiffReader fresh;
        std::string path = m_home.Write("bad.IN1", c.text);
        fresh.SetDataFile(path);
        EXPECT_EQ(fresh.ReadData(), 0) << c.text;
        ASSERT_EQ(m_fake.messages.size(), 1u) << c.text;
        EXPECT_EQ(m_fake.messages[0].text, "在第 " + std::to_string(c.line) + " 行读取数据错误!")
            << c.text;
        EXPECT_EQ(m_fake.messages[0].caption, "vemocomm");
    }
}

TEST_F(LevelDiffReaderTest, AMissingFileGivesTheOpenError) {
    reader.SetDataFile(m_home.Path("none.IN1"));
    EXPECT_EQ(reader.ReadData(), 0);
    ASSERT_EQ(m_fake.messages.size(), 1u);
    EXPECT_EQ(m_fake.messages[0].text, "打开文件:" + m_home.Path("none.IN1") + "出错！");
    EXPECT_EQ(m_fake.messages[0].icon, MsgIcon::Warning);
}

}  // namespace
}  // namespace vemo::comm::test
