/*
 * Checks how CReadLevelFree reads a levelling network without known points: the .h0 file gives the
 * points, their approximate heights and datum weights, and the section lines refer to those points
 * by name. ReadFreeText takes both texts, while ReadLevelText takes the sections alone, so a test
 * can leave the heights out or write them itself. Failures are judged by a result of 0 and by the
 * messages FakePlatform has recorded.
 */
#include <gtest/gtest.h>

#include "platform/FakePlatform.h"
#include "tests/data/LevelFiles.h"
#include "vemowin/data/ReadLevelFree.h"

using namespace leveltest;

TEST(ReadLevelFree, PointsComeFromTheApproximateHeights) {
    vemo::FakePlatform fake;
    CReadLevelFree level;
    std::string dir = NewFolder("free");
    ASSERT_EQ(ReadFreeText(level, dir, "1 5 1.0\na b 1.5 2.0\nB C -0.5 1.0 3 5\n",
                           "c 10.0 0\nA 8.0\nb, 9.5， -2.5 ignored\n"),
              1)
        << fake.MessageLog();
    EXPECT_EQ(level.m_nKnown, 0);
    EXPECT_EQ(level.m_nPoint, 3);
    EXPECT_EQ(level.m_nPrecRecords, 1);
    EXPECT_EQ(level.m_strNames, (std::vector<std::string>{"C", "A", "B"}));
    // The points keep the order of the heights file. A has no third word and gets weight 1; B's
    // weight is -2.5 as written, and the word after it is ignored.
    EXPECT_EQ(level.m_fDatumWeight, (std::vector<float>{0.0f, 1.0f, -2.5f}));
    EXPECT_DOUBLE_EQ(level.m_dHeight[2], 9.5);
    EXPECT_EQ(level.m_nFrom[0], 1);
    EXPECT_EQ(level.m_nTo[0], 2);
    EXPECT_EQ(level.m_nTo[1], 0);
    // 3 set-ups times the square of the set-up sigma 1 of the precision record with code 5.
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], 3.0);
}

TEST(ReadLevelFree, SectionsMayStartTheFile) {
    vemo::FakePlatform fake;
    CReadLevelFree level;
    ASSERT_EQ(ReadFreeText(level, NewFolder("nohead"), "A B 1 1\nB A -1.002 1\n", "A 0\nB 1\n"), 1);
    EXPECT_EQ(level.m_nPrecRecords, 0);
    EXPECT_EQ(level.m_nObs, 2);
    // The reverse run is negated and averaged with equal weights: (1 + 1.002) / 2 = 1.001. Its own
    // base then turns negative.
    EXPECT_NEAR(level.m_dDiff[0], 1.001, 1e-12);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], -1.0);
}

TEST(ReadLevelFree, RepeatedAndReverseRunsAreKept) {
    vemo::FakePlatform fake;
    CReadLevelFree level;
    ASSERT_EQ(ReadFreeText(level, NewFolder("three"), "A B 1.0 1.0\nB A -1.3 1.0\nB A -1.1 2.0\n",
                           "A 0\nB 1\n"),
              1)
        << fake.MessageLog();
    EXPECT_TRUE(fake.messages.empty());
    // Each further run is merged into the first, each value weighted by the other's base. The
    // first keeps base 1.0 after a merge, so 1.15 meets the third run, of base 2.0, as (1.15 × 2 +
    // 1.1 × 1) / 3 = 1.1333.
    double afterFirst = (1.0 * 1.0 + 1.3 * 1.0) / 2.0;
    EXPECT_NEAR(level.m_dDiff[0], (afterFirst * 2.0 + 1.1 * 1.0) / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[0], 1.0);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[1], -1.0);
    EXPECT_DOUBLE_EQ(level.m_dWeightBase[2], -2.0);
}

TEST(ReadLevelFree, FailuresAreReported) {
    struct Case {
        const char* in1;
        const char* h0;  // nullptr: no .h0 file
        std::vector<std::string> messages;
    } cases[] = {
        {"A B 1 1\n", nullptr, {"没有秩亏自由高程网用近似高程文件!\n"}},
        {"A B 1 1\n", "A 0\n", {"点:B在近似高程文件中不存在!"}},
        {"Z B 1 1\n", "A 0\nB 1\n", {"点:Z在近似高程文件中不存在!"}},
        {"A B 1 1\n", "A 0\n\nB\n", {"第 3 行数据错误!\nB"}},
        {"A B 1 1\n", "A 0\nB x\n", {"第 2 行数据错误!\nB x"}},
        {"A B 1 1\n", "A 0\nB 1 heavy\n", {"第 2 行数据错误!\nB 1 heavy"}},
        {"A B 1 1\n", "A 0\nB 1\na 2\n", {"第 3 行数据错误!\na 2"}},
        {"A B 1\n", "A 0\nB 1\n", {}},  // taken as a precision record: no section at all
        {"A B 1 1\nB\n", "A 0\nB 1\n", {"在第 2 行读取数据错误!\nB"}},
        {"A B 1 1\n", "", {"点:A在近似高程文件中不存在!"}},
        {"A B 1 1\n", "\x01\xff\xfe\n", {"第 1 行数据错误!"}},
        {"A B 1 1\n", "A nan\nB 1\n", {"第 1 行数据错误!\nA nan"}},
        {"A B 1 1\n", "A 0\nB 1e300\n", {"第 2 行数据错误!\nB 1e300"}},
        {"A B 1 1\n", "A 0 1e40\nB 1\n", {"第 1 行数据错误!\nA 0 1e40"}},
        {"A B 1e300 1\n", "A 0\nB 1\n", {"在第 1 行读取数据错误!\nA B 1e300 1"}},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        CReadLevelFree level;
        std::string dir = NewFolder("freebad");
        int result =
            c.h0 ? ReadFreeText(level, dir, c.in1, c.h0) : ReadLevelText(level, dir, c.in1, "free");
        if (c.messages.empty()) {
            EXPECT_EQ(result, 1) << c.in1;
            EXPECT_EQ(level.m_nObs, 0);
            continue;
        }
        EXPECT_EQ(result, 0) << c.in1 << " / " << (c.h0 ? c.h0 : "");
        // The counts must match too, so a bad line may not set off further messages.
        ASSERT_EQ(fake.messages.size(), c.messages.size()) << fake.MessageLog();
        for (size_t k = 0; k < c.messages.size(); ++k)
            EXPECT_NE(fake.messages[k].text.find(c.messages[k]), std::string::npos)
                << fake.messages[k].text;
    }
}

TEST(ReadLevelFree, AMissingApproximateHeightFileIsNamed) {
    vemo::FakePlatform fake;
    CReadLevelFree level;
    std::string dir = NewFolder("noh0");
    EXPECT_EQ(ReadLevelText(level, dir, "A B 1 1\n", "net"), 0);
    ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
    EXPECT_NE(fake.messages[0].text.find(dir + "net.h0"), std::string::npos)
        << fake.messages[0].text;
}

TEST(ReadLevelFree, ApproximateHeightFileIsFoundWhateverTheCaseOfItsExtension) {
    vemo::FakePlatform fake;
    CReadLevelFree level;
    std::string dir = NewFolder("h0case");
    // Where file names are case-sensitive, net.H0 and net.h0 are different names, so the reader
    // cannot rely on one spelling of the extension.
    WriteFile(dir + "net.H0", "A 0\nB 1\n");
    ASSERT_EQ(ReadLevelText(level, dir, "A B 1 1\n", "net"), 1) << fake.MessageLog();
    EXPECT_EQ(level.m_nPoint, 2);
}
