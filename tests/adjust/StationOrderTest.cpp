// The engines number their unknowns in an order of their own: a network
// whose sections come in a good order and the same network shuffled, as
// users type and merge files, print the same results to the last digit once
// the listings are brought to one order (rows sorted, row numbers dropped),
// and the shuffled adjustment agrees with an independent dense solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <type_traits>

#include "platform/FakePlatform.h"
#include "platform/TextFormat.h"
#include "tests/adjust/LevelSolver.h"
#include "tests/adjust/ResultLines.h"
#include "tests/data/LevelFiles.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"

using namespace leveltest;
using resultlines::Normalised;

namespace {

// An nx × ny grid of points joined to their right and lower neighbours, the
// sections listed row by row; misclosures of a few millimetres.
struct LevelGrid {
    std::vector<std::string> lines;  // section lines, in grid order
    std::vector<Run> runs;           // the same, for the dense solution
    std::map<std::string, double> known;
    std::string knownText, h0;  // known heights; approximate heights and datum weights
};

LevelGrid MakeLevelGrid(int nx, int ny) {
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto name = [&](int i, int j) { return vemo::FormatText("G%d_%d", i, j); };
    std::vector<double> h(static_cast<size_t>(nx * ny));
    for (double& v : h) v = 40.0 + 30.0 * unit(rng);
    LevelGrid grid;
    auto add = [&](int a, int b) {
        const std::string from = name(a % nx, a / nx), to = name(b % nx, b / nx);
        const std::string dh = vemo::FormatText("%.4f", h[b] - h[a] + (unit(rng) - 0.5) * 0.006);
        const double km = 0.5 + 0.25 * static_cast<int>(unit(rng) * 4);  // exact in a float
        grid.lines.push_back(from + " " + to + " " + dh + " " + vemo::FormatText("%.2f", km));
        grid.runs.push_back({from, to, std::stod(dh), km});
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int p = j * nx + i;
            if (i + 1 < nx) add(p, p + 1);
            if (j + 1 < ny) add(p, p + nx);
        }
    for (int p : {0, nx - 1, nx * ny - 1}) {
        const std::string value = vemo::FormatText("%.4f", h[p]);
        grid.known[name(p % nx, p / nx)] = std::stod(value);
        grid.knownText += name(p % nx, p / nx) + " " + value + "\n";
    }
    for (int p = 0; p < nx * ny; ++p)
        grid.h0 += name(p % nx, p / nx) + " " + vemo::FormatText("%.3f", h[p] + 0.004) + " " +
                   (p % 7 == 0 ? "1" : "0") + "\n";
    return grid;
}

std::string Joined(std::vector<std::string> lines, bool shuffled) {
    if (shuffled) std::shuffle(lines.begin(), lines.end(), std::mt19937(20261216));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct LevelRun {
    std::vector<std::string> report, heights;
    std::map<std::string, double> adjusted;
    int profile = 0;
};

template <class Engine, class Record>
bool AdjustLevel(bool shuffled, const LevelGrid& grid, LevelRun& out) {
    constexpr bool free = std::is_same_v<Engine, CLevelFreeAdjust>;
    vemo::FakePlatform fake;
    const std::string dir = NewFolder(shuffled ? "shuffled" : "ordered");
    const std::string sections = Joined(grid.lines, shuffled);
    Record record;
    int read;
    if constexpr (free)
        read = ReadFreeText(record, dir, sections, grid.h0, "net");
    else
        read = ReadLevelText(record, dir, grid.knownText + sections);
    if (read != 1) return false;
    Engine engine(record, FilesIn(dir), DefaultSettings(), vemo::SilentProgress());
    if (engine.Adjust() != 1) return false;
    // The constrained report opens with the propagated approximate heights.
    out.report = Normalised(vemo::DecodeText(ReadBytes(dir + "net.ou1")), free ? "" : "已知高程");
    out.heights = Normalised(vemo::DecodeText(ReadBytes(dir + "net.lev")));
    for (int p = 0; p < record.m_nPoint; ++p)
        out.adjusted[record.m_strNames[p]] = record.m_dHeight[p];
    out.profile = engine.m_nDiagAddress.back();
    return true;
}

TEST(StationOrder, ShuffledLevellingPrintsWhatTheOrderedFilePrints) {
    const LevelGrid grid = MakeLevelGrid(14, 12);
    for (bool free : {false, true}) {
        SCOPED_TRACE(free ? "free" : "constrained");
        LevelRun ordered, shuffled;
        auto adjust = free ? AdjustLevel<CLevelFreeAdjust, CReadLevelFree>
                           : AdjustLevel<CLevelAdjust, CReadLevel>;
        ASSERT_TRUE(adjust(false, grid, ordered));
        ASSERT_TRUE(adjust(true, grid, shuffled));
        EXPECT_GT(ordered.report.size(), 168u);  // every point and section listed
        EXPECT_EQ(resultlines::Differences(ordered.report, shuffled.report), "");
        EXPECT_EQ(resultlines::Differences(ordered.heights, shuffled.heights), "");
        // Numbered in the file's order the shuffled grid's profile would
        // reach across most of the matrix: 168 points, a band of about 14.
        EXPECT_LT(shuffled.profile, 168 * 30);
        if (free) continue;
        const Solution dense = SolveLevelling(grid.known, grid.runs);
        for (const auto& [name, height] : dense.heights)
            EXPECT_NEAR(shuffled.adjusted.at(name), height, 1e-7) << name;
    }
}

}  // namespace
