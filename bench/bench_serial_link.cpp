// The field-book link at full speed over a pseudo-terminal, without the
// protocol's own pauses: receiving 10,000 known-point records (each answered
// by the program before the next comes) and sending a 1 MB text file (each
// byte answered by the field book). Reports throughput and the processor
// time the program's transfer thread used per second of transfer.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "vemocomm/protocol/ReceiveSession.h"
#include "vemocomm/protocol/RecordLayouts.h"
#include "vemocomm/protocol/SendSession.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

namespace {

using namespace vemo::comm;

// Empty callbacks, so the processor time measured on the transfer thread holds no display work.
struct QuietObserver : ITransferObserver {
    void ShowLine(const std::string&) override {}
    void KindUnticked(int) override {}
    void Message(const std::string&, vemo::MsgIcon) override {}
    void WaitingForFieldBook() override {}
};

// The benchmark's end of the link: the test thread plays the field book on the master side, while
// the program opens the terminal by path like a serial port.
class Pty {
public:
    Pty() {
        int slave = -1;
        // Raw mode keeps the terminal from echoing bytes or translating line ends and control
        // characters, which would corrupt binary records and the byte-by-byte answers.
        termios raw{};
        ::cfmakeraw(&raw);
        char name[256] = {};
        ::openpty(&master, &slave, name, &raw, nullptr);
        path = name;
        ::close(slave);
    }
    ~Pty() { ::close(master); }
    void Write(const uint8_t* data, size_t size) {
        // A write may take only part of the data, so the loop goes on from where it stopped. A
        // result of -1 must not reach the cast, where it would become a huge size.
        while (size > 0) {
            ssize_t n = ::write(master, data, size);
            if (n > 0) data += n, size -= static_cast<size_t>(n);
        }
    }
    void Read(uint8_t* data, size_t size) {
        while (size > 0) {
            pollfd pfd{master, POLLIN, 0};
            ::poll(&pfd, 1, 1000);
            ssize_t n = ::read(master, data, size);
            if (n > 0) data += n, size -= static_cast<size_t>(n);
        }
    }
    int master = -1;
    std::string path;
};

// Counts only the calling thread's processor time, not time spent blocked, so both readings of a
// difference must be taken on the thread being measured.
double ThreadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

std::string TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("vemo-bench-serial-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_ReceiveKnownPoints(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const std::string dir = TempDir();
    double transferCpu = 0, wall = 0;
    for (auto _ : state) {
        // Each iteration starts without the previous one's output file.
        std::filesystem::remove(dir + "/net.SDX");
        // Declared before the port and session, so it is destroyed after them and the master stays
        // open while they close.
        Pty pty;
        CSerialPort port;
        CStopSignal stop;
        QuietObserver observer;
        port.Open(pty.path);
        CReceiveSession session(ControlDataSetup(), port, stop, observer, {0, 0});
        session.SetFilePath(0, dir + "/net.SDX");
        session.SetTicked(0, true);
        const auto start = std::chrono::steady_clock::now();
        // The transfer needs a thread of its own, since this one must answer it. A deferred launch
        // would not start before get(), and the first Read below would wait for a byte nobody
        // sends.
        auto run = std::async(std::launch::async, [&] {
            double cpu = ThreadCpuSeconds();
            session.ReceiveSelectedData();
            return ThreadCpuSeconds() - cpu;
        });
        uint8_t byte = 0;
        // The session speaks first; no record goes out before its opening byte.
        pty.Read(&byte, 1);
        uint32_t sum = 0;
        std::vector<uint8_t> record(32, 0);
        std::memcpy(record.data(), "PT", 2);
        // One pass more than the records counted: the extra record carries -9999999.0 in its last
        // field to end the list, and no answer to it is awaited.
        for (int i = 0; i <= records; ++i) {
            PutLeDouble(record.data() + 8, 1000.0 + i);
            PutLeDouble(record.data() + 16, 2000.0 + i);
            PutLeDouble(record.data() + 24, i == records ? -9999999.0 : 50.0);
            // The sum runs over every byte of every record, the closing one included, and is kept
            // to 31 bits.
            for (uint8_t b : record) sum = (sum + b) & 0x7FFFFFFF;
            pty.Write(record.data(), record.size());
            if (i < records) pty.Read(&byte, 1);
        }
        // Lowest byte first: a sum of 0x00012345 goes out as 45 23 01 00.
        uint8_t trailer[4] = {uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16),
                              uint8_t(sum >> 24)};
        pty.Write(trailer, 4);
        // Waits for the session to finish, so the wall time read next includes its handling of the
        // trailer.
        transferCpu += run.get();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(records) * state.iterations() / wall);
    // Counts the 32-byte records only, without the closing record and the trailer.
    state.counters["bytes_per_s"] = benchmark::Counter(32.0 * records * state.iterations() / wall);
    // Processor seconds per second of transfer: 0.2 s used over 4 s gives 5.
    state.counters["transfer_cpu_percent"] = benchmark::Counter(100.0 * transferCpu / wall);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReceiveKnownPoints)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SendTextFile(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string dir = TempDir();
    const std::string path = dir + "/big.IN2";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = "P123      L   123.4512   2.0\r\n";
        // The last line is cut so the file holds exactly size bytes, the number the answering loop
        // below counts on. With 30-byte lines, 1,048,576 bytes are 34,952 whole lines and 16
        // bytes.
        for (size_t written = 0; written < size; written += line.size())
            out << line.substr(0, std::min(line.size(), size - written));
    }
    double transferCpu = 0, wall = 0;
    for (auto _ : state) {
        Pty pty;
        CSerialPort port;
        CStopSignal stop;
        QuietObserver observer;
        port.Open(pty.path);
        CSendSession session(port, stop, observer);
        const auto start = std::chrono::steady_clock::now();
        auto run = std::async(std::launch::async, [&] {
            double cpu = ThreadCpuSeconds();
            session.Send(26, path, "big.IN2");
            return ThreadCpuSeconds() - cpu;
        });
        uint8_t byte = 0;
        const uint8_t reply = 0;
        pty.Read(&byte, 1);  // the kind
        pty.Write(&reply, 1);
        // One answer for each byte, so the rate reflects the round trip between the two threads
        // rather than bulk throughput.
        for (size_t i = 0; i < size; ++i) {
            pty.Read(&byte, 1);
            pty.Write(&reply, 1);
        }
        uint8_t tail[5];
        // The five closing bytes are taken without an answer.
        pty.Read(tail, 5);
        transferCpu += run.get();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bytes_per_s"] = benchmark::Counter(double(size) * state.iterations() / wall);
    state.counters["transfer_cpu_percent"] = benchmark::Counter(100.0 * transferCpu / wall);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SendTextFile)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
