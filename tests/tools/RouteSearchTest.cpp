// The route search: shortest paths and the spanning tree against literal
// step-by-step versions of their rules on random graphs, and the route files
// written for small networks whose loops and traverses are known by sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "platform/FakePlatform.h"
#include "tests/tools/ToolsTestSupport.h"
#include "vemowin/tools/closure/CloseCircle.h"
#include "vemowin/tools/closure/RouteSearch.h"

namespace {

using toolstest::ReadText;

// The path search as its rule reads: labels over the vertex list, the
// unvisited vertex of smallest positive label (first in the list on a tie),
// its predecessor the first visited vertex joined to it one label lower.
std::vector<int> LiteralShortestPath(int from, int to, const SideSet& set) {
    const std::vector<int>& v = set.Vertices();
    std::vector<int> label(v.size()), pred(static_cast<size_t>(set.Points()), -1);
    for (size_t i = 0; i < v.size(); ++i)
        label[i] = v[i] == from ? 0 : set.Joined(v[i], from) ? 1 : -1;
    std::vector<int> visited{from};
    std::vector<char> done(v.size());
    done[static_cast<size_t>(set.Rank(from))] = 1;
    int b = -1;
    for (size_t i = 0; i < v.size() && b < 0; ++i)
        if (label[i] == 1) b = v[i];
    if (b < 0) return {};
    pred[static_cast<size_t>(b)] = from;
    visited.push_back(b);
    done[static_cast<size_t>(set.Rank(b))] = 1;
    while (b != to && visited.size() < v.size()) {
        int lb = label[static_cast<size_t>(set.Rank(b))];
        for (size_t i = 0; i < v.size(); ++i)
            if (!done[i] && set.Joined(v[i], b) && (label[i] < 0 || label[i] > lb + 1))
                label[i] = lb + 1;
        int pick = -1;
        for (size_t i = 0; i < v.size(); ++i)
            if (!done[i] && label[i] > 0 &&
                (pick < 0 || label[i] < label[static_cast<size_t>(pick)]))
                pick = static_cast<int>(i);
        if (pick < 0) return {};
        b = v[static_cast<size_t>(pick)];
        for (int w : visited)
            if (set.Joined(w, b) &&
                label[static_cast<size_t>(set.Rank(w))] == label[static_cast<size_t>(pick)] - 1) {
                pred[static_cast<size_t>(b)] = w;
                break;
            }
        visited.push_back(b);
        done[static_cast<size_t>(pick)] = 1;
    }
    if (b != to) return {};
    std::vector<int> path;
    for (int p = to; p != from; p = pred[static_cast<size_t>(p)]) path.push_back(p);
    path.push_back(from);
    return path;
}

// The tree as its rule reads: whole passes over the sides until no side
// joins (one piece only).
std::vector<CEdge> LiteralTree(const std::vector<CEdge>& sides, int points) {
    std::vector<char> in(static_cast<size_t>(points));
    int root = sides.front().nFrom;
    for (const CEdge& s : sides)
        if (s.nFrom == 1 || s.nTo == 1) root = 1;
    in[static_cast<size_t>(root)] = 1;
    std::vector<CEdge> tree;
    for (bool grew = true; grew;) {
        grew = false;
        for (const CEdge& s : sides) {
            if (in[static_cast<size_t>(s.nFrom)] == in[static_cast<size_t>(s.nTo)]) continue;
            tree.push_back(s);
            in[static_cast<size_t>(s.nFrom)] = in[static_cast<size_t>(s.nTo)] = 1;
            grew = true;
        }
    }
    return tree;
}

std::vector<CEdge> RandomConnectedSides(std::mt19937& rng, int points, int extra) {
    std::vector<CEdge> sides;
    std::vector<int> perm(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) perm[static_cast<size_t>(i)] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int i = 1; i < points; ++i) {
        int j = std::uniform_int_distribution<int>(0, i - 1)(rng);
        sides.push_back(CEdge{perm[static_cast<size_t>(i)], perm[static_cast<size_t>(j)], 0.0});
    }
    std::uniform_int_distribution<int> any(0, points - 1);
    for (int k = 0; k < extra; ++k) {
        int a = any(rng), b = any(rng);
        if (a != b) sides.push_back(CEdge{a, b, 0.0});
    }
    std::shuffle(sides.begin(), sides.end(), rng);
    return sides;
}

bool SameSides(const std::vector<CEdge>& a, const std::vector<CEdge>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].nFrom != b[i].nFrom || a[i].nTo != b[i].nTo) return false;
    return true;
}

