// An ordered levelling file adjusts to the same heights, [pvv] and sigma0 as
// the file it was ordered from, and the networks numbered at random get a
// narrower normal matrix in the ordered file's numbering, while the engine
// numbers its unknowns narrowly whatever the file's order; where the network is small enough the
// input's solution is also checked against an independent dense least-squares solution of the
// sections as listed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/adjust/LevelSolver.h"
#include "tests/data/LevelFiles.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/data/ReadLevelOrder.h"

using namespace leveltest;

namespace {

struct Network {
    std::string text;
    std::map<std::string, double> known;
    std::vector<leveltest::Run> runs;
};

// `points` points joined in a chain plus random cross sections, a tenth of
// them levelled both ways, the section lines shuffled; known points spread.
Network RandomNetwork(int points, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto name = [](int p) { return "Q" + std::to_string(p); };
    std::vector<double> h(static_cast<size_t>(points));
    for (double& v : h) v = 50.0 + 100.0 * unit(rng);
    Network net;
    for (int p = 0; p < points; p += points / 4) {
        std::string value = vemo::FormatText("%.4f", h[p]);
        net.known[name(p)] = std::stod(value);
        net.text += name(p) + " " + value + "\n";
    }
    std::set<std::pair<int, int>> used;
    std::vector<std::pair<std::string, leveltest::Run>> lines;
    auto add = [&](int a, int b) {
        if (a == b || !used.insert({a, b}).second) return;
        double km = 0.25 * (1 + static_cast<int>(unit(rng) * 12));  // exact in a float
        std::string dh = vemo::FormatText("%.5f", h[b] - h[a] + (unit(rng) - 0.5) * 0.008);
        lines.push_back({name(a) + " " + name(b) + " " + dh + " " + vemo::FormatText("%.2f", km),
                         {name(a), name(b), std::stod(dh), km}});
    };
    for (int p = 0; p + 1 < points; ++p) unit(rng) < 0.5 ? add(p, p + 1) : add(p + 1, p);
    std::uniform_int_distribution<int> pick(0, points - 1);
    for (int k = 0; k < points / 2; ++k) {
        int a = pick(rng), b = std::min(points - 1, a + 1 + pick(rng) % 20);
        add(a, b);
        if (k % 10 == 0) add(b, a);
    }
    // The runs keep the file's order: of a section levelled both ways, the
    // run written first lends the merged observation its weight.
    std::shuffle(lines.begin(), lines.end(), rng);
    for (const auto& [line, run] : lines) {
        net.text += line + "\n";
        net.runs.push_back(run);
    }
    return net;
}

struct Adjusted {
    std::map<std::string, double> heights;
    double pvv = 0.0;
    double sigma0 = 0.0;
    int profile = 0;      // elements of the engine's normal-matrix profile
    int fileProfile = 0;  // the same with the unknowns numbered as the file's points
};

// Elements of the profile of the normal matrix whose unknowns are the
// record's unknown points in their file numbering.
int FileOrderProfile(const CReadLevel& record) {
    std::vector<int> low(static_cast<size_t>(record.m_nPoint));
    for (int p = 0; p < record.m_nPoint; ++p) low[p] = p;
    for (int i = 0; i < record.m_nObs; ++i) {
        int a = record.m_nFrom[i], b = record.m_nTo[i];
        if (a < record.m_nKnown || b < record.m_nKnown) continue;
        low[a] = std::min(low[a], b);
        low[b] = std::min(low[b], a);
    }
    int total = 0;
    for (int p = record.m_nKnown; p < record.m_nPoint; ++p) total += p - low[p] + 1;
    return total;
}

bool Adjust(const std::string& path, Adjusted& out) {
    CReadLevel record;
    if (!record.SelectDataFile(path.c_str()) || record.ReadData() != 1) return false;
    CLevelAdjust engine(record, NetworkOf(path), DefaultSettings(), vemo::SilentProgress());
    if (engine.Adjust() != 1) return false;
    for (int p = 0; p < record.m_nPoint; ++p)
        out.heights[record.m_strNames[p]] = record.m_dHeight[p];
    out.pvv = engine.m_dPVV;
    out.sigma0 = engine.m_fSigma0;
    out.profile = engine.m_nDiagAddress.back();
    out.fileProfile = FileOrderProfile(record);
    return true;
}

void ExpectSolution(const Adjusted& a, const Solution& s) {
    for (const auto& [name, height] : s.heights)
        EXPECT_NEAR(a.heights.at(name), height, 1e-6) << name;
    EXPECT_NEAR(a.pvv, s.pvv, 1e-6 * s.pvv);
    EXPECT_NEAR(a.sigma0, s.sigma0, 1e-6 * s.sigma0);
}

TEST(LevelOrderRoundTrip, OrderedFileAdjustsLikeTheInput) {
    Network random = RandomNetwork(150, 7);
    Network large = RandomNetwork(2000, 11);  // too large for the dense check
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, double> known;
        std::vector<leveltest::Run> runs;  // none: too large for the dense solution
        bool shuffled = false;             // numbered at random, so ordering narrows it
    } cases[] = {
        // precision records and lines of 4, 5 and 6 values
        {"example",
         ReadBytes(VEMO_EXAMPLES "/level.IN1"),
         {{"BM1", 100.0}, {"BM2", 112.345}},
         ExampleRuns()},
        // a loop and a line between two benchmarks
        {"closure example",
         ReadBytes(VEMO_EXAMPLES "/closure.IN1"),
         {{"A", 100.0}, {"B", 110.0}},
         {{"A", "P1", 2.004, 1.0},
          {"P1", "P2", 3.0, 1.0},
          {"P2", "B", 4.999, 2.0},
          {"P2", "A", -5.0, 1.0}}},
        {"random", random.text, random.known, random.runs, true},
        {"random 2,000", large.text, large.known, {}, true},
        // a section between the two known points first, names in lower case
        {"known-known first",
         "A 100.000\nB 110.000\nA B 10.0020 2.0\nb p2 -5.0000 1.0\na p1 2.0040 1.0\n"
         "P1 P2 3.0000 1.0\nP2 A -5.0000 1.0\n",
         {{"A", 100.0}, {"B", 110.0}},
         {{"A", "B", 10.002, 2.0},
          {"B", "P2", -5.0, 1.0},
          {"A", "P1", 2.004, 1.0},
          {"P1", "P2", 3.0, 1.0},
          {"P2", "A", -5.0, 1.0}}},
        // values with more than six decimals are not rounded by the ordering
        {"seven decimals",
         "A 100.0000004\nB 110.0\nP1 A -2.0040004 0.1234567\nP1 B 7.9960003 0.3\n"
         "A B 10.0000007 0.7654321\n",
         {{"A", 100.0000004}, {"B", 110.0}},
         {{"P1", "A", -2.0040004, 0.1234567f},
          {"P1", "B", 7.9960003, 0.3f},
          {"A", "B", 10.0000007, 0.7654321f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::FakePlatform fake;
        std::string dir = NewFolder(c.name);
        std::string input = dir + "net.IN1";
        WriteFile(input, c.text);
        CReadLevelOrder order;
        ASSERT_TRUE(order.SelectDataFile(input.c_str()));
        ASSERT_EQ(order.OrderFile(), 1) << fake.MessageLog();
        EXPECT_EQ(order.m_strOrderPath, dir + "net");
        Adjusted plain, ordered;
        ASSERT_TRUE(Adjust(input, plain)) << fake.MessageLog();
        ASSERT_TRUE(Adjust(order.m_strOrderPath, ordered)) << fake.MessageLog();
        // The same network numbered otherwise: equal but for rounding in the sums.
        ASSERT_EQ(ordered.heights.size(), plain.heights.size());
        for (const auto& [name, height] : plain.heights)
            EXPECT_NEAR(ordered.heights.at(name), height, 1e-9) << name;
        EXPECT_NEAR(ordered.pvv, plain.pvv, 1e-9 * plain.pvv);
        EXPECT_NEAR(ordered.sigma0, plain.sigma0, 1e-6 * plain.sigma0);  // a float
        if (c.shuffled) {
            EXPECT_LT(ordered.fileProfile * 3, plain.fileProfile);
            EXPECT_LT(plain.profile * 3, plain.fileProfile);
            EXPECT_LT(ordered.profile * 3, plain.fileProfile);
        }
        if (!c.runs.empty()) ExpectSolution(plain, SolveLevelling(c.known, c.runs));
    }
}

}  // namespace
