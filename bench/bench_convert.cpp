// The raw-file conversions on generated files of 10,000 to 100,000
// observations: each reads its file once and keeps per-station tables, so
// the time grows linearly with the file. The peak resident size of the
// process after each run is reported as the counter peak_MiB (run one
// benchmark per process to read it for that converter alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/FakePlatform.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/DnaConvert.h"
#include "vemowin/tools/convert/FieldBookConvert.h"
#include "vemowin/tools/convert/GtsConvert.h"
#include "vemowin/tools/convert/SlopeFileConvert.h"

namespace fs = std::filesystem;

namespace {

// Targets per station and observations per target in the generated files.
constexpr int kTargets = 8;

// Each process gets one folder, named after its pid, so parallel runs don't mix their files.
// create_directories accepts a folder that already exists, so each writer can call this, and the
// folder comes back after Run has removed it.
fs::path Folder() {
    fs::path dir = fs::temp_directory_path() / ("vemo-bench-convert-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// One record of the comma-separated layout: the name is right-aligned to eight characters and the
// numbers have five decimals. Line('-', "T3", 40.123, 0, 0) pads 40.12300 to eleven characters. A
// longer name widens its field instead of being cut; only the 128-byte buffer limits the line.
std::string Line(char code, const std::string& name, double v1, double v2, double v3) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%c,%8s, %11.5f,%12.5f,%12.5f\n", code, name.c_str(), v1,
                  v2, v3);
    return buffer;
}

// Neighbouring stations share targets: station s sees numbers 3s to 3s+7 and the next one 3s+3 to
// 3s+10, so five are common. The modulus caps the distinct targets at 997 however long the file
// gets; station 333 starts again at T2 (999 % 997).
std::string Target(int station, int t) {
    return "T" + std::to_string((station * 3 + t) % 997);
}

// Stations of one direction, one distance and one zenith group of 8 targets.
std::string WritePg0(int observations) {
    // The count is part of the name, so files of different sizes never overwrite each other.
    const std::string path = (Folder() / ("net" + std::to_string(observations) + ".PG0")).string();
    std::ofstream out(path, std::ios::binary);
    for (int h = 0; h < 14; ++h) out << Line('0', "H", h == 0 ? 2 : 0, 0, 0);
    // Each station yields 24 observations and the division drops the rest: 10,000 asked for gives
    // 416 stations and 9,984 observations.
    for (int s = 0; s < observations / (3 * kTargets); ++s) {
        const std::string name = "S" + std::to_string(s);
        // The last digits carry the number of records that follow, here 40008, so the header stays
        // in step with the loop when kTargets changes. The distance and zenith groups do the same
        // from 50000 and 60000.
        out << Line('@', name, 1.5, 40000 + kTargets, 0);
        for (int t = 0; t < kTargets; ++t) out << Line('-', Target(s, t), 40.0 * t + 0.123, 0, 0);
        out << Line('@', name, 1.5, 50000 + kTargets, 0);
        for (int t = 0; t < kTargets; ++t) out << Line('-', Target(s, t), 1013.2153, 500 + t, 0);
        out << Line('@', name, 1.5, 60000 + kTargets, 0);
        for (int t = 0; t < kTargets; ++t) out << Line('-', Target(s, t), 1.6, 0, 89.5 + 0.1 * t);
    }
    return path;
}

// Here an observation is a whole levelling line of three records: the start point, the end point
// and the height difference. The lines form one chain, P0 to P1, P1 to P2 and so on, so the number
// of points grows with the file, unlike the targets of the other writers.
std::string WriteSz0(int observations) {
    const std::string path = (Folder() / ("net" + std::to_string(observations) + ".SZ0")).string();
    std::ofstream out(path, std::ios::binary);
    for (int h = 0; h < 14; ++h) out << Line('0', "H", 0, 0, 0);
    for (int s = 0; s < observations; ++s) {
        out << Line('@', "P" + std::to_string(s), 0, 0, 4);
        out << Line('-', "P" + std::to_string(s + 1), 0, 0, 4);
        out << Line('-', "DH", 1234.5, 245.0, 0);
    }
    return path;
}

// Five header lines come first, then per station its name, one line of station values, and an L
// and an S line for each of eight targets. That makes 16 observations a station, which divides all
// three benchmark sizes exactly: 10,000 gives 625 stations.
std::string WriteSv(int observations) {
    const std::string path = (Folder() / ("net" + std::to_string(observations) + ".SV")).string();
    std::ofstream out(path, std::ios::binary);
    out << "1.0,2.0,2.0\n3 2.5 0\n279.7 3.9 0.14\n6371810 mb\nK1 1000 1000 100\n";
    for (int s = 0; s < observations / (2 * kTargets); ++s) {
        out << "S" << s << "\n1.5 20 1013\n";
        for (int t = 0; t < kTargets; ++t) {
            out << Target(s, t) << " L " << 40 * t << ".1234\n";
            out << Target(s, t) << " S " << 500 + t << ".123 89.5930 1.6\n";
        }
    }
    return path;
}

// Ten observations in a row run between the same two points, then a new STARTPT line opens at the
// point just reached. Observations 0 to 9 go from P0 to P1, and observation 10 starts again from
// P1 towards P2.
std::string WriteDna(int observations) {
    const std::string path = (Folder() / ("net" + std::to_string(observations) + ".mdt")).string();
    std::ofstream out(path, std::ios::binary);
    for (int s = 0; s < observations; ++s) {
        if (s % 10 == 0) out << "STARTPT,P" << s / 10 << ",100.0\n";
        out << "P" << s / 10 + 1 << ",1.23456,0.98765,30.00\nRESULTS,0.12345,0,61.5\n";
    }
    return path;
}

// Each target has one SS line and two SD lines. Only the SD lines count as observations, hence the
// division by 2 * kTargets.
std::string WriteGts(int observations) {
    const std::string path = (Folder() / ("net" + std::to_string(observations) + ".dat")).string();
    std::ofstream out(path, std::ios::binary);
    for (int s = 0; s < observations / (2 * kTargets); ++s) {
        out << "STN,S" << s << ",1.500,X\n";
        for (int t = 0; t < kTargets; ++t) {
            out << "SS," << Target(s, t) << ",1.600,P\n";
            out << "SD," << 40 * t << ".1234,88.3000,500.123\n";
            out << "SD," << 40 * t + 180 << ".1236,271.3002,500.124\n";
        }
    }
    return path;
}

// Linux gives ru_maxrss in KiB, so one division yields MiB. It is the high-water mark of the whole
// process and never falls between benchmarks.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The file is written once, before the timed loop, so only the conversion is measured. convert
// returns the size of its result, and zero counts as a failure.
void Run(benchmark::State& state, const std::function<std::string(int)>& write,
         const std::function<size_t(const std::string&)>& convert) {
    vemo::FakePlatform quiet;
    const int observations = static_cast<int>(state.range(0));
    const std::string path = write(observations);
    for (auto _ : state)
        if (convert(path) == 0) state.SkipWithError("conversion failed");
    // The curve is fitted against the count asked for, not the slightly smaller one a writer may
    // reach by rounding down.
    state.SetComplexityN(observations);
    state.counters["peak_MiB"] = PeakMiB();
    std::error_code ec;
    // The whole folder goes, along with whatever the converter put beside its input. With the
    // error code a failed removal doesn't throw and the measured result stands.
    fs::remove_all(fs::path(path).parent_path(), ec);
}

// The folder is the input's own, so Run's removal of that folder also covers what is written
// there.
vemo::RawConvertRequest Request(const std::string& path) {
    vemo::RawConvertRequest request;
    request.folder = fs::path(path).parent_path().string();
    request.outputName = "out";
    request.files = {path};
    return request;
}

void BM_ConvertFieldBook(benchmark::State& state) {
    Run(state, WritePg0, [](const std::string& path) {
        return vemo::ConvertFieldBookData(vemo::SilentProgress(), path, path + "-out", 2, 2).size();
    });
}

void BM_ConvertFieldBookLevel(benchmark::State& state) {
    Run(state, WriteSz0, [](const std::string& path) {
        return vemo::ConvertFieldBookLevelData(vemo::SilentProgress(), path, path + "-out").size();
    });
}

void BM_ReduceSlope(benchmark::State& state) {
    Run(state, WriteSv, [](const std::string& path) {
        return vemo::ReduceSlopeDistances(vemo::SilentProgress(), path).size();
    });
}

void BM_ConvertDna(benchmark::State& state) {
    Run(state, WriteDna, [](const std::string& path) {
        return vemo::ConvertDnaFiles(vemo::SilentProgress(), Request(path)).size();
    });
}

void BM_ConvertGts(benchmark::State& state) {
    Run(state, WriteGts, [](const std::string& path) {
        return vemo::ConvertGtsFiles(vemo::SilentProgress(), Request(path)).size();
    });
}

}  // namespace

// Complexity() without an argument lets the library choose the best-fitting curve from the three
// sizes, using the N that Run sets. The macro ends without a semicolon; each use supplies it.
#define VEMO_CONVERT_BENCHMARK(name)    \
    BENCHMARK(name)                     \
        ->Arg(10000)                    \
        ->Arg(50000)                    \
        ->Arg(100000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Complexity()

VEMO_CONVERT_BENCHMARK(BM_ConvertFieldBook);
VEMO_CONVERT_BENCHMARK(BM_ConvertFieldBookLevel);
VEMO_CONVERT_BENCHMARK(BM_ReduceSlope);
VEMO_CONVERT_BENCHMARK(BM_ConvertDna);
VEMO_CONVERT_BENCHMARK(BM_ConvertGts);

BENCHMARK_MAIN();