TEST(RouteSearch, PathsAndTreesFollowTheLiteralRulesOnRandomGraphs) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 40; ++round) {
        int points = 5 + round;
        std::vector<CEdge> sides = RandomConnectedSides(rng, points, points / 2 + round % 7);
        SideSet set(points, sides);
        PathFinder finder(set);
        std::vector<int> path;
        for (int k = 0; k < 10; ++k) {
            int a = static_cast<int>(rng() % static_cast<unsigned>(points));
            int b = static_cast<int>(rng() % static_cast<unsigned>(points));
            if (a == b) continue;
            ASSERT_EQ(finder.Find(a, b, path), PathFinder::Result::Found);
            EXPECT_EQ(path, LiteralShortestPath(a, b, set)) << "round " << round;
        }
        EXPECT_TRUE(SameSides(BuildSpanningTree(sides, points), LiteralTree(sides, points)))
            << "round " << round;
    }
}

TEST(RouteSearch, PendantChainsArePrunedAndAPieceApartGetsItsOwnTree) {
    // Triangle 0-1-2 with the chain 2-3-4 hanging off it; triangle 5-6-7 apart.
    std::vector<CEdge> sides = {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 3, 0},
                                {3, 4, 0}, {5, 6, 0}, {6, 7, 0}, {7, 5, 0}};
    std::vector<CEdge> kept = PruneDanglingEdges(sides, 8);
    EXPECT_EQ(kept.size(), 6u);
    std::vector<CEdge> tree = BuildSpanningTree(kept, 8);
    EXPECT_EQ(tree.size(), 4u);  // two points less than the six of the two pieces
    EXPECT_EQ(CollectChords(kept, tree).size(), 2u);
    SideSet set(8, tree);
    PathFinder finder(set);
    std::vector<int> path;
    EXPECT_EQ(finder.Find(0, 6, path), PathFinder::Result::Unreachable);
    EXPECT_EQ(finder.Find(5, 7, path, 2), PathFinder::Result::TooLong);
}

class LevelRoutes : public ::testing::Test {
protected:
    std::string Routes(const std::string& in1) {
        std::string path = folder.Write("net.IN1", in1);
        level.m_strPath = path;
        EXPECT_EQ(level.ReadData(), 1) << fake.MessageLog();
        CLevelCloseCircle finder(level, vemo::SilentProgress());
        EXPECT_EQ(finder.WriteRouteFile(folder.Path("net.gci")), RouteSearch::Written);
        return ReadText(folder.Path("net.gci"));
    }
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    CReadLevel level;
};

TEST_F(LevelRoutes, OneWayTriangleGivesOneLoopAndAPendantSectionNone) {
    // Each section levelled once; BM1-A hangs off the triangle.
    EXPECT_EQ(Routes("BM1 10\nA B 1 1\nB C 1 1\nC A -2 1\nBM1 A 0.5 1\n"), "1,DBX\nA\nB\nC\n");
}

TEST_F(LevelRoutes, SectionLevelledBothWaysGivesNoTwoPointLoop) {
    EXPECT_EQ(Routes("BM1 10\nA B 1 1\nB A -1 1\nB C 1 1\nC A -2 1\nBM1 A 0.5 1\n"),
              "1,DBX\nA\nB\nC\n");
}

// The point counts of the loops in a route file, in file order.
std::vector<int> LoopSizes(const std::string& routes) {
    std::vector<int> sizes;
    std::istringstream in(routes);
    for (std::string line; std::getline(in, line);) {
        if (line.find(",DBX") != std::string::npos)
            sizes.push_back(0);
        else if (line.find(",DX") != std::string::npos)
            sizes.push_back(-1000);
        else if (!sizes.empty())
            ++sizes.back();
    }
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](int n) { return n < 0; }),
                sizes.end());
    return sizes;
}

TEST_F(LevelRoutes, ChordsWithThreeThreeAndFivePointPathsComeInThatOrder) {
    // A pentagon A..E with a triangle on side A-B (point X) and one on side
    // C-D (point Y): 9 sides and 7 points give 3 loops, the triangles first.
    std::string text = "BM1 10\n";
    for (const char* s : {"A B", "B C", "C D", "D E", "E A", "A X", "X B", "C Y", "Y D", "BM1 A"})
        text += std::string(s) + " 1 1\n";
    EXPECT_EQ(LoopSizes(Routes(text)), (std::vector<int>{3, 3, 5}));
}

