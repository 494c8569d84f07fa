// The point order of the file ordering on small graphs worked out by hand
// from its rules, and the numbers an ordered file writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemowin/data/PointOrdering.h"

namespace {

TEST(PointOrdering, OrdersSmallNetworksAsTheirRulesGive) {
    struct Case {
        const char* name;
        int points, known;
        std::vector<CEdge> sides;
        int planeStart, levelStart;
        std::vector<int> order;  // from the plane start
    } cases[] = {
        // A(0), B(1), C(2) joined by A-B, then B-C.
        {"A-B-C", 3, 0, {{0, 1, 0}, {1, 2, 0}}, 0, 0, {0, 1, 2}},
        // Known K(0). A(1) is joined only to K; K's first open unknown
        // neighbour is C(3), whose open neighbour D(4), not C itself, enters
        // the front; D then brings C; B(2), joined to nothing, comes last.
        {"via a known point", 5, 1, {{1, 0, 0}, {0, 3, 0}, {3, 4, 0}}, 1, 1, {1, 4, 3, 2}},
        // Two pieces, 0-3 and 2-1: the levelling start is seeded by the last
        // side; the piece the front never reaches is appended in index order.
        {"piece apart", 4, 0, {{0, 3, 0}, {2, 1, 0}}, 0, 2, {0, 3, 1, 2}},
        // A star, hub H(0) and leaves 1 .. 5: the leaf 1 starts, H enters
        // the front, and each leaf (score 0) goes before H (score: the
        // leaves left outside the front, less one) until H ties with the
        // last leaf and, the earlier candidate, wins.
        {"star",
         6,
         0,
         {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}},
         1,
         1,
         {1, 2, 3, 4, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderingGraph graph = MakeOrderingGraph(c.points, c.known, c.sides);
        ASSERT_EQ(FindPlaneStartPoint(graph), c.planeStart);
        EXPECT_EQ(FindLevelStartPoint(graph), c.levelStart);
        EXPECT_EQ(OrderPoints(graph, c.planeStart), c.order);
    }
}

TEST(PointOrdering, AStationWithThousandsOfTargetsIsOrderedAfterThem) {
    // The known station K(0) and its orientation point O(1) with the new
    // station H(2), which observes 5,000 points; K also observes H.
    constexpr int kLeaves = 5000;
    std::vector<CEdge> sides{{0, 1, 0}, {0, 2, 0}};
    for (int p = 3; p < 3 + kLeaves; ++p) sides.push_back({2, p, 0});
    const OrderingGraph graph = MakeOrderingGraph(3 + kLeaves, 2, sides);
    const std::vector<int> order = OrderPoints(graph, *FindPlaneStartPoint(graph));
    // From the first leaf, every leaf but the last, H, then the last leaf.
    ASSERT_EQ(order.size(), static_cast<size_t>(kLeaves + 1));
    for (int k = 0; k < kLeaves - 1; ++k) ASSERT_EQ(order[k], 3 + k) << k;
    EXPECT_EQ(order[kLeaves - 1], 2);
    EXPECT_EQ(order[kLeaves], 2 + kLeaves);
}

TEST(PointOrdering, OrderedFilesWriteEveryValueSoThatItReadsBackTheSame) {
    struct Case {
        double value;
        const char* text;
    } doubles[] = {
        {90.0, "90.000000"},
        {123.456789012, "123.456789012"},  // a packed angle to
                                           // 0.00001"
        {266.3233413, "266.3233413"},
        {-2.0040004, "-2.0040004"},
        {0.1, "0.100000"},
    };
    for (const Case& c : doubles) EXPECT_EQ(ExactDecimal(c.value), c.text);
    struct FloatCase {
        float value;
        int decimals;
        float scale;
        const char* text;
    } floats[] = {
        {1.5f, 3, 1.0f, "1.500"},
        {0.1234567f, 6, 1.0f, "0.1234567"},
        {2.0f, 6, 1.0f, "2.000000"},
        // A gon sigma of 3 is held as 3 × 0.324 arc seconds and written as 3.
        {3.0f * 0.324f, 6, 0.324f, "3.000000"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ExactDecimal(c.value, c.decimals, c.scale), c.text);
}

}  // namespace
