// The free plane reader: the .XY0 points, their datum weights and mean, the
// free header and observation rules, and the refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FakePlatform.h"
#include "tests/data/LevelFiles.h"
#include "tests/data/PlaneFiles.h"
#include "vemowin/data/ReadFree.h"

using namespace leveltest;

namespace {

// Writes net.IN2 and, unless xy0 is null, net.XY0, and reads them.
int ReadFree(CReadFree& record, const std::string& in2, const char* xy0) {
    const std::string dir = NewFolder("free");
    if (xy0) WriteFile(dir + "net.XY0", xy0);
    WriteFile(dir + "net.IN2", in2);
    if (!record.SelectDataFile((dir + "net.IN2").c_str())) return -1;
    return record.ReadData();
}

const char* const kIn2 =
    "1.0 2 2\n"
    "P1\nP2 L 0.0000\nP3 L 45.0000\nP2 S 10.0000\n"
    "P2\nP3 L 0.0000\nP1 L 90.0000\n";

}  // namespace

TEST(ReadFree, PointsAreTheXy0LinesReducedByTheMeanOfTheWeightedPoints) {
    vemo::FakePlatform fake;
    planetest::ScopedUnits units(1, 1);
    CReadFree r;
    ASSERT_EQ(ReadFree(r, kIn2, "p1 0 0\nP2, 10，0 -2 ignored\nP3 100 100 0\n"), 1)
        << fake.MessageLog();
    EXPECT_EQ(r.m_nKnown, 0);
    EXPECT_EQ(r.m_nPoint, 3);
    EXPECT_EQ(r.m_strNames, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(r.m_fDatumWeight, (std::vector<float>{1.0f, 2.0f, 0.0f}));
    // The unweighted mean of the weighted points (weights only say in or out).
    EXPECT_DOUBLE_EQ(r.m_dMeanX, 5.0);
    EXPECT_DOUBLE_EQ(r.m_dMeanY, 0.0);
    EXPECT_DOUBLE_EQ(r.m_dX[2], 95.0);
    EXPECT_DOUBLE_EQ(r.m_dY[2], 100.0);
    EXPECT_DOUBLE_EQ(r.m_dX[0], -5.0);
    EXPECT_EQ(r.m_nObs, 5);
    EXPECT_EQ(r.m_nTarget[1], 2);
    EXPECT_EQ(r.m_nFirstObs[1], 3);
    EXPECT_FALSE(r.IsStation(2));
    EXPECT_NEAR(r.m_dObs[1], 45.0 * M_PI / 180.0, 1e-12);
    EXPECT_NEAR(r.m_dSigma[2], 0.1 * std::sqrt(4.0 + 4.0 * 1e-4), 1e-9);
}

TEST(ReadFree, PrecisionLinesOfThreeOrFourValuesMayComeInAnyOrder) {
    vemo::FakePlatform fake;
    CReadFree r;
    ASSERT_EQ(ReadFree(r, "1.0 2 2 1\n2 words\n3.0 4 4\n2.0 3 3 2\n" + std::string(kIn2).substr(8),
                       "P1 0 0\nP2 10 0\nP3 10 10\n"),
              1)
        << fake.MessageLog();
    EXPECT_EQ(r.m_nGroup, 3);
    EXPECT_FLOAT_EQ(r.m_fDirSigma[1], 3.0f);
}

TEST(ReadFree, BadInputIsRefusedWithAMessageNamingIt) {
    struct Case {
        const char* name;
        std::string in2;
        const char* xy0;
        const char* message;
    };
    const Case cases[] = {
        {"missing .XY0", kIn2, nullptr, "没有秩亏自由平面网用近似坐标文件!"},
        {"two words", kIn2, "P1 0 0\nP2 10\nP3 5 5\n", "第 2 行数据错误!"},
        {"not a number", kIn2, "P1 0 0\nP2 10 x\nP3 5 5\n", "第 2 行数据错误!"},
        {"bad weight", kIn2, "P1 0 0\nP2 10 1 w\nP3 5 5\n", "第 2 行数据错误!"},
        {"name twice", kIn2, "P1 0 0\nP2 10 1\np1 5 5\n", "点P1重复输入!"},
        {"no weight", kIn2, "P1 0 0 0\nP2 10 1 0\nP3 5 5 -0\n", "没有基准权大于0的点"},
        {"station not in .XY0", kIn2, "P1 0 0\nP3 5 5\nP4 1 1\n",
         "观测值中点:P2在近似坐标中不存在!"},
        {"target not in .XY0", kIn2, "P1 0 0\nP2 10 0\nP4 1 1\n", "点:P3在近似坐标文件中不存在!"},
        {"no groups", std::string(kIn2).substr(8), "P1 0 0\nP2 10 0\nP3 1 1\n", "没有先验精度!"},
        {"five values", "1 2 2 1 1\n" + std::string(kIn2), "P1 0 0\nP2 10 0\nP3 1 1\n",
         "在第 1 行读取数据错误!"},
        // The station line with a group digit is skipped as a two-word line;
        // the first observation line is then no precision line.
        {"group digit", "1.0 2 2\nP1 1\nP2 L 0.0000\n", "P1 0 0\nP2 10 0\n",
         "在第 3 行读取数据错误!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::FakePlatform fake;
        CReadFree r;
        EXPECT_EQ(ReadFree(r, c.in2, c.xy0), 0);
        EXPECT_TRUE(fake.HasMessage(c.message)) << fake.MessageLog();
        if (std::string(c.message).find("行数据错误!") != std::string::npos) {
            EXPECT_TRUE(fake.HasMessage("net.XY0")) << fake.MessageLog();
        }
    }
}
