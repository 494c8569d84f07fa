/*
 * Runs the simulations that turn a plan with approximate coordinates or heights into observation
 * files, and checks their output against values worked out by hand. Each test writes a plan into a
 * temporary folder and, where needed, a list of random numbers and a blunder file, then calls the
 * simulation with the base name and reads the result back. The random numbers must be in place
 * before the call. They are mostly one constant, so that each error is a known multiple of its
 * sigma. Refused plans are judged by the message in FakePlatform and by the absence of output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DesignTestSupport.h"
#include "platform/FakePlatform.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/tools/design/DesignSchemes.h"
#include "vemowin/tools/design/SimulateObservation.h"

namespace {

using designtest::Lines;
using designtest::PutRandomNumbers;
using toolstest::TempFolder;
using vemo::CSimulateObservation;

constexpr double kPi = 3.14159265358979323846;

// Part of a plane plan: one group, two known points and a new one, and a
// station observing both others.
const char* const kSmallPlan =
    "1.0,2,2\n"
    "A,0,1000,1000\n"
    "B,0,1000,2000\n"
    "C,1,2000,1500\n"
    "A\n"
    "B,L,1\n"
    "C,L,1\n"
    "C,S,1\n"
    "B,S,1\n";

TEST(SimulateObservationTest, AzimuthsDistancesAndPackedAnglesByHand) {
    struct Case {
        double dx, dy, azimuth;
    };
    // Azimuths run from +x towards +y. Due north, dx = 1 and dy = 0, gives the full circle 2π and
    // not 0, so code that subtracts azimuths has to bring the difference back into range itself.
    for (Case c : {Case{1, 1, kPi / 4}, Case{-1, 1, 3 * kPi / 4}, Case{-1, -1, 5 * kPi / 4},
                   Case{1, -1, 7 * kPi / 4}, Case{0, 1, kPi / 2}, Case{1, 0, 2 * kPi}})
        EXPECT_NEAR(CSimulateObservation::CalcAzimuth(10, 20, 10 + c.dx, 20 + c.dy), c.azimuth,
                    1e-12)
            << c.dx << "," << c.dy;
    EXPECT_DOUBLE_EQ(CSimulateObservation::CalcDistance(0, 0, 3, 4), 5.0);
    // 12°34′56″ packs to 12.3456 (truncated, never rounded up to the next second).
    const double angle = (12 + 34 / 60.0 + 56 / 3600.0) * kPi / 180;
    EXPECT_NEAR(CSimulateObservation::RadToDms(angle), 12.3456, 1e-9);
    EXPECT_NEAR(CSimulateObservation::RadToDms(-angle), -12.3456, 1e-9);
    // A right angle is the delicate case for truncation: a tiny shortfall in floating point would
    // pack it as 89.5959 and not 90.
    EXPECT_NEAR(CSimulateObservation::RadToDms(kPi / 2), 90.0, 1e-9);
}

TEST(SimulateObservationTest, PlaneOutputLayoutAndRandomUse) {
    TempFolder folder;
    vemo::FakePlatform platform;
    const std::string base = folder.Path("small");
    folder.Write("small.ob2", kSmallPlan);
    // With every random number equal to 1, each error is exactly one sigma.
    PutRandomNumbers(10, 1.0);
    CSimulateObservation simulation;
    ASSERT_TRUE(simulation.SimulatePlaneObservations(base)) << platform.MessageLog();
    auto lines = Lines(base + ".in2");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "1.000,2.000,2.000,1");
    EXPECT_EQ(lines[1], "         A,  1000.000000,  1000.000000");
    EXPECT_EQ(lines[2], "         B,  1000.000000,  2000.000000");  // C is new: not listed
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "A");
    EXPECT_EQ(lines[5], "         B,L,0.0000");
    // A→B at 90°, A→C at 26°33′54.18″: the direction is 296°33′54.18″ plus σ·1 = 1″.
    const double c = std::atan2(500.0, 1000.0) - kPi / 2 + 2 * kPi + kPi / 648000;
    // The error of 1″ shows up in full, so the zero direction to B passes none on: had B been
    // shifted by its own 1″ as well, the two would cancel in the difference.
    EXPECT_EQ(lines[6], vemo::FormatText("         C,L,%12.6f", CSimulateObservation::RadToDms(c)));
    // Distances: |a|·A + |b|·B·D with a = b = 1: 2 mm + 2 mm/km.
    const double ac = std::sqrt(1000.0 * 1000 + 500.0 * 500);
    EXPECT_EQ(lines[7], vemo::FormatText("         C,S,%12.6f", ac + 0.002 + 2e-6 * ac));
    // For B this is 1000 m + 2 mm + 2 mm = 1000.004.
    EXPECT_EQ(lines[8], vemo::FormatText("         B,S,%12.6f", 1000.0 + 0.002 + 2e-6 * 1000));
}

TEST(SimulateObservationTest, TwoGroupsCarryTheirGroupOnEveryObservation) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // The last number of an observation picks its precision group, and the group marker may be in
    // either case. With more than one group the output repeats that number at the end of each
    // observation; with a single group it is left out.
    folder.Write("g.ob2",
                 "1.0,2,2,M1\n2.0,3,3,m2\nA,0,1000,1000\nB,0,1000,2000\nC,0,2000,1500\n"
                 "A\nB,L,2\nC,L,1\nC,S,2\n");
    PutRandomNumbers(10, 0.0);
    CSimulateObservation simulation;
    ASSERT_TRUE(simulation.SimulatePlaneObservations(folder.Path("g"))) << platform.MessageLog();
    auto lines = Lines(folder.Path("g.in2"));
    EXPECT_EQ(lines[0], "1.000,2.000,2.000,1");
    EXPECT_EQ(lines[1], "2.000,3.000,3.000,2");
    EXPECT_EQ(lines[7], "         B,L,0.0000,2");
    EXPECT_EQ(lines[8].substr(lines[8].size() - 2), ",1");
    EXPECT_EQ(lines[9].substr(lines[9].size() - 2), ",2");
}

TEST(SimulateObservationTest, BlundersShiftOneDirectionOrEveryLaterOneOfTheStation) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write("b.ob2", kSmallPlan);
    // Zero errors make this first run the reference, so later differences are the blunder alone.
    PutRandomNumbers(10, 0.0);
    CSimulateObservation simulation;
    ASSERT_TRUE(simulation.SimulatePlaneObservations(folder.Path("b")));
    const auto clean = Lines(folder.Path("b.in2"));
    // The value starts at column 13, after a name padded to 10 characters and the type between two
    // commas.
    auto directionOf = [](const std::string& line) { return std::stod(line.substr(13)); };
    auto seconds = [](double packed) { return DmsToRadian(packed) * 648000 / kPi; };

    // The blunder file is found by name: the base name b followed by ge.inp.
    folder.Write("bge.inp", "a，c, l, 5\n");  // lower case and a full-width comma
    ASSERT_TRUE(simulation.SimulatePlaneObservations(folder.Path("b"))) << platform.MessageLog();
    auto shifted = Lines(folder.Path("b.in2"));
    // Directions are written with six decimals of packed degrees, which is 0.01″; the tolerance
    // covers the rounding of both values.
    EXPECT_NEAR(seconds(directionOf(shifted[6])) - seconds(directionOf(clean[6])), 5.0, 0.02);

    folder.Write("bge.inp", "A,B,L,5\nA,B,S,30\n");  // on the first direction: 5·σ = 5″
    ASSERT_TRUE(simulation.SimulatePlaneObservations(folder.Path("b")));
    shifted = Lines(folder.Path("b.in2"));
    // The first direction is the zero of the station and stays 0.0000. Its blunder therefore
    // appears with the opposite sign in the directions reduced to it, here −5″ for C.
    EXPECT_EQ(shifted[5], clean[5]);
    EXPECT_NEAR(seconds(directionOf(shifted[6])) - seconds(directionOf(clean[6])), -5.0, 0.02);
    // A distance blunder counts in millimetres and is not scaled by the sigma: 30 adds 0.030 m.
    EXPECT_NEAR(std::stod(shifted[8].substr(13)) - std::stod(clean[8].substr(13)), 0.030, 1e-9);
}

// A plan the simulation refuses: its message, and no output.
struct BadPlan {
    const char* plan;
    // Null means that no blunder file is written.
    const char* blunders;
    int randomCount;
    const char* message;
};

// Runs one refused plan in a folder of its own, so that no file of an earlier case can influence
// it. The flag selects the extensions, the name of the blunder file and the simulation method
// together; they have to match or the plan is not found.
void ExpectRefused(const BadPlan& c, bool levelling) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write(levelling ? "bad.ob1" : "bad.ob2", c.plan);
    if (c.blunders) folder.Write(levelling ? "badhge.inp" : "badge.inp", c.blunders);
    PutRandomNumbers(c.randomCount, 0.5);
    CSimulateObservation simulation;
    const std::string base = folder.Path("bad");
    EXPECT_FALSE(levelling ? simulation.SimulateLevelObservations(base)
                           : simulation.SimulatePlaneObservations(base))
        << c.plan;
    EXPECT_TRUE(platform.HasMessage(c.message)) << c.message << "\n" << platform.MessageLog();
    // A refusal must not leave a partial file behind that could be taken for a finished
    // simulation.
    EXPECT_FALSE(vemo::FileExists(base + (levelling ? ".in1" : ".in2"))) << c.plan;
}

TEST(SimulateObservationTest, BadPlansStopWithTheirLineAndWriteNothing) {
    // Line numbers in the messages count from 1 over the whole plan. An observation may only use a
    // declared group, so 3 fails with two groups, and points that coincide are refused because
    // they have no azimuth between them. In the last case three random numbers do not cover the
    // four observations of kSmallPlan: the zero direction needs one too, although its value stays
    // 0.
    const BadPlan cases[] = {
        {"A,0,1000,1000\nB,0,1000,2000\nA\nB,L,1\n", nullptr, 10, "OB2文件中没有精度指标"},
        {"1,2,2\nA,0,1000,\nA\nB,L,1\n", nullptr, 10, "文件中点坐标部分有错"},
        {"1,2,2\nA,0,1000,x\nA\nB,L,1\n", nullptr, 10, "第2行"},
        {"1,2,2\nA,0,1000,1000\nB,0,1000,2000\nA\nB,L,1\nQ,L,1\n", nullptr, 10,
         "测站点:Q坐标没有输入"},
        {"1,2,2\nA,0,1000,1000\nB,0,1000,2000\nQ\nB,L,1\n", nullptr, 10, "第4行"},
        {"1,2,2,M1\n2,2,2,M2\nA,0,1000,1000\nB,0,1000,2000\nA\nB,L,3\n", nullptr, 10,
         "测站A数据有错"},
        {"1,2,2\nA,0,1000,1000\nB,0,1000,2000\nA\nB,X,1\n", nullptr, 10, "测站A数据有错"},
        {"1,2,2\nA,0,1000,1000\nB,0,1000,1000\nA\nB,L,1\n", nullptr, 10, "点A与B坐标相同"},
        {kSmallPlan, "A,C,L\n", 10, "粗差数据错"},
        {kSmallPlan, "A,C,Q,5\n", 10, "站A与C粗差数据错"},
        {kSmallPlan, nullptr, 3, "随机数不够用"},
    };
    for (const BadPlan& c : cases) ExpectRefused(c, false);
}

TEST(SimulateObservationTest, WithoutRandomFileNothingIsSimulated) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write("n.ob2", kSmallPlan);
    // The plan is good and no random numbers are put in place, so only the absent random.dat can
    // stop the run.
    CSimulateObservation simulation;
    EXPECT_FALSE(simulation.SimulatePlaneObservations(folder.Path("n")));
    EXPECT_TRUE(platform.HasMessage("random.dat不存在"));
    EXPECT_FALSE(vemo::FileExists(folder.Path("n.in2")));
    EXPECT_FALSE(simulation.SimulatePlaneObservations(folder.Path("missing")));
    EXPECT_TRUE(platform.HasMessage("打开文件" + folder.Path("missing.ob2") + "错"));
}

// Three kinds of line in fixed order: classes with their sigma, points with flag 0 for known and 1
// for new, then sections. A section ends with its class; a fifth field in front of it, the 7 here,
// is the number of set-ups.
const char* const kLevelPlan =
    "1, 1.0, M1\n"
    "2, 2.0, m2\n"
    "BM1, 0, 100.000\n"
    "BM2, 0, 112.345\n"
    "P1, 1, 103.458\n"
    "P2, 1, 107.892\n"
    "BM1, P1, 1.2, 1\n"
    "P1, P2, 0.8, 7, 2\n"
    "P2, BM2, 1.5, 2\n";

TEST(SimulateObservationTest, LevellingReadsBackWithEachClassSigmaPerKilometre) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write("lv.ob1", kLevelPlan);
    // Three sections use exactly three numbers, one each.
    PutRandomNumbers(3, 1.0);
    CSimulateObservation simulation;
    ASSERT_TRUE(simulation.SimulateLevelObservations(folder.Path("lv"))) << platform.MessageLog();
    auto lines = Lines(folder.Path("lv.in1"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "    1, 1,      1.000");
    EXPECT_EQ(lines[2], "       BM1,  100.000000");
    // The error grows with the length itself: σ · L · v mm.
    EXPECT_EQ(lines[4], "       BM1,        P1,    3.4592,     1.200,-1,1");
    // 107.892 − 103.458 = 4.434, and class 2 adds 2 · 0.8 · 1 = 1.6 mm. The set-ups are passed on
    // as 7, whereas a section without them is written with −1.
    EXPECT_EQ(lines[5], "        P1,        P2,    4.4356,     0.800,7,2");

    CReadLevel record;
    ASSERT_TRUE(record.SelectDataFile(folder.Path("lv.in1").c_str()));
    ASSERT_TRUE(record.ReadData()) << platform.MessageLog();
    ASSERT_EQ(record.m_nPrecRecords, 2);
    EXPECT_EQ(record.m_precRecords[1].nCode, 2);
    EXPECT_FLOAT_EQ(record.m_precRecords[1].fKmSigma, 2.0f);
    EXPECT_EQ(record.m_precRecords[1].nSetupSigma, 2);
    ASSERT_EQ(record.m_nObs, 3);
    // Weighted by length · σ² of the section's class.
    EXPECT_NEAR(record.m_dWeightBase[2], 1.5 * 4.0, 1e-6);
    EXPECT_NEAR(record.m_dWeightBase[0], 1.2 * 1.0, 1e-6);
    // A section with set-ups is weighted by their number and not by its length: 28, where the 0.8
    // km would give 3.2.
    EXPECT_NEAR(record.m_dWeightBase[1], 7 * 2.0 * 2.0, 1e-6);  // 7 set-ups of σ 2
}

TEST(SimulateObservationTest, LevellingBlundersApplyFromToOnly) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write("lv.ob1", kLevelPlan);
    // The first entry runs against the section P1 to P2 and must leave it at 4.4340. The second
    // matches its section and adds 10 mm, 3.458 to 3.468.
    folder.Write("lvhge.inp", "P2,P1,50\nBM1,P1,10\n");
    PutRandomNumbers(3, 0.0);
    CSimulateObservation simulation;
    ASSERT_TRUE(simulation.SimulateLevelObservations(folder.Path("lv")));
    auto lines = Lines(folder.Path("lv.in1"));
    EXPECT_EQ(lines[4].substr(0, 32), "       BM1,        P1,    3.4680");
    EXPECT_EQ(lines[5].substr(0, 32), "        P1,        P2,    4.4340");
}

TEST(SimulateObservationTest, BadLevellingPlansStopWithTheirLine) {
    const BadPlan cases[] = {
        {"1,1.0,M1\nA,0,100\nB,0,100\nA,B,1.0,1\n", nullptr, 5, "点A与B高程相同"},
        {"1,1.0,M1\nA,0,100\nB,0\nA,B,1.0,1\n", nullptr, 5, "文件中点坐标部分有错"},
        {"1,1.0,M1\nA,0,100\nB,1,101\nA,,1.0,1\n", nullptr, 5, "数据文件有错!"},
        {"1,1.0,M1\nA,0,100\nB,1,101\nA,B,1.0,3\n", nullptr, 5, "第4行"},
        {"1,1.0,M1\nA,0,100\nB,1,101\nA,Q,1.0,1\n", nullptr, 5, "点Q高程没有输入"},
        {"1,1.0,M1\nA,0,100\nB,1,101\nA,B,1.0,1\n", "A,B\n", 5, "粗差数据错"},
        {"1,1.0,M1\nA,0,100\nB,1,101\nA,B,1.0,1\nB,A,1.0,1\n", nullptr, 1, "随机数不够用"},
    };
    for (const BadPlan& c : cases) ExpectRefused(c, true);
}

TEST(SimulateObservationTest, SchemeConversionWritesThePlanInItsOrder) {
    TempFolder folder;
    vemo::FakePlatform platform;
    // Mixed input on purpose: lower case, a full-width comma, CRLF endings and a blank line. The
    // output is in upper case, puts directions before distances although the scheme lists S first,
    // and gives each target its own line with group 1. Stations without observations are kept.
    folder.Write("s.FA2",
                 "1.0, 2, 2\r\np1, 0, 10, 20\r\n\r\np1\r\np2\r\ns: p2\r\nL: p2，p3\r\np3\r\n");
    ASSERT_TRUE(vemo::ConvertSchemeToOb(folder.Path("s.FA2"), folder.Path("s.ob2")));
    EXPECT_EQ(toolstest::ReadText(folder.Path("s.ob2")),
              "1.0,2,2\nP1,0,10,20\nP1\nP2\nP2,L,1\nP3,L,1\nP2,S,1\nP3\n");

    folder.Write("bad.FA2", "1.0 2 2\nP1\nP2 P3\n");
    EXPECT_FALSE(vemo::ConvertSchemeToOb(folder.Path("bad.FA2"), folder.Path("bad.ob2")));
    EXPECT_TRUE(platform.HasMessage("文件格式错!"));
    EXPECT_TRUE(platform.HasMessage("第3行"));
    EXPECT_FALSE(vemo::FileExists(folder.Path("bad.ob2")));
}

TEST(SimulateObservationTest, GpsSchemeGivesAzimuthsInTheCircleAndDistances) {
    TempFolder folder;
    vemo::FakePlatform platform;
    folder.Write("g.GFA",
                 "1.0, 3, 2\nk1 0 1000 1000\nN 1 2000 1000\nE 0 1000 3000\n"
                 "K1\na: N, E\nS: n\n");
    // The numbers are taken in the order of the observations: −2 for the azimuth to N, 0.5 for the
    // one to E and 1 for the distance to N.
    designtest::PutRandomText("共生成随机数3个.\n -2.0 0.5 1.0\n");
    ASSERT_TRUE(vemo::SimulateGpsObservations(folder.Path("g.GFA"), folder.Path("g_GPS.IN2")))
        << platform.MessageLog();
    auto lines = Lines(folder.Path("g_GPS.IN2"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "1.000, 3.000, 2.000");
    EXPECT_EQ(lines[1], "K1, 1000.000, 1000.000");
    EXPECT_EQ(lines[2], "E, 1000.000, 3000.000");
    EXPECT_EQ(lines[3], "K1");
    // Due north with −2″: 359°59′58″, not a negative angle.
    EXPECT_EQ(lines[4], "N, A, 359.5958");
    EXPECT_EQ(lines[5].substr(0, 5), "E, A,");
    EXPECT_EQ(lines[6], "N, S, 1000.0050");  // 1000 m + (3 + 2·1) mm · 1
}

TEST(SimulateObservationTest, BadGpsSchemesAreReported) {
    struct Case {
        const char* scheme;
        const char* message;
    };
    // Three random numbers are supplied, enough for all cases but the last, whose four azimuths
    // run out of them.
    const Case cases[] = {
        {"\n\n", "方案文件中精度指标错"},
        {"1 2 3\nK1 0 1000\nK1\nA: K2\n", "方案文件中点坐标格式错"},
        {"1 2 3\nK1 0 1000 1000\nK2 0 1000 2000\nK1\nA K2\n", "方案文件格式错!"},
        {"1 2 3\nK1 0 1000 1000\nK1\nA: K2\n", "测站点:K2坐标没有输入!"},
        {"1 2 3\nK1 0 1000 1000\nK2 0 1000 2000\nK1\nA: K2 K2 K2 K2\n", "随机数不够用"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        vemo::FakePlatform platform;
        folder.Write("g.GFA", c.scheme);
        PutRandomNumbers(3, 0.0);
        EXPECT_FALSE(vemo::SimulateGpsObservations(folder.Path("g.GFA"), folder.Path("g.IN2")));
        EXPECT_TRUE(platform.HasMessage(c.message)) << c.message << "\n" << platform.MessageLog();
        EXPECT_FALSE(vemo::FileExists(folder.Path("g.IN2")));
    }
}

}  // namespace
