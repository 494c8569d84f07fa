/*
 * Drives CReadLevel over small levelling files and checks what it stores and reports. A file holds
 * optional precision records, then known heights, then sections; the names become indexes into one
 * point list with the known points first. Each section gets a weight base from its length, its
 * set-ups or a precision record, and a reverse run is then merged into the first run, its own base
 * turned negative. A bad line ends the read with one message, while repeated sections are
 * collected in ErrorList.txt. FakePlatform is created before the reader runs and records the
 * messages, dialogs and opened documents.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/data/LevelFiles.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"

using namespace leveltest;

namespace {

// Caption of the line errors; the messages about repeated sections carry the plain \"VEMO-PLORIN\"
// instead.
const char* const kCaption = "读取水准测量数据 VEMO-PLORIN";

// Messages are compared whole, so with an empty text the line break at the end is still expected.
std::string LineErrorText(int line, const std::string& text) {
    return "在第 " + std::to_string(line) + " 行读取数据错误!\n" + text;
}

}  // namespace

TEST(ReadLevel, ReadsRecordsKnownHeightsAndSections) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("basic");
    CReadLevel level;
    // The number of words tells the parts apart: three for a precision record, two for a known
    // height, four to six for a section. Full-width commas separate words as blanks do, and names
    // that differ only in case are one point.
    const std::string text =
        "1 7 2.0\n"
        "3, 9， 0.5\n"
        "\n"
        "bm1 100.000\n"
        "BM2 102.5\n"
        "BM1 P1 1.234 2.0\n"
        "p1 bm2 1.270 1.5 4\n"
        "P1 P2 -0.5 3.0 2 9\n";
    ASSERT_EQ(ReadLevelText(level, dir, text), 1) << fake.MessageLog();
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(strDataPath, dir);
    EXPECT_EQ(strNetName, "net");
    ASSERT_EQ(level.m_nPrecRecords, 2);
    EXPECT_EQ(level.m_precRecords[1].nSetupSigma, 3);
    EXPECT_EQ(level.m_precRecords[1].nCode, 9);
    EXPECT_FLOAT_EQ(level.m_precRecords[1].fKmSigma, 0.5f);
    EXPECT_EQ(level.m_nKnown, 2);
    EXPECT_EQ(level.m_nPoint, 4);
    EXPECT_EQ(level.m_nObs, 3);
    // Known points come first in file order, then new points as the sections first name them. BM1,
    // BM2, P1 and P2 thus have the indexes 0 to 3 that m_nFrom and m_nTo hold.
    EXPECT_EQ(level.m_strNames, (std::vector<std::string>{"BM1", "BM2", "P1", "P2"}));
    EXPECT_EQ(level.m_nFrom[1], 2);
    EXPECT_EQ(level.m_nTo[1], 1);
    EXPECT_EQ(level.m_nTo[2], 3);
    ASSERT_EQ(level.m_dHeight.size(), 4u);
    EXPECT_DOUBLE_EQ(level.m_dHeight[1], 102.5);
    EXPECT_DOUBLE_EQ(level.m_dDiff[2], -0.5);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[0], 2.0);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], 4.0);
    // The sixth word, 9, picks the record with nCode 9, whose set-up sigma is 3: 2 set-ups × 3² =
    // 18. The length 3.0 plays no part once there is a set-up count.
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[2], 2 * 3.0 * 3.0);
}

TEST(ReadLevel, WeightBaseFollowsTheWordsOfTheSectionLine) {
    // The words after the height difference are the length, the set-up count and a record code.
    // The file's one record, \"2 7 0.3\", has set-up sigma 2, code 7 and kilometre sigma 0.3, so
    // \"2.5 3 7\" gives 3 × 2² = 12. A count of 0 or less falls back to the length.
    struct Case {
        const char* line;
        double base;
    } cases[] = {
        {"A B 1.0 2.5", 2.5},                    // length
        {"A B 1.0 2.5 6", 6.0},                  // set-ups
        {"A B 1.0 2.5 0", 2.5},                  // no usable set-up count: length
        {"A B 1.0 2.5 3 7", 3 * 2.0 * 2.0},      // set-ups × σ² of record 7
        {"A B 1.0 2.5 3 8", 3.0},                // no record 8: set-ups alone
        {"A B 1.0 2.5 0 7", 2.5 * 0.3f * 0.3f},  // length × km σ² of record 7
        {"A B 1.0 2.5 -1 8", 2.5},               // length alone
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        CReadLevel level;
        ASSERT_EQ(
            ReadLevelText(level, NewFolder("base"), std::string("2 7 0.3\nA 10.0\n") + c.line), 1)
            << c.line << fake.MessageLog();
        // The kilometre sigma is held as a float, so the expected base is built from 0.3f; with
        // the double 0.3 it would be off by about 2e-8, far beyond this tolerance.
        EXPECT_NEAR(level.m_dWeightBase[0], c.base, 1e-12) << c.line;
    }
}

TEST(ReadLevel, LineErrorsNameTheLineThatStoppedTheRead) {
    // line counts blank lines as well, and shown is the line as it stands, with a tab or carriage
    // return inside it kept. When the file ends among the known heights, the line named is the
    // last one with words, not the blank line after it.
    struct Case {
        const char* text;
        int line;
        const char* shown;
    } cases[] = {
        {"A B 1.0 1.0\n", 1, "A B 1.0 1.0"},                     // no known heights
        {"1 1 1.0\n\nA B 1.0 1.0\n", 3, "A B 1.0 1.0"},          // after a record and a blank
        {"A 1.0\nA B 1.0\nB C 1 1\n", 2, "A B 1.0"},             // three-word section line
        {"A 1.0\nA B 1.0 1.0 1 1 1\n", 2, "A B 1.0 1.0 1 1 1"},  // seven words
        {"A 1.0\nB\nA B 1 1\n", 2, "B"},                         // one word among known heights
        {"A 1.0\nB 2.0\n\n", 2, "B 2.0"},                        // file ends among known heights
        {"A 1.0\na 2.0\nA B 1 1\n", 2, "a 2.0"},                 // known point repeated
        {"A 1.0\nB high\nA B 1 1\n", 2, "B high"},               // known height not a number
        {"A 1.0\nA B 1.0 0.0\n", 2, "A B 1.0 0.0"},              // length 0: infinite weight
        {"A 1.0\nA B 1.0 0 0\n", 2, "A B 1.0 0 0"},              // no set-ups and length 0
        {"A 1.0\nA B 1.0 -2.0\n", 2, "A B 1.0 -2.0"},            // negative base
        {"A 1.0\nA a 1.0 1.0\n", 2, "A a 1.0 1.0"},              // section from a point to itself
        {"A 1.0\nA B x 1.0\n", 2, "A B x 1.0"},                  // height difference not a number
        {"A 1.0\nA B 1.0 1e999\n", 2, "A B 1.0 1e999"},          // length beyond range
        // White space other than blanks: the count and the split agree.
        {"0 \v", 1, "0 \v"},                     // vertical tab at the end
        {"A\r10\n", 1, "A\r10"},                 // carriage return inside the line
        {"A 10\nB\r20\nA B 1 1\n", 2, "B\r20"},  // the same on a later line
        // Values no survey reaches would overflow the results.
        {"A 10\nA B 3 1e308 1\n", 2, "A B 3 1e308 1"},  // length beyond a float
        {"A 10\nA B 3 2e5 1 1\n", 2, "A B 3 2e5 1 1"},  // 200 000 km
        {"A 10\nB 20\nA C 1 1\nC B 1e40 1\nA B 10 1\n", 4, "C B 1e40 1"},
        {"A 10\nB A -3 1\nA B 1e308 1\n", 3, "A B 1e308 1"},
        {"A 10\nA B -200000 1\n", 2, "A B -200000 1"},  // 200 km difference
        {"A 2e6\nA B 1 1\n", 1, "A 2e6"},               // known height
        {"A nan\nA B 1 1\n", 1, "A nan"},
        // A kilometre sigma that would weigh its sections with inf or nan.
        {"1 7 inf\nA 1.0\nA B 1 1\n", 1, "1 7 inf"},
        {"1 7 2.0\n2 8 1e39\nA 1.0\nA B 1 1\n", 2, "2 8 1e39"},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        CReadLevel level;
        int result = ReadLevelText(level, NewFolder("err"), c.text);
        EXPECT_EQ(result, 0) << c.text;
        // Exactly one message: the read stops at the first bad line, and the lines after it are
        // neither stored nor reported.
        ASSERT_EQ(fake.messages.size(), 1u) << c.text << fake.MessageLog();
        EXPECT_EQ(fake.messages[0].text, LineErrorText(c.line, c.shown)) << c.text;
        EXPECT_EQ(fake.messages[0].caption, kCaption);
        EXPECT_EQ(fake.messages[0].icon, vemo::MsgIcon::Warning);
    }
}

// A line longer than a data file's is that line's error as soon as the
// reader sees it, even where its words would scan; its text is not shown.
TEST(ReadLevel, ALineLongerThanADataFilesIsALineError) {
    vemo::FakePlatform fake;
    CReadLevel level;
    // The words alone take 11 bytes, so the added blanks push the line past kMaxDataLineBytes
    // while it still scans as a correct section. Only its length can be the cause of the error.
    const std::string text =
        "A 1.0\n\nA B 1.0 1.0" + std::string(vemo::kMaxDataLineBytes, ' ') + "\nB C 1 1\n";
    EXPECT_EQ(ReadLevelText(level, NewFolder("long"), text), 0);
    ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
    EXPECT_EQ(fake.messages[0].text, LineErrorText(3, ""));
    EXPECT_EQ(fake.messages[0].caption, kCaption);
}

// A stray carriage return once made the known-height reader take a second
// word the line did not have.
TEST(ReadLevel, StrayCarriageReturnWithUndecodableByteIsALineError) {
    vemo::FakePlatform fake;
    CReadLevel level;
    EXPECT_EQ(ReadLevelText(level, NewFolder("cr"), ".\r\xd5"), 0);
    ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
    // rfind with position 0 tests for a prefix. The rest of the message shows the line itself, and
    // how its undecodable byte appears there is left open.
    EXPECT_EQ(fake.messages[0].text.rfind("在第 1 行读取数据错误!\n", 0), 0u);
}

TEST(ReadLevel, NoPrecisionRecordsAndNamesInAnyCase) {
    vemo::FakePlatform fake;
    CReadLevel level;
    ASSERT_EQ(ReadLevelText(level, NewFolder("case"), "k1 5.0\nK1 p 1.0 1.0\nP k1 -1.0 1.0 2\n"),
              1);
    EXPECT_EQ(level.m_nPrecRecords, 0);
    EXPECT_EQ(level.m_nPoint, 2);
    // k1 and K1 are one point, so the known point's index 0 serves both as the start of the first
    // section and as the end of the second.
    EXPECT_EQ(level.m_nFrom[0], 0);
    EXPECT_EQ(level.m_nTo[1], 0);
}

TEST(ReadLevel, ReverseRunsAreMergedIntoTheFirst) {
    // The reverse run is negated and each run is weighted by the other's base, that is by the
    // inverse of its own. With 1.000 over base 1 and -1.003 over base 2 the result is (1.000 × 2 +
    // 1.003 × 1) / 3 = 1.001. The direction is that of the run that comes first in the file, so
    // the last case stays negative: (-0.5 - 1.59) / 4 = -0.5225.
    struct Case {
        const char* sections;
        double merged;
    } cases[] = {
        {"A B 1.002 1.0\nB A -0.998 1.0\n", 1.000},
        {"A B 1.000 1.0\nB A -1.003 2.0\n", (1.003 * 1 + 1.000 * 2) / 3},
        // Runs of the same sign (a blunder in one of them): the signed mean
        // of +0.002 and -(+0.004) with equal weights.
        {"A B 0.002 1.0\nB A 0.004 1.0\n", -0.001},
        {"B A -0.5 3.0\nA B 0.53 1.0\n", (-0.5 * 1.0 - 0.53 * 3.0) / 4.0},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        CReadLevel level;
        ASSERT_EQ(ReadLevelText(level, NewFolder("merge"), std::string("A 10\n") + c.sections), 1)
            << fake.MessageLog();
        // m_dMeasured holds each run's own value, while m_dDiff of the first run is overwritten by
        // the mean.
        double first = level.m_dMeasured[0], second = level.m_dMeasured[1];
        EXPECT_NEAR(level.m_dDiff[0], c.merged, 1e-12) << c.sections;
        EXPECT_GT(level.m_dWeightBase[0], 0.0) << "the first run keeps its base";
        // The negative sign marks a run already merged into another; its size is still the run's
        // own base.
        EXPECT_LT(level.m_dWeightBase[1], 0.0);
        EXPECT_DOUBLE_EQ(level.m_dDiff[1], second) << "the reverse run keeps its value";
        EXPECT_NE(first, level.m_dDiff[0]);
    }
}

// m_dMeasured keeps the single runs after the merge has changed m_dDiff. A rod correction, zero or
// not, is part of these values, as the next test shows.
TEST(ReadLevel, MeasuredValuesStayAsRead) {
    vemo::FakePlatform fake;
    CReadLevel level;
    ASSERT_EQ(ReadLevelText(level, NewFolder("meas"), "A 10\nA B 1.002 1.0\nB A -0.998 1.0\n"), 1);
    EXPECT_DOUBLE_EQ(level.m_dMeasured[0], 1.002);
    EXPECT_DOUBLE_EQ(level.m_dMeasured[1], -0.998);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], -1.0);
}

TEST(ReadLevel, RodCorrectionComesBeforeTheMerge) {
    vemo::FakePlatform fake;
    double saved = vemo::AppSettings().m_dLevelRulerCorrect;
    // A factor of 1 + 0.05 / 1000 = 1.00005, so 10.000 m becomes 10.0005 m.
    vemo::AppSettings().m_dLevelRulerCorrect = 0.05;  // mm per metre
    CReadLevel level;
    int result =
        ReadLevelText(level, NewFolder("rod"), "A 10\nA B 10.000 1.0\nB C 5 1\nC B -5.002 1\n");
    // Restored before the first ASSERT, which returns from the test when it fails and would leave
    // the correction set for the tests that follow.
    vemo::AppSettings().m_dLevelRulerCorrect = saved;
    ASSERT_EQ(result, 1);
    EXPECT_NEAR(level.m_dDiff[0], 10.0005, 1e-12);
    // The reverse run's own value carries the correction, so it was applied to the single runs and
    // not just to their mean.
    EXPECT_NEAR(level.m_dMeasured[2], -5.002 * 1.00005, 1e-12);
    EXPECT_NEAR(level.m_dDiff[1], (5.00025 + 5.002 * 1.00005) / 2, 1e-12);
}

TEST(ReadLevel, RepeatedSectionsAreListedBesideTheDataFile) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("repeat");
    CReadLevel level;
    // Runs 1, 3 and 4 go from A to B, which makes three pairs, 1-3, 1-4 and 3-4, matching the
    // three messages expected. The run from B to A is a reverse run and no repetition. Unlike the
    // free reader, this one refuses a file with repeated sections.
    EXPECT_EQ(ReadLevelText(level, dir, "A 1\nA B 1 1\nB A -1 1\na b 1.1 1\nA B 1.2 1\nB C 1 1\n"),
              0);
    ASSERT_EQ(fake.messages.size(), 3u) << fake.MessageLog();
    for (const auto& m : fake.messages) {
        EXPECT_EQ(m.text, "测段:'A-->B' 观测值重复!");
        EXPECT_EQ(m.caption, "VEMO-PLORIN");
    }
    // The list holds the text of each message with CR LF line ends, encoded as GB18030, and is
    // compared byte for byte.
    std::string list = "测段:'A-->B' 观测值重复!\r\n";
    EXPECT_EQ(ReadBytes(dir + "ErrorList.txt"),
              vemo::EncodeText(list + list + list, vemo::TextEncoding::Gb18030));
    // The list is opened once, however many repetitions it holds.
    EXPECT_EQ(fake.openedDocuments, std::vector<std::string>{dir + "ErrorList.txt"});
}

TEST(ReadLevel, ErrorListIsEmptiedByAReadWithoutRepetition) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("emptylist");
    // A list left by an earlier read must not pass for the result of this one, so a read without
    // repetitions empties it, and the empty list is not opened.
    WriteFile(dir + "ErrorList.txt", "old\n");
    CReadLevel level;
    EXPECT_EQ(ReadLevelText(level, dir, "A 1\nA B 1 1\nB A -1 1\n"), 1);
    EXPECT_EQ(ReadBytes(dir + "ErrorList.txt"), "");
    EXPECT_TRUE(fake.openedDocuments.empty());
}

TEST(ReadLevel, ErrorListThatCannotBeWrittenIsReported) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("nolist");
    // Opening a folder for writing fails with EISDIR whatever the user's rights, which a
    // write-protected file would not ensure for an administrator.
    fs::create_directory(dir + "ErrorList.txt");  // a folder stands where the list goes
    CReadLevel level;
    EXPECT_EQ(ReadLevelText(level, dir, "A 1\nA B 1 1\nA B 1 1\n"), 0);
    EXPECT_TRUE(fake.HasMessage("写文件'" + dir + "ErrorList.txt'出错:" + std::strerror(EISDIR)))
        << fake.MessageLog();
    // Failing to write the list does not hide the repetition itself; just the opening of the list
    // is dropped.
    EXPECT_TRUE(fake.HasMessage("测段:'A-->B' 观测值重复!"));
    EXPECT_TRUE(fake.openedDocuments.empty());
}

TEST(ReadLevel, MissingFileIsReported) {
    vemo::FakePlatform fake;
    CReadLevel level;
    std::string path = NewFolder("missing") + "none.IN1";
    // Choosing a path succeeds even if no file is there; the failure comes from ReadData.
    ASSERT_TRUE(level.SelectDataFile(path.c_str()));
    EXPECT_EQ(level.ReadData(), 0);
    EXPECT_TRUE(fake.HasMessage("打开文件'" + path + "'出错!")) << fake.MessageLog();
    // The wait cursor must be released on the error path as well.
    EXPECT_EQ(fake.waitCursorDepth, 0);
}

TEST(ReadLevel, SelectDataFileAsksWithTheLevellingFilters) {
    vemo::FakePlatform fake;
    CReadLevel level;
    // An empty path asks the user through the dialog, as nullptr does below. The fake answers from
    // dialogPaths, and with nothing queued the dialog counts as cancelled.
    EXPECT_EQ(level.SelectDataFile(""), 0);  // the empty queue cancels
    ASSERT_EQ(fake.dialogTitles.size(), 1u);
    EXPECT_EQ(fake.dialogTitles[0], "输入高程观测值文件 VEMO-PLORIN");
    ASSERT_EQ(fake.dialogFilters[0].size(), 2u);
    EXPECT_EQ(fake.dialogFilters[0][0].description, "高程观测文件(*.IN1)");
    EXPECT_EQ(fake.dialogFilters[0][0].pattern, "*.IN1");
    EXPECT_EQ(fake.dialogFilters[0][1].pattern, "*.*");
    std::string dir = NewFolder("dialog");
    fake.dialogPaths.push_back(dir + "Net.in1");
    EXPECT_EQ(level.SelectDataFile(nullptr), 1);
    // The chosen path keeps its spelling, and the net name is the file name without its extension,
    // whatever the extension's case.
    EXPECT_EQ(level.m_strPath, dir + "Net.in1");
    EXPECT_EQ(strNetName, "Net");
    // The tools name a record's result files from its path, as the choice does.
    const CNetworkFiles files = NetworkOf(level.m_strPath);
    EXPECT_EQ(files.dataPath, CurrentNetwork().dataPath);
    EXPECT_EQ(files.netName, CurrentNetwork().netName);
    EXPECT_EQ(files.Path(".ou1"), dir + "Net.ou1");
}

TEST(ReadLevel, ChineseNamesInGb18030) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("gb");
    // The last argument writes the text as GB18030, while the name expected below is a UTF-8
    // literal, so the reader has to convert what it reads.
    WriteFile(dir + "gb.IN1", "水准点一 50.0\n水准点一 二号 1.5 1.0\n", true);
    CReadLevel level;
    ASSERT_TRUE(level.SelectDataFile((dir + "gb.IN1").c_str()));
    ASSERT_EQ(level.ReadData(), 1) << fake.MessageLog();
    EXPECT_EQ(level.m_strNames[1], "二号");
}

TEST(ReadLevel, MalformedFilesNeverCrash) {
    // The length 17 is given because the text holds NUL bytes: 4 bytes of the first line, 7 up to
    // the first NUL, 3 NULs and 3 after them. Without it the string would end after 11 bytes.
    std::string nul("A 1\nA B 1 1\0\0\0 2\n", 17);
    const std::string inputs[] = {
        "",
        "\n\n\n",
        "\t\t\n",
        nul,
        std::string(100000, 'x') + " 1\nA B 1 1\n",
        "\xff\xfe\x00\x01garbage\x80\x81\n",
        "1 2 3\n4 5 6\n",
        "A 1e308\nA B 1e308 1e308\nB C -1e308 1\n",
        "A 1\nA B 1 1 99999999999999999999 99999999999999999999\n",
        ",,,，，\nA,1\nA,B,1,1\n",
    };
    for (const auto& text : inputs) {
        vemo::FakePlatform fake;
        CReadLevel level;
        int result = ReadLevelText(level, NewFolder("bad"), text);
        // Either result will do, as the point is that the read returns at all. If it reports
        // success, the section ends must be indexes below m_nPoint.
        EXPECT_TRUE(result == 0 || result == 1);
        if (result == 1) {
            for (int i = 0; i < level.m_nObs; ++i) {
                EXPECT_LT(level.m_nFrom[i], level.m_nPoint);
                EXPECT_LT(level.m_nTo[i], level.m_nPoint);
            }
        }
    }
}

// Calls the steps directly instead of ReadData, so their order matters: Open, then
// ReadKnownHeights, then ScanSections, which goes on from where the known heights ended. The first
// section line ends the known heights and must still reach ScanSections.
TEST(ReadLevel, ScanSectionsTakesTheFifthValueAsBase) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("scan");
    WriteFile(dir + "o.IN1", "A 1\nA B 1.5 2.0 0.25\nb c 1 1\n");
    CReadLevel level;
    ASSERT_TRUE(level.m_file.Open(dir + "o.IN1"));
    ASSERT_EQ(level.ReadKnownHeights(), 1);
    ASSERT_EQ(level.ScanSections(), 1);
    ASSERT_EQ(level.m_nObs, 2);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[0], 0.25);
    // A section of four words has no fifth value, and -1.0 stands for that. The names stay as
    // written here, so \"b\" is not turned into \"B\".
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], -1.0);
    EXPECT_EQ(level.m_strFrom[1], "b");

    WriteFile(dir + "p.IN1", "A 1\nA B 1.5 2.0\nA B x 1\n");
    ASSERT_TRUE(level.m_file.Open(dir + "p.IN1"));
    ASSERT_EQ(level.ReadKnownHeights(), 1);
    EXPECT_EQ(level.ScanSections(), 0);
    EXPECT_TRUE(fake.HasMessage(LineErrorText(3, "A B x 1"))) << fake.MessageLog();
}
