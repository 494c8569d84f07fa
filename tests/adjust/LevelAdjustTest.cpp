/*
 * Runs the levelling adjustment from network text to written files and compares it with an
 * independent least-squares solution, stored fixtures or hand-worked numbers. ReadLevelText fills
 * a CReadLevel record, and CLevelAdjust works on that same record, so the adjusted heights are
 * read from the record and the statistics and cofactors from the engine. Adjust returns 1 for a
 * completed run and 0 for one that stops early, and AdjustText adds -1 for a failed read. A
 * FakePlatform in scope collects the boxes shown and supplies the answers. The later tests check
 * which files a stopped run leaves behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/adjust/LevelSolver.h"
#include "tests/data/LevelFiles.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/level/LevelAdjust.h"

using namespace leveltest;

namespace {

// A generated network: a chain with cross links, some sections levelled both
// ways, and small deterministic errors.
struct Generated {
    // The same network twice: text is what the reader gets, while known and runs hold the numbers
    // for the independent solver.
    std::string text;
    std::map<std::string, double> known;
    std::vector<Run> runs;
};

// knownCount must lie between 1 and points, so that the step between known points is at least 1.
// With 40 points and 4 known the step is 10, and P0, P10, P20 and P30 are known.
Generated GenerateNetwork(int points, int knownCount) {
    Generated g;
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, so each run builds the same network.
    // Unsigned arithmetic wraps by definition, and sixteen middle bits divided by 65536 give a
    // value from 0 up to but not including 1.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
    };
    std::vector<double> height(static_cast<size_t>(points));
    for (auto& h : height) h = 100.0 + 50.0 * next();
    auto name = [](int p) { return "P" + std::to_string(p); };
    for (int p = 0; p < points; p += points / knownCount) {
        // The height is parsed back from its printed form, so the solver starts from the same
        // rounded number as the reader. Passing the unrounded height would add a difference of up
        // to 0.05 mm that has nothing to do with the adjustment.
        g.known[name(p)] = std::stod(vemo::FormatText("%.4f", height[p]));
        g.text += name(p) + " " + vemo::FormatText("%.4f", height[p]) + "\n";
    }
    auto add = [&](int a, int b) {
        // The cast leaves 0 to 7, so lengths run from 0.5 to 2.25 km in steps of 0.25, which two
        // decimals also print without loss.
        double km = 0.5 + 0.25 * static_cast<int>(next() * 8);  // exact in a float
        double error = (next() - 0.5) * 0.006;                  // up to ±3 mm
        std::string dh = vemo::FormatText("%.5f", height[b] - height[a] + error);
        g.text += name(a) + " " + name(b) + " " + dh + " " + vemo::FormatText("%.2f", km) + "\n";
        g.runs.push_back({name(a), name(b), std::stod(dh), km});
    };
    // For 40 points this gives 39 chain links, 13 cross links and 8 repeated sections. For
    // example, p = 0 adds P0 to P1 and P3 back to P0, and p = 1 adds P1 to P2 and then P2 to P1.
    for (int p = 0; p + 1 < points; ++p) {
        add(p, p + 1);
        if (p % 3 == 0 && p + 3 < points) add(p + 3, p);
        if (p % 5 == 1) add(p + 1, p);  // the same section the other way
    }
    return g;
}

std::string Decode(const std::string& bytes) {
    return vemo::DecodeText(bytes);
}

// Reads the network into record from a fresh folder and adjusts it, every
// step shown in the progress window of the test's platform.
int AdjustText(CReadLevel& record, const std::string& dir, const std::string& text) {
    // -1 keeps a network that could not be read apart from the engine's own 0, so a test expecting
    // a stopped adjustment cannot pass on a failed read.
    if (ReadLevelText(record, dir, text) != 1) return -1;
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    CLevelAdjust engine(record, FilesIn(dir), DefaultSettings(), *progress);
    return engine.Adjust();
}

// For tests that look only at the files and boxes; the record with the adjusted heights is dropped
// on return.
int AdjustText(const std::string& dir, const std::string& text) {
    CReadLevel record;
    return AdjustText(record, dir, text);
}

// Points are matched by name, since the solver keeps its unknowns in an order of its own. The
// tolerances for the sum of squares and the unit-weight error scale with the expected values, so
// the network needs redundancy and nonzero residuals.
void ExpectAgreement(const Solution& expected, const CReadLevel& r, const CLevelAdjust& engine) {
    for (int p = 0; p < r.m_nPoint; ++p)
        EXPECT_NEAR(r.m_dHeight[p], expected.heights.at(r.m_strNames[p]), 1e-6) << r.m_strNames[p];
    EXPECT_NEAR(engine.m_dPVV, expected.pvv, 1e-6 * expected.pvv);
    EXPECT_NEAR(engine.m_dReportPVV, expected.pvv, 1e-6 * expected.pvv);
    EXPECT_NEAR(engine.m_fSigma0, expected.sigma0, 1e-6 * expected.sigma0);
    EXPECT_EQ(engine.m_nRedundancy, expected.redundancy);
    std::map<std::string, int> row;
    for (size_t i = 0; i < expected.unknowns.size(); ++i)
        row[expected.unknowns[i]] = static_cast<int>(i);
    // Known points take the first m_nKnown places in the record, while cofactors are numbered from
    // the first unknown. With two known points, record point 2 is therefore cofactor row 0. Only
    // pairs with b at or after a are compared.
    for (int a = r.m_nKnown; a < r.m_nPoint; ++a)
        for (int b = a; b < r.m_nPoint; ++b) {
            int i = a - r.m_nKnown, j = b - r.m_nKnown;
            EXPECT_NEAR(engine.Cofactor(i, j),
                        expected.q[row[r.m_strNames[a]]][row[r.m_strNames[b]]], 1e-9);
        }
}

}  // namespace

TEST(LevelAdjust, AgreesWithAnIndependentLeastSquaresSolution) {
    Generated g = GenerateNetwork(40, 4);
    std::string example = ReadBytes(VEMO_EXAMPLES "/level.IN1");
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, double> known;
        std::vector<leveltest::Run> runs;
    } cases[] = {
        {"example", example, {{"BM1", 100.0}, {"BM2", 112.345}}, ExampleRuns()},
        {"generated", g.text, g.known, g.runs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::FakePlatform fake;
        std::string dir = NewFolder(c.name);
        CReadLevel record;
        ASSERT_EQ(ReadLevelText(record, dir, c.text), 1) << fake.MessageLog();
        CLevelAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
        ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
        Solution expected = SolveLevelling(c.known, c.runs);
        // Without redundancy the residuals would vanish, and the relative tolerances in
        // ExpectAgreement would shrink to nothing.
        ASSERT_GT(expected.redundancy, 0);
        ExpectAgreement(expected, record, engine);
        EXPECT_EQ(fake.messages.back().text, "高程网平差完毕!");
        EXPECT_EQ(fake.messages.back().caption, "高程网平差 VEMO-PLORIN");
        EXPECT_TRUE(fs::exists(dir + "net.lev"));
    }
}

TEST(LevelAdjust, ReportAndHeightFileOfASmallLoop) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("golden");
    ASSERT_EQ(AdjustText(dir, ReadBytes(VEMO_FIXTURES "/loop.IN1")), 1) << fake.MessageLog();
    // The fixtures are kept with bare line feeds, while the program writes CR LF and GB18030, so
    // the expected text is converted before the bytes are compared.
    auto expected = [](const char* file) {
        std::string text = ReadBytes(std::string(VEMO_FIXTURES "/") + file), crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return vemo::EncodeText(crlf, vemo::TextEncoding::Gb18030);
    };
    // The decoded comparison comes first so that a mismatch prints as readable text; the byte
    // comparison below it also covers the encoding.
    EXPECT_EQ(Decode(ReadBytes(dir + "net.ou1")), Decode(expected("loop.ou1")));
    EXPECT_EQ(ReadBytes(dir + "net.ou1"), expected("loop.ou1"));
    EXPECT_EQ(ReadBytes(dir + "net.lev"), expected("loop.lev"));
}

TEST(LevelAdjust, ApproximateHeightsPropagateInFileOrder) {
    vemo::FakePlatform fake;
    // C is reached only in the second pass, through B found later in the first.
    CReadLevel record;
    ASSERT_EQ(ReadLevelText(record, NewFolder("approx"), "A 10\nB C 1.5 1\nA B 2.25 1\nD E 1 1\n"),
              1);
    // In the first pass B C has no height at either end, then A B gives B = 10 + 2.25 = 12.25. The
    // second pass gives C = 12.25 + 1.5 = 13.75. The result is 0 even though D and E stay
    // unreached.
    EXPECT_EQ(CLevelAdjust::CalculateApproximateHeights(record), 0);
    EXPECT_EQ(record.m_strNames, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_DOUBLE_EQ(record.m_dHeight[1], 12.25);
    EXPECT_DOUBLE_EQ(record.m_dHeight[2], 13.75);
    // -100000 marks a point without a height, so it must not be read as a real one.
    EXPECT_DOUBLE_EQ(record.m_dHeight[3], -100000.0);
    EXPECT_DOUBLE_EQ(record.m_dHeight[4], -100000.0);
}

TEST(LevelAdjust, PointsNoKnownHeightReachesStopTheAdjustment) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("apart");
    // C, D and C2 hang together but have no link to A. The input spells the last one c2, and the
    // list shows it in upper case.
    EXPECT_EQ(AdjustText(dir, "A 10\nA B 1 1\nC D 1 1\nD c2 1 1\n"), 0);
    ASSERT_EQ(fake.listDialogs.size(), 1u);
    EXPECT_NE(fake.listDialogs[0].text.find("\nC\nD\nC2\n"), std::string::npos)
        << fake.listDialogs[0].text;
    EXPECT_FALSE(fake.HasMessage("高程网平差完毕!"));
    EXPECT_FALSE(fs::exists(dir + "net.lev"));
    // The report is still written up to the approximate heights, and only the adjusted section is
    // absent.
    std::string report = Decode(ReadBytes(dir + "net.ou1"));
    EXPECT_NE(report.find("近似高程"), std::string::npos);
    EXPECT_EQ(report.find("平差后高程值"), std::string::npos);
}

TEST(LevelAdjust, EveryPointKnownWritesTheApproximateSectionOnly) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("allknown");
    // With no unknown height there is nothing to solve, so the run returns 0 without any box, and
    // the 1 mm between the section and the known heights is left alone.
    EXPECT_EQ(AdjustText(dir, "A 10\nB 11\nA B 1.001 1\n"), 0);
    std::string report = Decode(ReadBytes(dir + "net.ou1"));
    EXPECT_NE(report.find("高程网平差结果"), std::string::npos);
    EXPECT_EQ(report.find("已知高程"), std::string::npos);
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
}

TEST(LevelAdjust, ChainWithoutRedundancyHasNoUnitWeightError) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("chain");
    CReadLevel record;
    // Two sections fix two unknowns exactly: C = 10 + 1.5 - 0.25 = 11.25. The redundancy is zero,
    // so the unit-weight error is printed as 0.000 instead of coming from a division by zero.
    ASSERT_EQ(AdjustText(record, dir, "A 10\nA B 1.5 1\nB C -0.25 2\n"), 1);
    std::string report = Decode(ReadBytes(dir + "net.ou1"));
    EXPECT_NE(report.find("                  单位权=         0.000(mm)\r\n"), std::string::npos);
    EXPECT_NE(report.find("       11.2500     0.00\r\n"), std::string::npos) << report;
    EXPECT_NEAR(record.m_dHeight[2], 11.25, 1e-9);
}

TEST(LevelAdjust, DifferenceBetweenKnownPointsHasNoStandardError) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("knownpair");
    ASSERT_EQ(AdjustText(dir, "A 10\nB 11\nA B 1.002 1\nA C 0.5 1\nC B 0.5 1\n"), 1);
    std::string report = Decode(ReadBytes(dir + "net.ou1"));
    // Both ends are fixed, so the adjusted difference is 11 - 10 = 1.0000 and the correction
    // 1.0000 - 1.002 = -2.00 mm. A difference between fixed heights has no error of its own, hence
    // the 0.00.
    EXPECT_NE(report.find("        1        A        B         1.0000         -2.00         0.00"),
              std::string::npos)
        << report;
}

TEST(LevelAdjust, CancellingTheCofactorsAsksFirst) {
    struct Case {
        std::deque<vemo::MsgAnswer> answers;
        int result;
    } cases[] = {
        {{vemo::MsgAnswer::Yes}, 0},
        {std::deque<vemo::MsgAnswer>(100, vemo::MsgAnswer::No), 1},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        fake.cancelPhase = 0;  // every phase reports the button pressed
        fake.answers = c.answers;
        std::string dir = NewFolder("cancel");
        for (const char* name : {"net.lev", "net.ou1"})  // a previous run's
            std::ofstream(dir + name, std::ios::binary) << "old";
        // The loop misses closure by 1 + 1 - 2.003 = -3 mm, so the run that goes on has something
        // to adjust.
        EXPECT_EQ(AdjustText(dir, "A 10\nA B 1 1\nB C 1 1\nC A -2.003 1\n"), c.result);
        ASSERT_FALSE(fake.messages.empty());
        EXPECT_EQ(fake.messages[0].text, "确认中断平差处理?");
        EXPECT_EQ(fake.messages[0].buttons, vemo::MsgButtons::YesNo);
        EXPECT_EQ(fake.messages[0].icon, vemo::MsgIcon::Question);
        // A stopped run leaves the previous run's files as they were.
        const bool stopped = c.result == 0;
        EXPECT_EQ(ReadBytes(dir + "net.lev") == "old", stopped);
        std::string report = Decode(ReadBytes(dir + "net.ou1"));
        EXPECT_EQ(report == "old", stopped);
        EXPECT_EQ(report.find("平差后高程值") != std::string::npos, !stopped);
    }
}

TEST(LevelAdjust, FilesThatCannotBeWrittenAreReported) {
    {
        vemo::FakePlatform fake;
        std::string dir = NewFolder("noreport");
        CReadLevel record;
        ASSERT_EQ(ReadLevelText(record, dir, "A 10\nA B 1 1\n"), 1);
        // The network is read from a folder that exists, and only the output goes to a missing
        // one, so the failure comes from opening the report and not from the reader.
        CLevelAdjust engine(record, FilesIn(dir + "missing/"), DefaultSettings(),
                            vemo::SilentProgress());
        EXPECT_EQ(engine.Adjust(), 0);
        EXPECT_TRUE(fake.HasMessage("打开文件'" + dir +
                                    "missing/net.ou1'出错:" + std::strerror(ENOENT) + "!"))
            << fake.MessageLog();
    }
    {
        vemo::FakePlatform fake;
        std::string dir = NewFolder("nolev");
        fs::create_directory(dir + "net.lev");  // a folder stands where the file goes
        std::ofstream(dir + "net.ou1", std::ios::binary) << "old";
        // The report and the height file go in place together or not at all.
        EXPECT_EQ(AdjustText(dir, "A 10\nA B 1 1\n"), 0);
        EXPECT_TRUE(fake.HasMessage("写文件'" + dir + "net.lev'出错:" + std::strerror(EISDIR)))
            << fake.MessageLog();
        EXPECT_FALSE(fake.HasMessage("高程网平差完毕!"));
        EXPECT_EQ(ReadBytes(dir + "net.ou1"), "old");
    }
}

TEST(LevelAdjust, ExtremeValuesNeverReachTheResultsAsNonNumbers) {
    // The first input passes the largest double, about 1.8e308, as soon as two differences are
    // added. The other two set extremely short lengths against extremely long ones, which drives
    // the weights far apart.
    const char* inputs[] = {
        "A 1e308\nA B 1e308 1\nB C 1e308 1\nC A 1 1\n",
        "A 0\nA B 1 1e-300\nB C 1 1e300\nC A -2 1\n",
        "A 0\nB 1e15\nA C 1 1e-30\nC B 1 1e30\n",
    };
    for (const char* text : inputs) {
        vemo::FakePlatform fake;
        std::string dir = NewFolder("extreme");
        int result = AdjustText(dir, text);
        // Either outcome is accepted: a stop with a message, or files whose text holds no
        // non-number.
        if (result != 1) {  // the reader or the engine stopped, and said why
            EXPECT_FALSE(fake.messages.empty()) << text;
            continue;
        }
        std::string report =
            Decode(ReadBytes(dir + "net.ou1")) + Decode(ReadBytes(dir + "net.lev"));
        EXPECT_EQ(report.find("nan"), std::string::npos) << text;
        EXPECT_EQ(report.find("inf"), std::string::npos) << text;
    }
}

// The reader's ranges keep the sums finite; a record that holds a value no
// reader lets through still stops before anything is written.
TEST(LevelAdjust, ResultsThatAreNotFiniteStopTheAdjustmentWithNothingWritten) {
    // 1e40 fits a double but lies beyond the largest float, about 3.4e38, while the square of
    // 1e200 already overflows a double. Both end in the same message about the unit-weight error.
    struct Case {
        double diff;  // the second section's height difference, metres
        const char* named;
    } cases[] = {
        {1e40, "平差结果超出数值范围(单位权中误差)，高程网平差中止!"},
        {1e200, "平差结果超出数值范围(单位权中误差)，高程网平差中止!"},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        std::string dir = NewFolder("notfinite");
        CReadLevel record;
        ASSERT_EQ(ReadLevelText(record, dir, "A 10\nB 20\nA C 1 1\nC B 1 1\nA B 10 1\n"), 1);
        // The value is put in after reading, because the reader would refuse it. Index 1 is the
        // section from C to B, and both stored copies of its difference are changed together.
        record.m_dDiff[1] = record.m_dMeasured[1] = c.diff;
        CLevelAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
        EXPECT_EQ(engine.Adjust(), 0) << c.diff;
        ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
        EXPECT_EQ(fake.messages[0].text, c.named);
        EXPECT_EQ(fake.messages[0].caption, "高程网平差 VEMO-PLORIN");
        EXPECT_FALSE(fs::exists(dir + "net.lev"));
        EXPECT_FALSE(fs::exists(dir + "net.ou1"));
    }
}

TEST(LevelAdjust, VeryLowKnownHeightsStayKnown) {
    vemo::FakePlatform fake;
    std::string dir = NewFolder("low");
    CReadLevel record;
    // -20000 is a real height although far below zero, and must not be mistaken for the -100000 of
    // an unreached point. The loop closes exactly, 2 - 0.5 = 1.5, so B is -20001.5 and C is
    // -19999.5.
    ASSERT_EQ(AdjustText(record, dir, "A -20000\nB A 1.5 1\nB C 2 1\nC A -0.5 1\n"), 1)
        << fake.MessageLog();
    EXPECT_DOUBLE_EQ(record.m_dHeight[0], -20000.0);
    Solution expected = SolveLevelling(
        {{"A", -20000.0}}, {{"B", "A", 1.5, 1.0}, {"B", "C", 2.0, 1.0}, {"C", "A", -0.5, 1.0}});
    EXPECT_NEAR(record.m_dHeight[1], expected.heights["B"], 1e-6);
    EXPECT_NEAR(record.m_dHeight[2], expected.heights["C"], 1e-6);
}
