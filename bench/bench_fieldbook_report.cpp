// The two record books on generated field books of 500, 2,000 and 5,000
// stations: a .PG0 whose stations each hold a two-round direction set of four
// targets, a distance set and a zenith set with their result blocks, and a
// grade-4 .SZ0 in runs of 20 stations. Reported: the input's and the
// document's sizes, the time per book (reading, reduction, document and
// save), time per input megabyte (flat when the work is linear in the file
// size) and the process's peak resident memory (run one size at a time with
// --benchmark_filter for a peak that belongs to that size).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PeakMemory.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "vemowin/report/LevelFieldBookReport.h"
#include "vemowin/report/PlaneFieldBookReport.h"

namespace {

// The reports need a progress object; this one does nothing, so no display time enters the
// measurement.
struct SilentReportProgress : vemo::IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};

// The record layout of the field books: a code, a name right-aligned to eight characters and three
// numbers with five decimals, ended by CR LF. The text is cut only at the 200-byte buffer.
std::string Rec(char code, const std::string& name, double v1, double v2, double v3) {
    char line[200];
    std::snprintf(line, sizeof line, "%c,%8s, %11.5f,%12.5f,%12.5f\r\n", code, name.c_str(), v1, v2,
                  v3);
    return line;
}

// Two header records, then for each station three raw blocks, each followed by its result block:
// directions, distances, zenith angles. A '!' and a '#' record open a raw block and '@' opens a
// result block.
void WritePlane(const std::string& path, int stations) {
    std::ofstream out(path, std::ios::binary);
    out << Rec('0', "HEAD", 2, 0, 0.14) << Rec('0', "EDM", 0, 3, 2.5);
    const double dirs[4] = {0.0, 45.50417, 120.16806, 250.76389};
    for (int s = 0; s < stations; ++s) {
        std::string st = "S" + std::to_string(s);
        std::string t[4];
        // The targets are the next four numbers, wrapping at the end: with 500 stations, the last
        // one sees T0 to T3. The number of distinct targets therefore grows with the book.
        for (int i = 0; i < 4; ++i) t[i] = "T" + std::to_string((s + i + 1) % stations);
        out << Rec('!', st, 1.4, 10204, 0) << Rec('#', "21", 98.0715, 830.1045, 101);
        // Two rounds in two faces of five sightings make 20 records. The fifth sighting has i % 4
        // == 0 and returns to the first target to close the set.
        for (int r = 0; r < 2; ++r)
            for (int face = 0; face < 2; ++face)
                for (int i = 0; i < 5; ++i) {
                    // fmod brings the circle reading back below 360: the fourth target in round
                    // two, second face, gives 250.76389 + 90 + 180 + 0.0025 = 520.76639, written
                    // as 160.76639.
                    double a = std::fmod(dirs[i % 4] + 90.0 * r + 180.0 * face + 0.0025, 360.0);
                    out << Rec('-', t[i % 4], 0, a, a + 0.00002);
                }
        out << Rec('@', st, 1.4, 40004, 0);
        for (int i = 0; i < 4; ++i) out << Rec('-', t[i], dirs[i], 0, 0);
        out << Rec('!', st, 1.4, 20104, 0) << Rec('#', "21", 98.0715, 830.1045, 101);
        // Three readings per target are spread over two records: 500.1234, 500.1235 and 500.1233
        // for the first. Their mean is the 500.1234 that the result block below gives, so change
        // the two together.
        for (int i = 0; i < 4; ++i)
            out << Rec('-', t[i], 101, 500.1234 + i, 500.1235 + i)
                << Rec('-', t[i], 101, 500.1233 + i, 0);
        out << Rec('@', st, 1.4, 50004, 0);
        for (int i = 0; i < 4; ++i) out << Rec('-', t[i], 760.2253, 500.1234 + i, 0);
        out << Rec('!', st, 1.4, 30104, 0) << Rec('#', "21", 98.0715, 830.1045, 101);
        // The first readings of the two faces add up to 360 (89.53 + 270.47), and the result block
        // repeats 89.53.
        for (int face = 0; face < 2; ++face)
            for (int i = 0; i < 4; ++i)
                out << Rec('-', t[i], 0, face ? 270.47 : 89.53, face ? 270.4701 : 89.5301);
        out << Rec('@', st, 1.4, 60004, 0);
        for (int i = 0; i < 4; ++i) out << Rec('-', t[i], 1.55, 0, 89.53);
    }
}

void WriteLevel(const std::string& path, int stations) {
    std::ofstream out(path, std::ios::binary);
    out << Rec('0', "HEAD", 2, 0, 0.14) << Rec('0', "EDM", 4687, 4787, 4);
    for (int i = 0; i < 12; ++i) out << Rec('0', "H", 0, 0, 0);
    for (int run = 0; run * 20 < stations; ++run) {
        // The DH record must agree with the station loop below: 20 stations with 1500 − 1400 = 100
        // each give 2000, and 20 times 30 + 30 gives the 1200.
        out << Rec('@', "P" + std::to_string(run), 0, 0, 20)
            << Rec('-', "P" + std::to_string(run + 1), 4687, 4787, 0)
            << Rec('-', "DH", 2000, 1200, 0) << Rec('-', "1121511", 530612.185, 815, 1020);
        for (int s = 0; s < 20; ++s) {
            // The two staff constants swap between B and F at every station. At an even station
            // the second readings are 1500 + 4687 and 1400 + 4787, both 6187, so their difference
            // is 0 against 100 on the first scale, exactly the 100 between the constants.
            double kb = s % 2 == 0 ? 4687 : 4787, kf = s % 2 == 0 ? 4787 : 4687;
            out << Rec('-', "B", 30.0, 1500, 1500 + kb) << Rec('-', "F", 30.0, 1400, 1400 + kf);
        }
    }
}

// Report is built anew for each iteration on the same input, so no state carries over. suffix is
// the ending the report itself gives its document and is used only to find that document
// afterwards.
template <class Report>
void RunBook(benchmark::State& state, const char* ext, const char* suffix,
             void (*write)(const std::string&, int)) {
    const int stations = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_fieldbook_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string input = (dir / (std::string("book") + ext)).string();
    write(input, stations);
    vemo::FakePlatform platform;
    SilentReportProgress progress;
    for (auto _ : state) {
        Report report(progress);
        if (!report.CreateReport(input)) state.SkipWithError("record book failed");
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(input));
    state.counters["stations"] = stations;
    state.counters["input_MB"] = bytes / 1e6;
    // file_size throws when the file doesn't exist, so suffix has to match the report's own
    // naming. The sizes must be read before the folder is removed.
    state.counters["doc_MB"] =
        std::filesystem::file_size(dir / (std::string("book") + suffix)) / 1e6;
    // Megabytes per second turned over: 5 MB read in 2 s per iteration gives 2.5 MB/s, shown as
    // 0.4 s per megabyte.
    state.counters["s_per_input_MB"] = benchmark::Counter(
        bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove_all(dir);
}

// The endings differ on purpose between the books: they are joined straight to "book", giving
// book_ta1.doc here and book.ta2.doc for the level book.
void BM_PlaneRecordBook(benchmark::State& state) {
    RunBook<vemo::CWordPlaneFieldBookReport>(state, ".PG0", "_ta1.doc", WritePlane);
}

void BM_LevelRecordBook(benchmark::State& state) {
    RunBook<vemo::CWordLevelFieldBookReport>(state, ".SZ0", ".ta2.doc", WriteLevel);
}

BENCHMARK(BM_PlaneRecordBook)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelRecordBook)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
