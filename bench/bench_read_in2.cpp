// Reading a plane observation file: two passes over the lines with hashed
// station and target names, so the time grows linearly with the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FakePlatform.h"
#include "vemowin/data/Read.h"

namespace {

// A network of stations in a row, each with ten observations (directions,
// distances and one azimuth) to its neighbours; returns the file's path.
std::string WriteNetwork(int observations) {
    namespace fs = std::filesystem;
    std::string dir = fs::temp_directory_path() / ("vemo-bench-in2-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = dir + "/net" + std::to_string(observations) + ".IN2";
    std::ofstream out(path, std::ios::binary);
    out << "1.0 2 2 1\r\n2.0 3 3 2\r\n";
    for (int k = 0; k < 3; ++k) out << "K" << k << " " << 1000 + 100 * k << ".000 2000.000\r\n";
    int stations = observations / 10;
    for (int s = 0; s < stations; ++s) {
        out << "P" << s << "\r\n";
        for (int j = 1; j <= 10; ++j) {
            int target = (s + j) % (stations + 3);
            std::string name =
                target < 3 ? "K" + std::to_string(target) : "P" + std::to_string(target - 3);
            if (j == 10)
                out << name << " A 123.4512\r\n";
            else if (j % 3 == 0)
                out << name << ", S, " << 100 + j << ".1234\r\n";
            else
                out << name << " L " << 10 * j << ".3015 2\r\n";
        }
    }
    return path;
}

void BM_ReadIn2(benchmark::State& state) {
    vemo::FakePlatform quiet;
    int observations = static_cast<int>(state.range(0));
    std::string path = WriteNetwork(observations);
    CRead record;
    for (auto _ : state) {
        record.m_strPath = path;
        if (record.ReadData() != 1 || record.m_nObs != observations)
            state.SkipWithError("read failed");
    }
    state.SetComplexityN(observations);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(BM_ReadIn2)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
