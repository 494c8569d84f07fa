// What the field book sends, through a pseudo-terminal standing for the
// serial port, into each distinct kind of the receive dialogs: every record
// layout (levelling observations with their clamp, raw observations with
// their header rule) and both ends of a text stream. Each kind gets the
// whole input; its session stops once it has taken every byte.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>

#include "fuzz/FuzzTarget.h"
#include "vemocomm/protocol/ReceiveKinds.h"
#include "vemocomm/protocol/ReceiveSession.h"
#include "vemocomm/serial/SerialPort.h"
#include "vemocomm/serial/StopSignal.h"

namespace {

using namespace vemo::comm;

// The line discipline holds 4096 bytes: all of the input waits there before
// the session starts, so a wait without a byte means every byte was taken.
constexpr size_t kMaxBytes = 4000;

struct KindRun {
    const ReceiveDialogSetup* setup;
    int kind;
};

// One kind for each way of receiving.
const std::vector<KindRun>& DistinctKinds() {
    static const std::vector<KindRun> runs = [] {
        std::vector<KindRun> found;
        std::set<std::tuple<int, bool, bool, int>> seen;
        for (const ReceiveDialogSetup* setup :
             {&ControlDataSetup(), &LevelDataSetup(), &DetailDataSetup(), &StakeoutDataSetup(),
              &PierDataSetup(), &RoadDataSetup()})
            for (int k = 0; k < static_cast<int>(setup->kinds.size()); ++k) {
                const ReceiveKind& kind = setup->kinds[k];
                const bool text = kind.layout == RecordLayout::Text;
                if (seen.insert({static_cast<int>(kind.layout), !text && setup->levelling,
                                 kind.headerRule, text ? static_cast<int>(setup->textEnd) : -1})
                        .second)
                    found.push_back({setup, k});
            }
        return found;
    }();
    return runs;
}

// The text fields of a record layout (offset, size): names and codes, which
// the data file stores as they came.
std::vector<std::pair<size_t, size_t>> TextFields(RecordLayout layout) {
    switch (layout) {
        case RecordLayout::KnownPoint:
            return {{0, 8}};
        case RecordLayout::Observation:
            return {{0, 1}, {1, 8}};
        case RecordLayout::PointCode:
            return {{2, 20}};
        case RecordLayout::StakeoutPoint:
            return {{0, 8}, {8, 13}};
        default:
            return {};
    }
}

// The names and codes the records of the input carry, one a line: a point
// coded "infinity" is text, not a number.
std::string RecordTexts(std::string_view bytes) {
    std::string texts;
    for (const KindRun& run : DistinctKinds()) {
        const RecordLayout layout = run.setup->kinds[run.kind].layout;
        const size_t size = RecordSize(layout);
        for (size_t at = 0; size > 0 && at + size <= bytes.size(); at += size)
            for (auto [offset, length] : TextFields(layout))
                texts += FieldText(reinterpret_cast<const uint8_t*>(bytes.data() + at + offset),
                                   length) +
                         "\n";
    }
    return texts;
}

// Stops the transfer the first time the port has nothing to give.
struct StopWhenIdle : ITransferObserver {
    explicit StopWhenIdle(CStopSignal& stop) : m_stop(stop) {}
    void ShowLine(const std::string&) override {}
    void KindUnticked(int) override {}
    void Message(const std::string&, vemo::MsgIcon) override {}
    void WaitingForFieldBook() override { m_stop.Stop(); }
    CStopSignal& m_stop;
};

class Line {
public:
    Line() {
        termios raw{};
        ::cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) == 0) {
            m_path = name;
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Line() {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

    // Sends the bytes and waits until the program's side holds them all.
    void Send(std::string_view bytes) {
        Drain();
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<size_t>(n);
            if (n <= 0) break;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int waiting = 0;
        while (::ioctl(m_slave, FIONREAD, &waiting) == 0 && size_t(waiting) < done &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }

private:
    // The acknowledgements of earlier runs, so the program's writes never block.
    void Drain() {
        char buffer[4096];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace

VEMO_FUZZ_TARGET(link_receive) {
    const std::string_view bytes = input.substr(0, kMaxBytes);
    workspace.WriteInput("texts", RecordTexts(bytes));
    Line line;
    if (!line.Ok()) return;
    const std::vector<KindRun>& runs = DistinctKinds();
    for (size_t i = 0; i < runs.size(); ++i) {
        CSerialPort port;
        if (!port.Open(line.Path())) return;
        line.Send(bytes);
        CStopSignal stop;
        StopWhenIdle observer(stop);
        CReceiveSession session(*runs[i].setup, port, stop, observer, {0, 0, 0});
        const int kind = runs[i].kind;
        session.SetFilePath(kind, workspace.Folder() + "k" + std::to_string(i));
        session.SetTicked(kind, true);
        session.ReceiveSelectedData();
        session.CloseAll();
        // Text and pier data are stored byte for byte as they came: no number
        // was printed into them, so they are no result to search.
        const RecordLayout layout = runs[i].setup->kinds[kind].layout;
        if (layout == RecordLayout::Text || layout == RecordLayout::Pier) {
            std::error_code ec;
            std::filesystem::remove(session.DataPath(kind), ec);
            std::filesystem::remove(session.BackupPath(kind), ec);
        }
    }
}
