// A run killed at any step while its set goes in place, and killed again at
// any step while the next writer puts the folder right: once a writer has
// begun in the folder, it shows the whole previous set or the whole new one,
// byte for byte, and no file of the killed runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

constexpr int kKilled = 75;

using Files = std::map<std::string, std::string>;

Files FilesOf(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// Runs body in a child that is killed (as by kill -9: no destructor runs) at
// its step-th rename or unlink of a set (never, when step is 0); true when it
// was killed, false when it ran to its end.
bool KilledAtStep(int step, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        int steps = 0;
        SetResultStepForTests([&] {
            if (++steps == step) _exit(kKilled);
        });
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
}

struct KillCase {
    const char* what;
    std::vector<std::string> previous;  // the members that stand before the run
    std::vector<std::string> written;   // the members the run writes
    std::vector<std::string> absent;    // the members it has none of
};

const KillCase kCases[] = {
    {"every member replaced",
     {"net.ou2", "net.cor", "net.map"},
     {"net.ou2", "net.cor", "net.map"},
     {}},
    {"a member where none stood", {"net.ou2", "net.cor"}, {"net.ou2", "net.cor", "net.map"}, {}},
    {"a report alone", {"net.ou2", "net.cor", "net.map"}, {"net.ou2"}, {"net.cor", "net.map"}},
};

std::string Previous(const std::string& name) {
    return "previous " + name + "\r\n";
}
std::string Written(const std::string& name) {
    return "written " + name + "\r\n";
}

}  // namespace

TEST(ResultSetKill, AKillAtAnyStepLeavesOneWholeSet) {
    for (const KillCase& c : kCases) {
        Files before, after;
        for (const std::string& name : c.previous) before[name] = Previous(name);
        for (const std::string& name : c.written) after[name] = Written(name);
        bool ranToEnd = false;
        for (int kill = 1; !ranToEnd; ++kill) {
            bool tidiedToEnd = false;
            for (int again = 0; !tidiedToEnd; ++again) {
                SCOPED_TRACE(testing::Message() << c.what << ", killed at step " << kill
                                                << ", the next writer killed at step " << again);
                ScopedFolder folder;
                for (const auto& [name, bytes] : before) std::ofstream(folder.File(name)) << bytes;
                ranToEnd = !KilledAtStep(kill, [&] {
                    CResultSet results;
                    for (const std::string& name : c.absent) results.AddAbsent(folder.File(name));
                    for (const std::string& name : c.written) {
                        CTextWriter w;
                        if (!w.Open(folder.File(name))) _exit(1);
                        w.Write("written " + name + "\n");
                        if (!results.Add(w)) _exit(1);
                    }
                    if (!results.PutInPlace()) _exit(1);
                });
                tidiedToEnd =
                    again == 0 || !KilledAtStep(again, [&] { TidyFolder(folder.File("")); });
                CTextWriter next;  // an editor's save, say
                ASSERT_TRUE(next.Open(folder.File("notes.txt")));
                next.Write("notes\n");
                ASSERT_TRUE(next.Close());
                Files files = FilesOf(folder.Dir());
                EXPECT_EQ(files["notes.txt"], "notes\r\n");
                files.erase("notes.txt");
                if (ranToEnd) {
                    EXPECT_EQ(files, after);
                } else {
                    EXPECT_TRUE(files == before || files == after) << testing::PrintToString(files);
                }
                if (ranToEnd && again == 0) break;
            }
        }
    }
}
