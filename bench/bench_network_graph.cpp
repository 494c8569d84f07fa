// The network graph of a 5,000-point plane network: reading its .MAP, and
// one full paint of the fitted view (every paint draws everything).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/TextFile.h"
#include "vemowin/shell/GraphDoc.h"
#include "vemowin/shell/GraphView.h"
#include "vemowin/shell/QtGraphPainter.h"

namespace {

// A 50 × 100 grid 500 m apart, two known corners, every other point with an
// error ellipse; each point observes directions and distances to its
// neighbours east and north, as the plane engine's .map lists them.
std::string WriteGridMap(int nx, int ny) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "vemo-bench-graph.map").string();
    vemo::CTextWriter out;
    out.Open(path);
    const int n = nx * ny;
    out.Printf("%d   %d\n", 2, n);
    auto name = [](int k) { return "G" + std::to_string(k); };
    auto known = [&](int k) { return k == 0 || k == n - 1; };
    std::vector<int> order = {0, n - 1};
    for (int k = 1; k < n - 1; ++k) order.push_back(k);
    for (int k : order) {
        const double x = 500.0 * (k / nx), y = 500.0 * (k % nx);
        if (known(k))
            out.Printf("%8s %16.4f %15.4f\n", name(k).c_str(), x, y);
        else
            out.Printf("%8s %16.4f %15.4f  0.304  0.687  0.751  %5.3f  %5.3f   %10.4f\n",
                       name(k).c_str(), x, y, 0.5 + (k % 7) * 0.1, 0.2 + (k % 3) * 0.05,
                       (k % 180) + 0.3015);
    }
    for (int k = 0; k < n; ++k) {
        for (int next : {k % nx + 1 < nx ? k + 1 : -1, k + nx < n ? k + nx : -1}) {
            if (next < 0) continue;
            out.Printf("%8s %8s    L      12.345600  2.00    -0.35     12.345700     0.54\n",
                       name(k).c_str(), name(next).c_str());
            out.Printf("%8s %8s    S     500.00000  0.250   -0.049    500.00010     0.06\n",
                       name(k).c_str(), name(next).c_str());
        }
    }
    out.Write("end1  end1\n");
    out.Close();
    return path;
}

const std::string& MapPath() {
    static const std::string path = WriteGridMap(50, 100);
    return path;
}

void BM_LoadNetworkGraph(benchmark::State& state) {
    for (auto _ : state) {
        vemo::CVemowinDoc doc;
        if (!doc.OnOpenDocument(MapPath(), 1)) state.SkipWithError("the .map did not read");
        benchmark::DoNotOptimize(doc.m_nLineCount);
    }
}
BENCHMARK(BM_LoadNetworkGraph)->Unit(benchmark::kMillisecond);

void BM_PaintFullView(benchmark::State& state) {
    vemo::CVemowinDoc doc;
    doc.OnOpenDocument(MapPath(), 1);
    vemo::CGraphView graph(doc);
    graph.OnSize(1280, 800);
    graph.ZoomAll();
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        vemo::CQtGraphPainter dc(painter, 1.0, false);
        graph.OnDraw(dc);
    }
    state.counters["lines"] = doc.m_nLineCount;
    state.counters["points"] = doc.m_nPoint;
}
BENCHMARK(BM_PaintFullView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);  // fonts need a GUI application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(MapPath().c_str());
    return 0;
}
