/*
 * Adjusts levelling networks that have no known height, where datum weights decide how the whole
 * network is placed. The record is read from two texts, the .IN1 sections and the .h0 approximate
 * heights with optional weights; CLevelFreeAdjust then puts the adjusted heights into the record
 * and keeps the statistics and cofactors itself. Heights are checked through datum-free quantities
 * against a solution with one point fixed, and cofactors against dense matrices formed here. The
 * height table is a separate step that the tests run after Adjust: it joins the adjusted heights
 * with a point information file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/adjust/LevelSolver.h"
#include "tests/data/LevelFiles.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"

using namespace leveltest;

namespace {

// Turns expected text, held as UTF-8 with bare line feeds, into the CR LF and GB18030 bytes the
// program writes.
std::string OnDisk(const std::string& utf8) {
    std::string crlf;
    for (char c : utf8) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return vemo::EncodeText(crlf, vemo::TextEncoding::Gb18030);
}

// Reads the small loop of the fixtures into record as network "net".
int ReadLoopFree(CReadLevelFree& record, const std::string& dir) {
    return ReadFreeText(record, dir, ReadBytes(VEMO_FIXTURES "/loopfree.IN1"),
                        ReadBytes(VEMO_FIXTURES "/loopfree.h0"), "net");
}

// A loop network with a few cross links and a section levelled both ways:
// the runs as the test knows them, the .IN1 text without known heights, and
// approximate heights with the given datum weights for the .h0 file.
struct FreeNetwork {
    std::vector<Run> runs;
    // Each h0 line is a name, an approximate height and a datum weight, in the same order as names
    // and approx.
    std::string in1, h0;
    std::vector<std::string> names;
    std::vector<double> approx;
};

// weights needs an entry for each of the seven points. The strings go into the .h0 text unchanged,
// and the tests parse the same strings for their own sums.
FreeNetwork MakeFreeNetwork(const std::vector<std::string>& weights) {
    FreeNetwork net;
    const double truth[] = {50.0, 51.237, 49.882, 53.415, 52.004, 50.771, 54.128};
    const int n = 7;
    // The links close several loops, and {1, 4} and {4, 1} are the section levelled both ways.
    int links[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6},
                      {6, 0}, {1, 4}, {2, 5}, {3, 0}, {4, 1}};
    for (int k = 0; k < 11; ++k) {
        int a = links[k][0], b = links[k][1];
        // The remainder runs through 0, 2, 4, 1, 3 as k grows, so the errors repeat as -2.2, 0,
        // 2.2, -1.1 and 1.1 mm. They are fixed, but do not cancel around the loops.
        double error = ((k * 7) % 5 - 2) * 0.0011;  // ±2.2 mm
        std::string dh = vemo::FormatText("%.4f", truth[b] - truth[a] + error);
        double km = 0.5 + 0.25 * (k % 4);
        // The difference is parsed back from its four printed decimals, so the independent
        // solution uses the very number the reader sees.
        net.runs.push_back({"Q" + std::to_string(a), "Q" + std::to_string(b), std::stod(dh), km});
        net.in1 += net.runs.back().from + " " + net.runs.back().to + " " + dh + " " +
                   vemo::FormatText("%.2f", km) + "\n";
    }
    for (int p = 0; p < n; ++p) {
        net.names.push_back("Q" + std::to_string(p));
        // The approximate heights are off by -1, 0 and +1 cm in turn, so the corrections are not
        // zero and their weighted sum is a real test. Q0, for example, gets 49.990 instead of
        // 50.0.
        net.approx.push_back(std::stod(vemo::FormatText("%.3f", truth[p] + 0.01 * ((p % 3) - 1))));
        net.h0 += net.names.back() + " " + vemo::FormatText("%.3f", net.approx.back()) + " " +
                  weights[p] + "\n";
    }
    return net;
}

// Dense normal matrix of the merged runs, unknowns in .h0 order.
std::vector<std::vector<double>> DenseNormal(const FreeNetwork& net) {
    size_t n = net.names.size();
    std::vector<std::vector<double>> normal(n, std::vector<double>(n, 0.0));
    // The name must be in net.names; for an unknown one the result would be the size of the list,
    // one past the last row.
    auto index = [&](const std::string& name) {
        return static_cast<size_t>(std::find(net.names.begin(), net.names.end(), name) -
                                   net.names.begin());
    };
    for (const Run& r : MergeRuns(net.runs)) {
        size_t a = index(r.from), b = index(r.to);
        normal[a][a] += 1.0 / r.base;
        normal[b][b] += 1.0 / r.base;
        normal[a][b] -= 1.0 / r.base;
        normal[b][a] -= 1.0 / r.base;
    }
    return normal;
}

using Matrix = std::vector<std::vector<double>>;

// Both matrices must be square and of the same size, as the size is taken from a alone.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    size_t n = a.size();
    Matrix c(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < n; ++k)
            for (size_t j = 0; j < n; ++j) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// Every cofactor of the engine, both orders asked.
Matrix Cofactors(const CLevelAdjust& engine, size_t n) {
    Matrix m(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            m[i][j] = engine.Cofactor(static_cast<int>(i), static_cast<int>(j));
    return m;
}

void ExpectSameMatrix(const Matrix& a, const Matrix& b, double tolerance, const char* what) {
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < a.size(); ++j)
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << what << " (" << i << ", " << j << ")";
}

}  // namespace

TEST(LevelFreeAdjust, EnglishReportAndHeightFileOfASmallLoop) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("freegolden");
    ASSERT_EQ(ReadLoopFree(record, dir), 1) << fake.MessageLog();
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
    // The text is compared decoded first, so that a difference can be read in the output; the
    // bytes follow.
    EXPECT_EQ(vemo::DecodeText(ReadBytes(dir + "net.ou1")),
              vemo::DecodeText(OnDisk(ReadBytes(VEMO_FIXTURES "/loopfree.ou1"))));
    EXPECT_EQ(ReadBytes(dir + "net.ou1"), OnDisk(ReadBytes(VEMO_FIXTURES "/loopfree.ou1")));
    EXPECT_EQ(ReadBytes(dir + "net.lev"), OnDisk(ReadBytes(VEMO_FIXTURES "/loopfree.lev")));
    EXPECT_EQ(fake.messages.back().text, "高程网平差完毕!");
}

TEST(LevelFreeAdjust, DatumWeightsFixTheWeightedSumOfTheCorrections) {
    // Weights may be zero or negative as long as their sum is not zero; the third set adds up to
    // 4.5. In the last set only Q6 carries weight, so it stays at its approximate height of
    // 54.118.
    const std::vector<std::string> datums[] = {
        {"1", "1", "1", "1", "1", "1", "1"},
        {"0", "2.5", "0", "1", "0", "0.5", "0"},
        {"1", "-0.5", "3", "0", "1", "0", "0"},
        {"0", "0", "0", "0", "0", "0", "1"},
    };
    for (const auto& weights : datums) {
        vemo::FakePlatform fake;
        CReadLevelFree record;
        FreeNetwork net = MakeFreeNetwork(weights);
        std::string dir = NewFolder("datum");
        ASSERT_EQ(ReadFreeText(record, dir, net.in1, net.h0, "net"), 1) << fake.MessageLog();
        CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
        ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
        double sum = 0.0;
        for (size_t p = 0; p < net.names.size(); ++p)
            sum += std::stod(weights[p]) * (record.m_dHeight[p] - net.approx[p]);
        // The datum condition: the corrections, each times its weight, add up to zero. It picks
        // one solution from the many that differ by a common shift.
        EXPECT_NEAR(sum, 0.0, 1e-9);

        // The same network with its first point fixed at its approximate height.
        Solution fixed = SolveLevelling({{net.names[0], net.approx[0]}}, net.runs);
        for (const leveltest::Run& r : MergeRuns(net.runs)) {
            auto at = [&](const std::string& name) {
                return record.m_dHeight[std::find(net.names.begin(), net.names.end(), name) -
                                        net.names.begin()];
            };
            EXPECT_NEAR(at(r.to) - at(r.from), fixed.heights[r.to] - fixed.heights[r.from], 1e-6);
        }
        EXPECT_NEAR(engine.m_dPVV, fixed.pvv, 1e-6 * fixed.pvv);
        EXPECT_NEAR(engine.m_dReportPVV, fixed.pvv, 1e-6 * fixed.pvv);
        EXPECT_NEAR(engine.m_fSigma0, fixed.sigma0, 1e-6 * fixed.sigma0);
        EXPECT_EQ(engine.m_nRedundancy, fixed.redundancy);

        // Q·g = 0: the cofactors carry the datum.
        Matrix q = Cofactors(engine, net.names.size());
        for (size_t i = 0; i < net.names.size(); ++i) {
            double qg = 0.0;
            for (size_t k = 0; k < net.names.size(); ++k) qg += q[i][k] * std::stod(weights[k]);
            EXPECT_NEAR(qg, 0.0, 1e-9);
        }

        // Q = M⁻¹·N·M⁻¹ with M = N + g·g', formed densely here.
        const size_t n = net.names.size();
        // Here g is the column of datum weights. N times a column of ones is zero, so N has no
        // inverse; adding g·g' makes one possible as long as the weights do not sum to zero.
        Matrix normal = DenseNormal(net), m = normal;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) m[i][j] += std::stod(weights[i]) * std::stod(weights[j]);
        const Matrix mi = planetest::DenseInverse(m);
        const Matrix expected = Multiply(Multiply(mi, normal), mi);
        // The size of the cofactors depends on the datum, so the tolerance is taken relative to
        // the largest expected entry.
        double scale = 0.0;
        for (const auto& row : expected)
            for (double v : row) scale = std::max(scale, std::fabs(v));
        ExpectSameMatrix(q, expected, 1e-9 * scale, "M⁻¹·N·M⁻¹");
    }
}

TEST(LevelFreeAdjust, UnitDatumWeightsGiveThePseudoInverse) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    // With equal weights the datum is a column of ones, the direction in which N is singular. That
    // is what makes the cofactor matrix the pseudo-inverse of N; with other weights it is in
    // general a different matrix.
    FreeNetwork net = MakeFreeNetwork(std::vector<std::string>(7, "1"));
    std::string dir = NewFolder("pinv");
    ASSERT_EQ(ReadFreeText(record, dir, net.in1, net.h0, "net"), 1);
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
    // The four conditions that define the Moore-Penrose inverse (Q is
    // symmetric by its storage).
    Matrix n = DenseNormal(net), q = Cofactors(engine, 7);
    ExpectSameMatrix(Multiply(Multiply(n, q), n), n, 1e-9, "N·Q·N = N");
    ExpectSameMatrix(Multiply(Multiply(q, n), q), q, 1e-9, "Q·N·Q = Q");
    Matrix nq = Multiply(n, q);
    // N and Q are both symmetric, so Q·N is the transpose of N·Q, and this one check covers both
    // symmetry conditions.
    for (size_t i = 0; i < 7; ++i)
        for (size_t j = 0; j < 7; ++j) EXPECT_NEAR(nq[i][j], nq[j][i], 1e-9) << "N·Q symmetric";
}

TEST(LevelFreeAdjust, ChainHasNoFreeDegree) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("freechain");
    // The .h0 lines carry no weights and the run still finds a datum, so a missing weight does not
    // count as zero. Three heights less one for the datum leave two unknowns for two differences,
    // hence zero free degrees and a unit weight of 0.000.
    ASSERT_EQ(ReadFreeText(record, dir, "A B 1.5 1\nB C 1 1\n", "A 1\nB 2.5\nC 3.4\n", "net"), 1);
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
    std::string report = vemo::DecodeText(ReadBytes(dir + "net.ou1"));
    EXPECT_NE(report.find("             Free Degree=         0\r\n"), std::string::npos);
    EXPECT_NE(report.find("             Unit Weight=         0.000\r\n"), std::string::npos);
    EXPECT_NE(report.find("Height Difference Number=         2\r\n"), std::string::npos);
}

// In the first two cases the weights sum to zero, once because all are zero and once as 1 - 2 + 1.
// In the other two the network falls apart: C and D form a second piece, and LONE has a height but
// no section.
TEST(LevelFreeAdjust, NetworksWithoutADatumStop) {
    struct Case {
        const char* in1;
        const char* h0;
        const char* message;  // nullptr: the list of points apart
    } cases[] = {
        {"A B 1 1\nB C 1 1\n", "A 1 0\nB 2 0\nC 3 0\n", "基准权之和为零"},
        {"A B 1 1\nB C 1 1\n", "A 1 1\nB 2 -2\nC 3 1\n", "基准权之和为零"},
        {"A B 1 1\nC D 1 1\n", "A 1\nB 2\nC 3\nD 4\n", nullptr},
        {"A B 1 1\n", "A 1\nB 2\nLONE 3\n", nullptr},
    };
    for (const auto& c : cases) {
        vemo::FakePlatform fake;
        CReadLevelFree record;
        std::string dir = NewFolder("nodatum");
        // The reader accepts all four networks; it is the adjustment that stops them.
        ASSERT_EQ(ReadFreeText(record, dir, c.in1, c.h0, "net"), 1) << fake.MessageLog();
        CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
        EXPECT_EQ(engine.Adjust(), 0) << c.in1 << c.h0;
        if (c.message) {
            EXPECT_TRUE(fake.HasMessage(c.message)) << fake.MessageLog();
        } else {
            ASSERT_EQ(fake.listDialogs.size(), 1u);
            // The text is compared from its first line break on, which skips the heading and
            // leaves just the point names. The piece holding the first point counts as the
            // network, so A and B are not listed.
            EXPECT_EQ(
                fake.listDialogs[0].text.substr(fake.listDialogs[0].text.find('\n')),
                std::string(c.h0).find("LONE") != std::string::npos ? "\nLONE\n" : "\nC\nD\n");
        }
        EXPECT_FALSE(fs::exists(dir + "net.lev"));
        EXPECT_FALSE(fake.HasMessage("高程网平差完毕!"));
    }
}

TEST(LevelFreeAdjust, CancelYesLeavesNoResults) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    fake.cancelPhase = 0;
    fake.answers = {vemo::MsgAnswer::Yes};
    std::string dir = NewFolder("freecancel");
    ASSERT_EQ(
        ReadFreeText(record, dir, "A B 1 1\nB C 1 1\nC A -2.001 1\n", "A 1\nB 2\nC 3\n", "net"), 1);
    // The window progress carries the pressed button from the platform to the engine, and the Yes
    // then ends the run before a height file is written.
    auto progress = vemo::MakeWindowProgress(std::chrono::milliseconds{0});
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), *progress);
    EXPECT_EQ(engine.Adjust(), 0);
    EXPECT_EQ(fake.messages.at(0).text, "确认中断平差处理?");
    EXPECT_FALSE(fs::exists(dir + "net.lev"));
}

// A section is found from either end, but "a" does not match "A". C has a height and no section,
// so A to C gives 0. The lookup works on the record as read, without a call to Adjust.
TEST(LevelFreeAdjust, FindSectionComparesNamesExactly) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("find");
    ASSERT_EQ(ReadFreeText(record, dir, "A B 1 1\n", "A 1\nB 2\nC 3\n", "net"), 1);
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    EXPECT_EQ(engine.FindSection("A", "B"), 1);
    EXPECT_EQ(engine.FindSection("B", "A"), 1);
    EXPECT_EQ(engine.FindSection("a", "B"), 0);
    EXPECT_EQ(engine.FindSection("A", "C"), 0);
}

TEST(LevelFreeAdjust, HeightTableFromThePointInformationFile) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("table");
    ASSERT_EQ(ReadLoopFree(record, dir), 1);
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1);
    // The name is far wider than the table's twelve-column name field, and the message must still
    // show it in full.
    std::string longName = "AVERYLONGPOINTNAMEOFFORTYTWOCHARACTERS0123";
    WriteFile(dir + "net.GIN", "b，水准桩，路边\n\nnone x y\n" + longName + " t r\n");
    // Adjust has to come first, since the table prints the adjusted heights, such as 9.9980 for A.
    // Unknown names are reported, and the table is still written.
    engine.WriteHeightTable();
    EXPECT_TRUE(fake.HasMessage("信息文件中第3行点名NONE在高程网中不存在!")) << fake.MessageLog();
    EXPECT_TRUE(fake.HasMessage("信息文件中第4行点名" + longName + "在高程网中不存在!"));

    const std::string sep = "┠──────┼─────┼──────┼─────────────────┨\n";
    std::string page =
        "\n\n" + std::string(34, ' ') + "高程成果表\n\n\n" +
        "┏━━━━━━┯━━━━━┯━━━━━━┯━━━━━━━━━━━━━━━━━┓\n"
        "┃            │          │  高    程  │                                  ┃\n"
        "┃ 点      名 │ 桩点类型 │            │          备          注          ┃\n"
        "┃            │          │   （米）   │                                  ┃\n";
    // Fields are padded by display width, where a Chinese character takes two columns. The two
    // characters of the remark use 4 of its 34 columns, which leaves 30 spaces, and the point type
    // uses 6 of 10.
    page += sep + "┃           B│    水准桩│     11.0000│" + std::string(30, ' ') + "路边┃\n";
    page += sep + "┃           A│          │      9.9980│" + std::string(34, ' ') + "┃\n";
    page += sep + "┃         高C│          │     13.0020│" + std::string(34, ' ') + "┃\n";
    // A page has fifteen rows. Three points fill the first ones, and twelve empty rows keep the
    // frame at full height.
    for (int k = 3; k < 15; ++k)
        page += sep + "┃" + std::string(12, ' ') + "│" + std::string(10, ' ') + "│" +
                std::string(12, ' ') + "│" + std::string(34, ' ') + "┃\n";
    // The page ends with the signature lines and a form feed, which is part of the compared bytes.
    page +=
        "┗━━━━━━┷━━━━━┷━━━━━━┷━━━━━━━━━━━━━━━━━┛\n\n\n"
        "测量单位：                               接收单位：\n\n" +
        std::string(8, ' ') + "年" + std::string(4, ' ') + "月" + std::string(4, ' ') + "日" +
        std::string(28, ' ') + "年" + std::string(4, ' ') + "月" + std::string(4, ' ') + "日" +
        "\n\n\n\f";
    EXPECT_EQ(vemo::DecodeText(ReadBytes(dir + "net.GZB")), vemo::DecodeText(OnDisk(page)));
    EXPECT_EQ(ReadBytes(dir + "net.GZB"), OnDisk(page));
}

TEST(LevelFreeAdjust, HeightTableFailures) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("tablebad");
    ASSERT_EQ(ReadFreeText(record, dir, "A B 1 1\n", "A 1\nB 2\n", "net"), 1);
    CLevelFreeAdjust engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1);
    // No information file exists yet, so this call only tells the user that no table will be made.
    engine.WriteHeightTable();
    EXPECT_TRUE(fake.HasMessage("高程点信息文件不存在，将不自动形成高程信息表!"));
    // The extension is in lower case here and the file is found as well. Its third line has two
    // fields where three are needed, and the blank line before it is counted in the message.
    WriteFile(dir + "net.gin", "A t r\n\nB only\n");
    engine.WriteHeightTable();
    EXPECT_TRUE(fake.HasMessage("高程点信息文件第3行格式错!")) << fake.MessageLog();
    EXPECT_FALSE(fs::exists(dir + "net.GZB")) << "no half-made table";
}

TEST(LevelFreeAdjust, ExampleNetworkAdjustsEndToEnd) {
    CReadLevelFree record;
    vemo::FakePlatform fake;
    std::string dir = NewFolder("freeexample");
    ASSERT_EQ(ReadFreeText(record, dir, ReadBytes(VEMO_EXAMPLES "/levelfree.IN1"),
                           ReadBytes(VEMO_EXAMPLES "/levelfree.h0"), "levelfree"),
              1)
        << fake.MessageLog();
    // Adjust overwrites m_dHeight, so the approximate heights are copied beforehand; without the
    // copy the weighted sum below would be zero whatever the engine did.
    std::vector<double> approx = record.m_dHeight;
    CLevelFreeAdjust engine(record, FilesIn(dir, "levelfree"), DefaultSettings(),
                            vemo::SilentProgress());
    ASSERT_EQ(engine.Adjust(), 1) << fake.MessageLog();
    double sum = 0.0;
    for (int p = 0; p < record.m_nPoint; ++p)
        sum += record.m_fDatumWeight[p] * (record.m_dHeight[p] - approx[p]);
    EXPECT_NEAR(sum, 0.0, 1e-9);
    // The comparison holds only BM1 fixed, at 100.0, so the second benchmark is an unknown in both
    // solutions and the residuals agree.
    Solution fixed = SolveLevelling({{"BM1", 100.0}}, ExampleRuns());
    EXPECT_NEAR(engine.m_dPVV, fixed.pvv, 1e-6 * fixed.pvv);
    EXPECT_NEAR(engine.m_fSigma0, fixed.sigma0, 1e-6 * fixed.sigma0);
    // Point 0 must be BM1. Heights are taken relative to it on both sides, which removes the shift
    // between the two datums.
    for (int p = 1; p < record.m_nPoint; ++p)
        EXPECT_NEAR(record.m_dHeight[p] - record.m_dHeight[0],
                    fixed.heights[record.m_strNames[p]] - 100.0, 1e-6);
    // The output files take the network's base name, here levelfree instead of net.
    EXPECT_TRUE(fs::exists(dir + "levelfree.ou1"));
    EXPECT_TRUE(fs::exists(dir + "levelfree.lev"));
}
