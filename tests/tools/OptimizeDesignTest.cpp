/*
 * Checks how a plane-net design is thinned by redundancy, from the removal arithmetic up to the
 * repeated dialog cycle. The middle tests give EvaluateRedundancy a hand-written adjustment report
 * with the plan beside it, then read back the removal log (.sc2) and the thinned plan, whose base
 * name gains a y. COptimizeDesignValues is tested alone for turning field text into numbers. The
 * last tests drive RunPlaneOptimizeDesign with a lambda in place of the dialog: true runs another
 * cycle, false ends the run. Files live in a TempFolder, while FakePlatform supplies the file
 * choices and records the messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/design/DesignCommands.h"
#include "vemowin/tools/design/OptimizeDesign.h"

namespace {

using designtest::Lines;
using toolstest::ReadText;
using toolstest::TempFolder;
using vemo::COptimizeDesignValues;

// The figures fit 70 directions, 30 distances and 40 redundant observations: 60 of the 100 are
// necessary, and a mean of 0.3 leaves 60 / 0.7 = 85.7 of them, so 14.3 have to go, rounded up to
// 15.
TEST(OptimizeDesignTest, RemovalCountsFollowTheTargetRedundancy) {
    const auto c = vemo::CountRemovals(70, 30, 40, 0.3);
    EXPECT_EQ(c.D, 15);
    // The 15 are shared out by kind: 15 × 30 / 100 = 4.5 distances, cut down to 4, and the
    // directions take the remaining 11, so E and B add up to D.
    EXPECT_EQ(c.E, 4);
    EXPECT_EQ(c.B, 11);
    // A target at or above the current mean removes nothing.
    EXPECT_LE(vemo::CountRemovals(70, 30, 40, 0.4).D, 0);
    // A mean of 0.5 would need 60 / 0.5 = 120 observations where there are 100, which puts D at
    // −20; a count that is not positive means there is nothing to remove.
    EXPECT_LE(vemo::CountRemovals(70, 30, 40, 0.5).D, 0);
}

const char* const kReport =
    "                                  方向平差结果\n"
    "-----------------------------------------------\n"
    "     FROM      TO  TYPE      VALUE(dms)  M(sec)  V(sec)    RESULT(dms)     Ri\n"
    "-----------------------------------------------\n"
    "       A        B    L        0.000000  2.00    -0.35     359.595965     0.85\n"
    "       A        C    L       12.000000  2.00    -0.35      12.000000     0.50\n"
    "       A        D    L       42.000000  2.00    -0.35      42.000000     0.0005\n"
    "       B        A    L        0.000000  2.00    -0.35       0.000000     0.90\n"
    "       B        C    L       40.000000  2.00    -0.35      40.000000     0.20\n"
    "-----------------------------------------------\n"
    "                                  距离平差结果\n"
    "-----------------------------------------------\n"
    "     FROM      TO  TYPE     VALUE(m)   M(cm)   V(cm)    RESULT(m)     Ri\n"
    "-----------------------------------------------\n"
    "       A        B    S     996.24500  0.250   -0.049    996.24451     0.70\n"
    "       C        A    S     996.24500  0.250   -0.049    996.24451     0.60\n"
    "       B        C    S     996.24500  0.250   -0.049    996.24451     0.10\n"
    "-----------------------------------------------\n"
    "                                多余观测值总数:4\n"
    "          方向观测值数:   5                                 边长观测值数:   3\n";

// Precisions first, then the four stations, then one block per occupied station with its L and S
// sights. The first line is exactly 8 characters with its newline, and the next test skips it as
// kPlan + 8, so its length must not change.
const char* const kPlan =
    "1.0,2,2\nA,0,0,0\nB,0,0,100\nC,1,100,0\nD,1,100,100\n"
    "A\nB,L,1\nC,L,1\nD,L,1\nB,S,1\n"
    "B\nA,L,1\nC,L,1\nA,S,1\nC,S,1\n"
    "C\nA,S,1\n";

TEST(OptimizeDesignTest, RemovalRulesOnAReportTable) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // EvaluateRedundancy is given the .ou2 path alone and finds the plan by the same base name in
    // the same folder, so both files have to be called net.
    const std::string ou2 = folder.Write("net.ou2", kReport);
    folder.Write("net.ob2", kPlan);
    // C = 0: D = 8 − 4 = 4, E = 1 distance, B = 3 directions; the station
    // rule takes back B→A, A→C and B→C, and A→D is below 0.001: only A→B goes.
    ASSERT_EQ(vemo::EvaluateRedundancy(ou2, 0.0, 2.0, 3.0, 4.0), 0) << platform.MessageLog();
    // The one distance to go is the one with the largest Ri, 0.70 for A–B. Dropping A→B with 0.85
    // leaves station A with two directions, C and D, and B keeps the two it has.
    EXPECT_EQ(ReadText(folder.Path("net.sc2")),
              " 1    A  -->    B   LRi=-0.85\n"
              " 1    A  -->    B   SRi=-0.70\n");
    // The distance A–B goes from both ends' lists.
    EXPECT_EQ(ReadText(folder.Path("nety.ob2")),
              "2.00, 3.00, 4.00\nA,0,0,0\nB,0,0,100\nC,1,100,0\nD,1,100,100\n"
              "A\nC,L,1\nD,L,1\n"
              "B\nA,L,1\nC,L,1\nC,S,1\n"
              "C\nA,S,1\n");
}

TEST(OptimizeDesignTest, ATargetAboveTheCurrentMeanOnlyChangesThePrecision) {
    TempFolder folder;
    vemo::FakePlatform platform;
    const std::string ou2 = folder.Write("net.ou2", kReport);
    // Two precision lines with group names replace the single one, and kPlan + 8 adds the rest of
    // the plan from station A on. With a target of 0.9 the removal count is 8 − 4 / 0.1 = −32, yet
    // the new plan is still written.
    folder.Write("net.ob2", std::string("1.0,2,2,M1\n2.0,3,3,M2\n") + (kPlan + 8));
    ASSERT_EQ(vemo::EvaluateRedundancy(ou2, 0.9, 1.5, 2.5, 3.5), 0);
    EXPECT_EQ(ReadText(folder.Path("net.sc2")), "");
    // Just the first precision line is rewritten, with two decimals and its M1 coming back as m1;
    // the M2 line and all observations pass through unchanged.
    EXPECT_EQ(ReadText(folder.Path("nety.ob2")),
              std::string("1.50, 2.50, 3.50, m1\n2.0,3,3,M2\n") + (kPlan + 8));
}

// The codes separate the causes: −4 for a target that cannot be used, −1 for a report that cannot
// be read, −2 for a missing plan.
TEST(OptimizeDesignTest, ReportsAndTargetsThatCannotBeUsedAreRefused) {
    struct Case {
        std::string report;
        double target;
        int code;
        const char* message;
    };
    const std::string report = kReport;
    std::string badRow = report;
    const size_t row = badRow.find("       A        C    L");
    badRow.replace(row, badRow.find('\n', row) - row, "  A C L x");
    // Cuts the report just ahead of the distance title. The case below adds the totals again,
    // still claiming 3 distances, so it is the absent table that causes the refusal.
    const std::string noDistances =
        report.substr(0, report.find("                                  距离"));
    // A target of 1 would divide by 1 − 1 = 0. NaN makes every ordered comparison false, so a test
    // for values of 1 and above would not catch it on its own.
    const Case cases[] = {
        {report, 1.0, -4, "小于1"},
        {report, -0.2, -4, "小于1"},
        {report, std::nan(""), -4, "小于1"},
        {"平差坐标及其精度\n", 0.3, -1, "不是平面网平差结果"},
        {noDistances + "多余观测值总数:4\n方向观测值数: 5 边长观测值数: 3\n", 0.3, -1,
         "没有距离平差结果"},
        {badRow, 0.3, -1, "第6行不是"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        vemo::FakePlatform platform;
        // With the plan in place, a refusal in this loop cannot come from a missing net.ob2.
        folder.Write("net.ob2", kPlan);
        EXPECT_EQ(vemo::EvaluateRedundancy(folder.Write("net.ou2", c.report), c.target, 1, 2, 3),
                  c.code);
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.message << platform.MessageLog();
        EXPECT_FALSE(vemo::FileExists(folder.Path("nety.ob2")));
    }
    // A readable report without a net.ob2 beside it gives −2; the call after it names a report
    // that does not exist, which is −1 again.
    TempFolder folder;
    vemo::FakePlatform platform;
    EXPECT_EQ(vemo::EvaluateRedundancy(folder.Write("net.ou2", kReport), 0.3, 1, 2, 3), -2);
    EXPECT_EQ(vemo::EvaluateRedundancy(folder.Path("none.ou2"), 0.3, 1, 2, 3), -1);
}

// Each field is read in turn; the first that gives no number is named and
// refused, for the dialog to put the focus back on it.
TEST(OptimizeDesignTest, TheDialogReadsThePrecisionsAndTheTargetRedundancy) {
    using Field = COptimizeDesignValues::Field;
    struct Case {
        const char* direction;
        const char* distance;
        const char* redundancy;
        Field refused;
    };
    // The distance field needs two finite numbers, split by a comma, a full-width comma or a
    // space. Blanks around a number are accepted, but other text after it is not, as in 1.5秒, 25%
    // or the trailing comma of 0.25. The words nan and inf and the overflowing 1e999 count as no
    // number. The case abc, x, y has three bad fields and reports Direction, the first one read.
    for (Case c :
         {Case{"1.5", "2.00,3.00", "0.25", Field::None},
          Case{"1.5", "2.00 3.00", "0.25", Field::None},
          Case{"1.5", "2.00，3.00", " 0.25 ", Field::None},
          Case{" 1.5 ", " 2 , 3 ", "0.25", Field::None},
          Case{"1.5", "2.00", "0.25", Field::Distance}, Case{"1.5", "", "0.25", Field::Distance},
          Case{"1.5", "a,b", "0.25", Field::Distance},
          Case{"1.5", "inf,3", "0.25", Field::Distance},
          Case{"abc", "2,3", "0.25", Field::Direction}, Case{"", "2,3", "0.25", Field::Direction},
          Case{"nan", "2,3", "0.25", Field::Direction},
          Case{"1e999", "2,3", "0.25", Field::Direction},
          Case{"1.5秒", "2,3", "0.25", Field::Direction}, Case{"abc", "x", "y", Field::Direction},
          Case{"1.5", "2,3", "abc", Field::Redundancy}, Case{"1.5", "2,3", "", Field::Redundancy},
          Case{"1.5", "2,3", "0.25,", Field::Redundancy},
          Case{"1.5", "2,3", "nan", Field::Redundancy},
          Case{"1.5", "2,3", "25%", Field::Redundancy}}) {
        SCOPED_TRACE(std::string(c.direction) + " | " + c.distance + " | " + c.redundancy);
        // A new fake for each case keeps its log to that case's messages, so the whole log can be
        // compared with one line.
        vemo::FakePlatform platform;
        COptimizeDesignValues values;
        values.m_strDesignDirPrecision = c.direction;
        values.m_strDesignDistPrecision = c.distance;
        values.m_strDesignRedundancy = c.redundancy;
        EXPECT_EQ(values.OnOK(), c.refused == Field::None);
        EXPECT_EQ(values.m_refused, c.refused);
        switch (c.refused) {
            case Field::None:
                // The four accepted cases spell the same values differently, and 1.5, 2, 3 and
                // 0.25 are exact in binary, so plain equality is enough.
                EXPECT_EQ(values.m_dDesignDirPrecision, 1.5);
                EXPECT_EQ(values.m_dDesignDistA, 2.0);
                EXPECT_EQ(values.m_dDesignDistB, 3.0);
                EXPECT_EQ(values.m_dDesignRedundancy, 0.25);
                EXPECT_TRUE(platform.messages.empty());
                break;
            case Field::Direction:
                EXPECT_EQ(platform.MessageLog(), "[VEMO-PLORIN] 方向精度输入值不正确!\n");
                break;
            case Field::Distance:
                EXPECT_EQ(platform.MessageLog(), "[VEMO-PLORIN] 边长精度输入值不正确!\n");
                break;
            case Field::Redundancy:
                EXPECT_EQ(platform.MessageLog(), "[VEMO-PLORIN] 平均多余观测分量输入值不正确!\n");
                break;
        }
    }
}

TEST(OptimizeDesignTest, CyclesThinTheDesignAndKeepTheFirstValues) {
    TempFolder folder;
    vemo::FakePlatform platform;
    designtest::PutRandomNumbers(2000, 0.0);
    auto in2 = designtest::SimulatePlaneScheme(folder, platform);
    ASSERT_TRUE(in2) << platform.MessageLog();

    std::vector<COptimizeDesignValues> shown;
    auto dialog = [&shown](COptimizeDesignValues& values) {
        // Copied before the lambda edits anything, so shown[k] is what the dialog would display at
        // cycle k.
        shown.push_back(values);
        // Two cycles are confirmed and the third call cancels, which leaves three snapshots and
        // ends the run.
        if (shown.size() == 3) return false;
        const double mean = std::atof(values.m_strDesignRedundancy.c_str());
        // The new target lies 0.05 below the mean just shown; at or above that mean nothing would
        // be removed and the counts compared below would not fall.
        values.m_strDesignRedundancy = vemo::FormatText("%.2f", mean - 0.05);
        values.m_strDesignDirPrecision = "1.5";
        // OnOK also converts the edited strings into the numeric members, which is how the typed
        // 1.5 gets into m_dDesignDirPrecision for the next snapshot.
        return values.OnOK();
    };
    platform.dialogPaths = {*in2};
    auto files = vemo::RunPlaneOptimizeDesign(vemo::SilentProgress(), dialog);
    ASSERT_EQ(shown.size(), 3u) << platform.MessageLog();
    // Cancelling the third call does not discard the confirmed cycles: the result names the
    // thinned copy, designy, and not the design.in2 that was picked.
    EXPECT_EQ(files,
              (std::vector<std::string>{folder.Path("designy.sc2"), folder.Path("designy.in2")}));
    EXPECT_EQ(shown[0].m_strMessage, "网名:design\n数据:" + folder.Path("design.in2"));
    EXPECT_EQ(shown[0].m_strDesignDistPrecision, "2.00,2.00");
    EXPECT_EQ(shown[0].m_nInitObsCount, shown[0].m_nDesignObsCount);
    for (const auto& v : shown) {
        // The Init fields are the baseline the user compares with. They stay at the first design's
        // figures, and the message keeps naming design.in2, while the Design fields move on.
        EXPECT_EQ(v.m_nInitObsCount, shown[0].m_nDesignObsCount);
        EXPECT_EQ(v.m_strInitRedundancy, shown[0].m_strDesignRedundancy);
        EXPECT_EQ(v.m_strMessage, shown[0].m_strMessage);
    }
    // Each confirmed cycle removes observations that the next design lacks.
    EXPECT_LT(shown[1].m_nDesignObsCount, shown[0].m_nDesignObsCount);
    EXPECT_LT(shown[2].m_nDesignObsCount, shown[1].m_nDesignObsCount);
    EXPECT_LT(std::atof(shown[2].m_strDesignRedundancy.c_str()),
              std::atof(shown[0].m_strDesignRedundancy.c_str()));
    EXPECT_EQ(shown[1].m_dDesignDirPrecision, 1.5);
    EXPECT_EQ(shown[1].m_strDesignDirPrecision, "1.5");
    // Two confirmed cycles leave two removal logs, one under the picked name and one under the
    // thinned copy's name.
    EXPECT_NE(ReadText(folder.Path("design.sc2")), "");
    EXPECT_NE(ReadText(folder.Path("designy.sc2")), "");
}

TEST(OptimizeDesignTest, ADesignWithoutRedundancyNumbersIsRefused) {
    TempFolder folder;
    vemo::FakePlatform platform;
    vemo::CSimulateNetParams grid;  // 25 × 13 = 325 stations
    grid.m_nRows = 6;
    grid.m_nColumns = 8;
    auto in2 = vemo::CreateSimulatedNet(grid, folder.Path(""));
    ASSERT_TRUE(in2);
    platform.dialogPaths = {*in2};
    bool asked = false;
    auto files = vemo::RunPlaneOptimizeDesign(vemo::SilentProgress(), [&asked](auto&) {
        // The lambda would confirm, so a flag that stays false shows the run was refused before
        // the dialog and not by its answer.
        asked = true;
        return true;
    });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(platform.HasMessage("没有计算多余观测分量")) << platform.MessageLog();
}

TEST(OptimizeDesignTest, CancelAtTheFirstCycleOpensNothingThatIsMissing) {
    TempFolder folder;
    vemo::FakePlatform platform;
    designtest::PutRandomNumbers(2000, 0.0);
    auto in2 = designtest::SimulatePlaneScheme(folder, platform);
    ASSERT_TRUE(in2);
    platform.dialogPaths = {*in2};
    int calls = 0;
    auto files =
        vemo::RunPlaneOptimizeDesign(vemo::SilentProgress(), [&calls](COptimizeDesignValues&) {
            ++calls;
            return false;
        });
    // Returning false at once ends the run after a single call, with no cycle done and so no files
    // to hand back.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(files.empty());
    platform.dialogPaths = {""};
    // This dialog confirms whatever it is shown, so the empty list cannot be due to its answer.
    EXPECT_TRUE(
        vemo::RunPlaneOptimizeDesign(vemo::SilentProgress(), [](auto&) { return true; }).empty());
}

}  // namespace
