// The closure route search and the observation-file ordering on generated
// networks of 1,000, 5,000 and 20,000 points whose points are numbered at
// random (the stations of a plane grid, the sections of a levelling network,
// shuffled in the file), and the plane adjustment of the 5,000-point grid
// from the file as it stands and from its ordered copy.
//
// Reported: wall time per run (and the fitted growth over the sizes), the
// loops written, the process's peak resident memory (run one size at a time
// with --benchmark_filter for a peak that belongs to that size), and the
// profile of the point graph (Σ over the unknown points of the distance from
// the point to its lowest-numbered unknown neighbour) as the file numbers the
// points, as the ordering numbers them, and as a reverse Cuthill–McKee order
// of the same graph numbers them, for reference. The adjustment reports the
// elements of the engine's own normal-matrix profile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <numeric>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GridNetwork.h"
#include "PeakMemory.h"
#include "PhaseProgress.h"
#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/PointOrdering.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelOrder.h"
#include "vemowin/data/ReadOrder.h"
#include "vemowin/tools/closure/CloseCircle.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Grid sides for about n points: 25 × 40, 50 × 100, 100 × 200.
std::pair<int, int> GridShape(int n) {
    int nx = static_cast<int>(std::lround(std::sqrt(n / 2.0)));
    return {nx, n / nx};
}

// The plane grid of n points with its stations in random order, written once
// per size; the file's path.
std::string PlaneFile(const fs::path& dir, int n) {
    std::string path = (dir / ("plane" + std::to_string(n) + ".IN2")).string();
    if (fs::exists(path)) return path;
    auto [nx, ny] = GridShape(n);
    MakeGrid(nx, ny);
    std::vector<int> stations(static_cast<size_t>(readPlane.m_nPoint));
    std::iota(stations.begin(), stations.end(), 0);
    std::shuffle(stations.begin(), stations.end(), std::mt19937(20261216));
    WriteGridFile(path, stations);
    return path;
}

// A levelling network of n points: a chain levelled point to point plus n/2
// sections to points up to 20 further on, a tenth of them levelled both
// ways, the lines shuffled; four benchmarks spread along the chain.
std::string LevelFile(const fs::path& dir, int n) {
    std::string path = (dir / ("level" + std::to_string(n) + ".IN1")).string();
    if (fs::exists(path)) return path;
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> h(static_cast<size_t>(n));
    for (double& v : h) v = 50.0 + 100.0 * unit(rng);
    std::string text;
    for (int p = 0; p < n; p += n / 4) text += vemo::FormatText("B%d %.4f\n", p, h[p]);
    auto name = [n](int p) { return vemo::FormatText("%c%d", p % (n / 4) ? 'Q' : 'B', p); };
    std::vector<std::string> lines;
    std::set<std::pair<int, int>> used;  // a section given twice would be refused
    auto add = [&](int a, int b) {
        if (!used.insert({a, b}).second) return;
        double dh = h[b] - h[a] + (unit(rng) - 0.5) * 0.008;
        lines.push_back(vemo::FormatText("%s %s %.5f %.2f", name(a).c_str(), name(b).c_str(), dh,
                                         0.25 * (1 + static_cast<int>(unit(rng) * 12))));
    };
    for (int p = 0; p + 1 < n; ++p) add(p, p + 1);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int k = 0; k < n / 2; ++k) {
        int a = pick(rng), b = std::min(n - 1, a + 1 + pick(rng) % 20);
        if (a == b) continue;
        add(a, b);
        if (k % 10 == 0) add(b, a);
    }
    std::shuffle(lines.begin(), lines.end(), rng);
    for (const auto& line : lines) text += line + "\n";
    vemo::CTextWriter out;
    if (out.Open(path)) {
        out.Write(text);
        out.Close();
    }
    return path;
}

fs::path BenchFolder() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_route_order_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The unknown points' graph: neighbour lists over the unknown points only,
// indexed from 0 (point index − known).
std::vector<std::vector<int>> UnknownGraph(const OrderingGraph& graph) {
    int n = graph.points - graph.known;
    std::vector<std::vector<int>> adjacent(static_cast<size_t>(n));
    for (int p = graph.known; p < graph.points; ++p)
        for (int q : graph.neighbours[static_cast<size_t>(p)])
            if (!graph.IsKnown(q))
                adjacent[static_cast<size_t>(p - graph.known)].push_back(q - graph.known);
    return adjacent;
}

