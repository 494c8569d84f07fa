// Memory that runs out at any allocation of a run, from its first result
// file on (the writer's temporary file in the network's folder) until the
// command has opened its report: the command ends with "内存不足", the
// previous results stay byte for byte, and the program goes on with every
// window as it was, an unsaved edit too; the next run goes. The same with
// memory that stays short from that allocation until the command has ended.
//
// The allocations are those of the program's own code and of the C++
// library, which are built to carry an exception. Qt's libraries are built
// without: an exception through their code skips its clean-up (a lock stays
// held, and the next use of the same code waits for ever), so memory running
// out inside them is beyond what a program can recover from.
#include <link.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

#include <QCoreApplication>
#include <QEvent>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "ShellTestSupport.h"
#include "platform/CommandFailure.h"
#include "platform/ResultSet.h"
#include "platform/TempFiles.h"
#include "tests/support/ThrowingAllocation.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

// Watches the network's folder for files made there.
int g_watch = -1;

// True once a writer's temporary file was made in the watched folder since
// the last call. Asked before allocations: it allocates nothing.
bool TemporaryFileMade() {
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = ::read(g_watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string_view(event->name).ends_with(kTempSuffix)) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// The executable code of the test program and of the libraries built to
// carry exceptions: the program's own and the C++ library.
struct CodeRange {
    std::uintptr_t begin = 0, end = 0;
};
CodeRange g_ownCode[64];
int g_ownRanges = 0;

int AddOwnCode(dl_phdr_info* info, size_t, void*) {
    const std::string_view name = info->dlpi_name;
    if (!name.empty() && name.find("libvemo") == std::string_view::npos &&
        name.find("libstdc++") == std::string_view::npos)
        return 0;
    for (int i = 0; i < info->dlpi_phnum && g_ownRanges < 64; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        g_ownCode[g_ownRanges++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

// Whether the allocation's caller is such code. Asked before allocations: it
// allocates nothing.
bool OwnCode(const void* caller) {
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    for (int i = 0; i < g_ownRanges; ++i)
        if (at >= g_ownCode[i].begin && at < g_ownCode[i].end) return true;
    return false;
}

class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) {
        g_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(g_watch, folder.c_str(), IN_CREATE);
    }
    ~FolderWatch() {
        ::close(g_watch);
        g_watch = -1;
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool Ready() const { return g_watch >= 0; }
    // Forgets what was made so far.
    void Drain() const { TemporaryFileMade(); }
};

// The folder's files but its lock file, which a writer whose making of it
// ran out of memory leaves for the next writer to take.
std::map<std::string, std::string> ResultFiles(const std::string& folder) {
    auto files = FolderBytes(folder);
    files.erase(std::string(CFolderLock::kLockFileName));
    return files;
}

// The names of the files that differ between two such listings, or stand in
// one alone: empty when the folder is as it was.
std::string Changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string names;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) names += name + " ";
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names += name + "(gone) ";
    return names;
}

class OutOfMemoryRunTest : public ShellTest {
protected:
    // Runs the command, then lets the windows it closed go, as the event
    // loop would.
    void Command(int id) {
        Frame().OnCommand(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(OutOfMemoryRunTest, AnAllocationFailingAtAnyStepOfARunEndsTheCommandAndTheProgramGoesOn) {
    ASSERT_TRUE(Start());
    struct Run {
        int id;
        const char* data;
        const char* report;
    };
    const Run runs[] = {
        {cmd::kAdjustPlane, "plane.IN2", "plane.ou2"},
        {cmd::kAdjustLevel, "level.IN1", "level.ou1"},
    };
    if (g_ownRanges == 0) dl_iterate_phdr(AddOwnCode, nullptr);
    ASSERT_GT(g_ownRanges, 0);
    CFileEditDoc* edit = m_app->OnFileNew();
    QTextCursor(edit->Document()).insertText("未保存的编辑");
    const std::string nets = m_home->Path("nets");
    for (const Run& run : runs) {
        const std::string data = CopyExample(*m_home, run.data);
        // The previous results, which a run of the same data writes again
        // byte for byte.
        m_fake->dialogPaths = {data};
        Command(run.id);
        const auto before = ResultFiles(nets);
        ASSERT_TRUE(before.count(run.report)) << m_fake->MessageLog();
        const FolderWatch watch(nets);
        ASSERT_TRUE(watch.Ready());
        for (const bool on : {false, true}) {
            int failed = 0;
            bool reached = true;
            for (long at = 1; reached; ++at) {
                SCOPED_TRACE(testing::Message()
                             << run.data << ", allocation " << at << (on ? " and on" : ""));
                m_fake->messages.clear();
                m_fake->dialogPaths = {data};
                watch.Drain();
                {
                    const ThrowingAllocation throwing(at, on, &TemporaryFileMade, &OwnCode);
                    Command(run.id);
                    reached = throwing.Reached();
                }
                if (!reached) break;
                ++failed;
                // What a run left half in place is put right by the next
                // writer in the folder (ResultSet.h).
                ASSERT_TRUE(TidyFolder(nets + "/"));
                // While memory stays short even the message may not be had.
                if (!on) {
                    EXPECT_TRUE(m_fake->HasMessage(kOutOfMemoryText)) << m_fake->MessageLog();
                }
                EXPECT_EQ(Changed(before, ResultFiles(nets)), "");
                EXPECT_FALSE(m_app->IsBusy());
                EXPECT_TRUE(Frame().Action(run.id)->isEnabled());
                const auto& docs = m_app->Documents();
                ASSERT_NE(std::find(docs.begin(), docs.end(), edit), docs.end());
                for (CFileEditDoc* doc : docs) EXPECT_FALSE(doc->Views().empty()) << doc->Title();
                EXPECT_TRUE(edit->IsModified());
                EXPECT_EQ(edit->PlainText(), "未保存的编辑");
            }
            EXPECT_GT(failed, 100);
        }
        // Memory enough again: the run goes to its end.
        std::filesystem::remove(m_home->Path("nets/") + run.report);
        m_fake->messages.clear();
        m_fake->dialogPaths = {data};
        Command(run.id);
        EXPECT_EQ(Changed(before, ResultFiles(nets)), "") << m_fake->MessageLog();
    }
}

}  // namespace
}  // namespace vemo::test