TEST_F(LevelRoutes, OnlyTheFirstSixRepresentativesOpenLines) {
    // Nine benchmarks on a chain of unknown points: each is its own representative.
    std::string text;
    for (int i = 1; i <= 9; ++i) text += "BM" + std::to_string(i) + " " + std::to_string(i) + "\n";
    for (int i = 1; i <= 9; ++i) {
        text += "BM" + std::to_string(i) + " U" + std::to_string(i) + " 1 1\n";
        if (i > 1) text += "U" + std::to_string(i - 1) + " U" + std::to_string(i) + " 1 1\n";
    }
    std::string gci = Routes(text);
    size_t lines = 0;
    for (size_t at = 0; (at = gci.find(",DX", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 8u + 7u + 6u + 5u + 4u + 3u);  // pairs (i, j), i <= 6, j > i
    EXPECT_EQ(gci.find("BM7\nU7\nU8\nBM8\n"), std::string::npos);
}

// Route files of networks read from their text: a plane .IN2 (angles in
// degrees) or a levelling .IN1.
class RouteFiles : public ::testing::Test {
protected:
    std::string Routes(const std::string& text, bool plane) {
        vemo::AppSettings().m_nAngleUnitType = 1;
        std::string path = folder.Write(plane ? "net.IN2" : "net.IN1", text);
        std::string routes = folder.Path(plane ? "net.cli" : "net.gci");
        RouteSearch result = RouteSearch::Failed;
        if (plane) {
            EXPECT_TRUE(planeRecord.SelectDataFile(path.c_str()) && planeRecord.ReadData())
                << fake.MessageLog();
            result = CPlaneCloseCircle(planeRecord, vemo::SilentProgress()).WriteRouteFile(routes);
        } else {
            EXPECT_TRUE(level.SelectDataFile(path.c_str()) && level.ReadData())
                << fake.MessageLog();
            result = CLevelCloseCircle(level, vemo::SilentProgress()).WriteRouteFile(routes);
        }
        EXPECT_EQ(result, RouteSearch::Written);
        return ReadText(routes);
    }
    toolstest::TempFolder folder;
    vemo::FakePlatform fake;
    CRead planeRecord;
    CReadLevel level;
};

TEST_F(RouteFiles, PlaneTriangleIsWrittenWithItsInteriorAnglesClockwise) {
    // Unknown stations A (0, 0), B (0, 100) and C observing each other, with
    // directions equal to their azimuths; A also sights the known K1 one way,
    // which gives no traverse. The tree is B-A, C-A (root A, index 1), the
    // chord C-B, its path B, A, C. With C at (100, 0) (north of A) that path
    // turns right at every point and is written reversed, so that at each
    // point the angle clockwise from the previous to the next point is the
    // interior one (at A from C to B: 90°); with C at (-100, 0) it is kept.
    struct Case {
        const char* name;
        const char* stations;
        const char* routes;
    } cases[] = {
        {"C north", "A\nB L 90\nC L 0\nK1 L 45\nB\nA L 270\nC L 315\nC\nA L 180\nB L 135\n",
         "1,DBX\nC\nA\nB\n"},
        {"C south", "A\nB L 90\nC L 180\nK1 L 45\nB\nA L 270\nC L 225\nC\nA L 0\nB L 45\n",
         "1,DBX\nB\nA\nC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string header = "1.0 2 2 1\nK1 1000 1000\n\n";
        EXPECT_EQ(Routes(header + c.stations, true), c.routes);
    }
}

TEST_F(RouteFiles, NetworksWithoutALoopSayNoCloseCircleAndKeepTheirTraverses) {
    struct Case {
        const char* name;
        bool plane;
        const char* text;
        const char* routes;
    } cases[] = {
        // Directions observed from one end only are no candidate sides.
        {"one-way directions", true,
         "1.0 2 2 1\nK1 1000 1000\n\nA\nB L 0\nC L 45\nB\nC L 90\nC\nK1 L 30\n", ""},
        {"distances only", true, "1.0 2 2 1\nK1 1000 1000\n\nA\nB S 100\nB\nK1 S 200\n", ""},
        // A levelling line between two benchmarks: its traverse, then no loop.
        {"levelling line", false, "BM1 10\nBM2 12\nBM1 A 1 1\nA BM2 1 1\n", "1,DX\nBM2\nA\nBM1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.clear();
        EXPECT_EQ(Routes(c.text, c.plane), c.routes);
        ASSERT_EQ(fake.messages.size(), 1u) << fake.MessageLog();
        EXPECT_EQ(fake.messages[0].text, "No Close Circle");
        EXPECT_EQ(fake.messages[0].caption, "Program");
    }
}

}  // namespace