// Profile of the graph under order (order[k] = the vertex numbered k).
double Profile(const std::vector<std::vector<int>>& adjacent, const std::vector<int>& order) {
    std::vector<int> rank(adjacent.size());
    for (size_t k = 0; k < order.size(); ++k)
        rank[static_cast<size_t>(order[k])] = static_cast<int>(k);
    double sum = 0.0;
    for (size_t v = 0; v < adjacent.size(); ++v) {
        int lowest = rank[v];
        for (int u : adjacent[v]) lowest = std::min(lowest, rank[static_cast<size_t>(u)]);
        sum += rank[v] - lowest;
    }
    return sum;
}

// Reverse Cuthill–McKee: per piece, breadth-first from a pseudo-peripheral
// vertex (the last level of repeated searches from a vertex of least degree),
// neighbours taken by rising degree; the whole order reversed.
std::vector<int> ReverseCuthillMcKee(const std::vector<std::vector<int>>& adjacent) {
    size_t n = adjacent.size();
    auto degree = [&](int v) { return adjacent[static_cast<size_t>(v)].size(); };
    std::vector<int> order, level(n, -1);
    std::vector<char> placed(n, 0);
    // Breadth-first levels from root within the unplaced vertices; the
    // vertex of least degree in the last level and the depth.
    auto farthest = [&](int root) {
        std::fill(level.begin(), level.end(), -1);
        std::queue<int> queue;
        queue.push(root);
        level[static_cast<size_t>(root)] = 0;
        int far = root;
        while (!queue.empty()) {
            int v = queue.front();
            queue.pop();
            int lv = level[static_cast<size_t>(v)], lf = level[static_cast<size_t>(far)];
            if (lv > lf || (lv == lf && degree(v) < degree(far))) far = v;
            for (int u : adjacent[static_cast<size_t>(v)])
                if (!placed[static_cast<size_t>(u)] && level[static_cast<size_t>(u)] < 0) {
                    level[static_cast<size_t>(u)] = lv + 1;
                    queue.push(u);
                }
        }
        return std::make_pair(far, level[static_cast<size_t>(far)]);
    };
    std::vector<int> byDegree(n);
    std::iota(byDegree.begin(), byDegree.end(), 0);
    std::stable_sort(byDegree.begin(), byDegree.end(),
                     [&](int a, int b) { return degree(a) < degree(b); });
    for (int seed : byDegree) {
        if (placed[static_cast<size_t>(seed)]) continue;
        auto [root, depth] = farthest(seed);
        for (int pass = 0; pass < 5; ++pass) {
            auto [next, nextDepth] = farthest(root);
            if (nextDepth <= depth) break;
            root = next;
            depth = nextDepth;
        }
        size_t head = order.size();
        order.push_back(root);
        placed[static_cast<size_t>(root)] = 1;
        for (; head < order.size(); ++head) {
            std::vector<int> next;
            for (int u : adjacent[static_cast<size_t>(order[head])])
                if (!placed[static_cast<size_t>(u)]) {
                    placed[static_cast<size_t>(u)] = 1;
                    next.push_back(u);
                }
            std::stable_sort(next.begin(), next.end(),
                             [&](int a, int b) { return degree(a) < degree(b); });
            order.insert(order.end(), next.begin(), next.end());
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

// The three profiles of an ordering that has run: the file's numbering, the
// ordering's and reverse Cuthill–McKee's.
template <class Order>
void ReportProfiles(benchmark::State& state, const Order& order) {
    OrderingGraph graph = MakeOrderingGraph(order.m_nPoint, order.m_nKnown, order.m_edges);
    std::vector<std::vector<int>> adjacent = UnknownGraph(graph);
    std::vector<int> asRead(adjacent.size()), ordered;
    std::iota(asRead.begin(), asRead.end(), 0);
    for (int p : order.m_nOrder)
        if (p >= order.m_nKnown) ordered.push_back(p - order.m_nKnown);
    state.counters["profile_file"] = Profile(adjacent, asRead);
    state.counters["profile_ordered"] = Profile(adjacent, ordered);
    state.counters["profile_rcm"] = Profile(adjacent, ReverseCuthillMcKee(adjacent));
}

void SetUp(benchmark::State& state) {
    vemo::AppSettings().m_nAngleUnitType = 1;
    vemo::AppSettings().m_bCorrectObservation = 0;
    state.SetComplexityN(state.range(0));
}

// Reading the file into record (not timed), then the route search with its
// route file.
template <class Finder, class Record>
void RunRouteSearch(benchmark::State& state, Record& record, const std::string& path,
                    const char* extension) {
    if (!record.SelectDataFile(path.c_str()) || !record.ReadData())
        return state.SkipWithError("read failed");
    std::string routes = path + extension;
    for (auto _ : state) {
        Finder finder(record, vemo::SilentProgress());
        if (finder.WriteRouteFile(routes) != RouteSearch::Written)
            state.SkipWithError("search failed");
    }
    std::vector<std::string> lines;
    vemo::ReadTextLines(routes, lines);
    state.counters["points"] = record.m_nPoint;
    state.counters["loops"] =
        static_cast<double>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find(",DBX") != std::string::npos;
        }));
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_PlaneRouteSearch(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp(state);
    RunRouteSearch<CPlaneCloseCircle>(
        state, readPlane, PlaneFile(BenchFolder(), static_cast<int>(state.range(0))), ".cli");
}

void BM_LevelRouteSearch(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp(state);
    RunRouteSearch<CLevelCloseCircle>(
        state, readLevel, LevelFile(BenchFolder(), static_cast<int>(state.range(0))), ".gci");
}

// Reading, ordering and writing the ordered copy, as the command runs it.
template <class Order>
void RunOrdering(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        Order order;
        if (!order.SelectDataFile(path.c_str()) || order.OrderFile() != 1)
            return state.SkipWithError("ordering failed");
        state.PauseTiming();
        ReportProfiles(state, order);
        state.counters["points"] = order.m_nPoint;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_PlaneOrdering(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp(state);
    RunOrdering<CReadOrder>(state, PlaneFile(BenchFolder(), static_cast<int>(state.range(0))));
}

void BM_LevelOrdering(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp(state);
    RunOrdering<CReadLevelOrder>(state, LevelFile(BenchFolder(), static_cast<int>(state.range(0))));
}

// The plane engine on the 5,000-point grid as the file numbers it (0) or
// from its ordered copy (1); reading and the approximate coordinates are not
// timed.
void BM_PlaneAdjustBeforeAfterOrdering(benchmark::State& state) {
    vemo::FakePlatform platform;
    SetUp(state);
    vemo::AppSettings().m_fIterationLimit = 0.1f;
    std::string path = PlaneFile(BenchFolder(), 5000);
    if (state.range(1)) {
        CReadOrder order;
        if (!order.SelectDataFile(path.c_str()) || order.OrderFile() != 1)
            return state.SkipWithError("ordering failed");
        path = order.m_strOrderPath;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!readPlane.SelectDataFile(path.c_str()) || !readPlane.ReadData())
            return state.SkipWithError("read failed");
        SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
        if (!CalculateApproximateXY(false))
            return state.SkipWithError("approximate coordinates failed");
        PhaseProgress progress;
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        CPlaneAdjust adjust(readPlane, CurrentNetwork(), vemo::AppSettings(), progress);
        if (adjust.Adjust() != 1) state.SkipWithError("adjustment failed");
        double total = Since(start);
        state.PauseTiming();
        state.counters["total_s"] = total;
        state.counters["factor_solve_s"] = progress.seconds["正在解算法方程 VEMO-PLORIN"];
        state.counters["cofactors_s"] = progress.seconds["计算协因数阵 VEMO-PLORIN"];
        state.counters["profile_elements"] = adjust.DiagonalAddresses().back();
        state.counters["pvv"] = adjust.PVV();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

// The sizes and the fitted growth of the searches and orderings.
static void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
}

BENCHMARK(BM_PlaneRouteSearch)->Apply(Sizes);
BENCHMARK(BM_LevelRouteSearch)->Apply(Sizes);
BENCHMARK(BM_PlaneOrdering)->Apply(Sizes);
BENCHMARK(BM_LevelOrdering)->Apply(Sizes);
BENCHMARK(BM_PlaneAdjustBeforeAfterOrdering)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
