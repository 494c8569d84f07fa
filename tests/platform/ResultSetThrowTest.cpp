// Out of memory at any allocation while a set goes in place (that one alone,
// or that one and every one after it, so that even putting the previous set
// back runs out), or while the next writer settles a set that a run killed at
// any step left: what is thrown goes on to the caller, and once a writer has
// finished in the folder it shows the whole previous set or the whole new
// one, byte for byte, and no file of the runs. Another network's run in the
// folder at any step of the clean-up after a throw waits for it, and both
// sets stand whole. Both ways of setting the previous members aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ResultSetCases.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/ThrowingAllocation.h"

using namespace vemo;
using namespace setcases;

namespace {

constexpr SetAside kWays[] = {SetAside::kByLink, SetAside::kByRename};

// The case's new set, written and ready to go in.
void WriteSet(const SetCase& c, const std::string& dir, CResultSet& results) {
    for (const std::string& name : c.absent) results.AddAbsent(dir + name);
    for (const std::string& name : c.written) {
        CTextWriter w;
        ASSERT_TRUE(w.Open(dir + name));
        w.Write("written " + name + "\n");
        ASSERT_TRUE(results.Add(w));
    }
}

// A folder's files as a kill left them, to be laid out again in a new
// folder: each file's names (a second name too), bytes, mode and time of its
// last change, which is what a record goes by.
struct FolderCopy {
    struct File {
        std::vector<std::string> names;
        std::string bytes;
        struct stat status;
    };
    std::vector<File> files;
};

FolderCopy CopyOf(const std::string& dir) {
    FolderCopy copy;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat status {};
        EXPECT_EQ(lstat(entry.path().c_str(), &status), 0) << entry.path();
        const std::string name = entry.path().filename().string();
        auto same = std::find_if(copy.files.begin(), copy.files.end(),
                                 [&](const auto& f) { return f.status.st_ino == status.st_ino; });
        if (same != copy.files.end())
            same->names.push_back(name);
        else
            copy.files.push_back({{name}, ReadBytes(entry.path().string()), status});
    }
    return copy;
}

void LayOut(const FolderCopy& copy, const std::string& dir) {
    for (const FolderCopy::File& f : copy.files) {
        const std::string first = dir + f.names[0];
        std::ofstream(first, std::ios::binary) << f.bytes;
        chmod(first.c_str(), f.status.st_mode & 07777);
        const timespec times[2] = {f.status.st_atim, f.status.st_mtim};
        utimensat(AT_FDCWD, first.c_str(), times, AT_SYMLINK_NOFOLLOW);
        for (size_t i = 1; i < f.names.size(); ++i) link(first.c_str(), (dir + f.names[i]).c_str());
    }
}

}  // namespace

TEST(ResultSetThrow, OutOfMemoryWhileASetGoesInLeavesOneWholeSet) {
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const SetCase& c : kSetCases) {
            for (const bool on : {false, true}) {
                bool reached = true;
                int thrown = 0;
                for (long at = 1; reached; ++at) {
                    SCOPED_TRACE(testing::Message()
                                 << NameOf(way) << ", " << c.what << ", allocation " << at
                                 << (on ? " and on" : ""));
                    ScopedFolder folder;
                    const std::string dir = folder.File("");
                    PutFiles(dir, Before(c));
                    bool placed = false, threw = false;
                    {
                        CResultSet results;
                        WriteSet(c, dir, results);
                        const ThrowingAllocation throwing(at, on);
                        try {
                            placed = results.PutInPlace();
                        } catch (const std::bad_alloc&) {
                            threw = true;
                        }
                        reached = throwing.Reached();
                    }
                    thrown += threw;
                    EXPECT_EQ(placed || threw, true);
                    // The folder's lock file goes with the lock, a throw or not.
                    EXPECT_FALSE(std::filesystem::exists(dir + ".vemo-writelock"));
                    ExpectOneWholeSetAfterTheNextWriter(c, dir, placed);
                }
                EXPECT_GT(thrown, 10);
            }
        }
    }
}

TEST(ResultSetThrow, OutOfMemoryWhileTheNextWriterSettlesLeavesOneWholeSet) {
    const SetCase& c = kSetCases[0];
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        bool ranToEnd = false;
        int thrown = 0;
        for (int kill = 1; !ranToEnd; ++kill) {
            FolderCopy killed;
            {
                ScopedFolder folder;
                PutFiles(folder.File(""), Before(c));
                ranToEnd = !KilledAtStep(kill, [&] {
                    if (!RunSet(c, folder.File(""))) _exit(1);
                });
                killed = CopyOf(folder.File(""));
            }
            bool reached = true;
            for (long at = 1; reached; ++at) {
                SCOPED_TRACE(testing::Message() << NameOf(way) << ", killed at step " << kill
                                                << ", the next writer's allocation " << at);
                ScopedFolder folder;
                const std::string dir = folder.File("");
                LayOut(killed, dir);
                {
                    const ThrowingAllocation throwing(at, false);
                    try {
                        TidyFolder(dir);
                    } catch (const std::bad_alloc&) {
                        ++thrown;
                    }
                    reached = throwing.Reached();
                }
                ExpectOneWholeSetAfterTheNextWriter(c, dir, false);
            }
        }
        EXPECT_GT(thrown, 100);
    }
}

// Memory that runs out after any step of a set going in (from its record
// on: a step itself allocates nothing) leaves, once the run has put the
// folder right, the very set that a kill there leaves once the next writer
// has been there: one rule, from what stands on disk, whoever settles (so
// memory that runs out once every new member is in leaves the new set).
TEST(ResultSetThrow, OutOfMemoryAfterAStepLeavesTheSetAKillThereLeaves) {
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const SetCase& c : kSetCases) {
            int newSets = 0;
            bool ranToEnd = false;
            // The record's rename is the first step.
            for (int step = 2; !ranToEnd; ++step) {
                SCOPED_TRACE(testing::Message()
                             << NameOf(way) << ", " << c.what << ", after step " << step - 1);
                ScopedFolder killed, thrown;
                PutFiles(killed.File(""), Before(c));
                PutFiles(thrown.File(""), Before(c));
                ranToEnd = !KilledAtStep(step, [&] {
                    if (!RunSet(c, killed.File(""))) _exit(1);
                });
                const Files afterKill = AfterTheNextWriter(killed.File(""));
                int steps = 0;
                SetResultStepForTests([&] {
                    if (++steps == step) throw std::bad_alloc();
                    return 0;
                });
                bool threw = false;
                try {
                    RunSet(c, thrown.File(""));
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                SetResultStepForTests({});
                EXPECT_EQ(threw, !ranToEnd);
                EXPECT_EQ(FilesOf(thrown.File("")), afterKill);
                newSets += !ranToEnd && afterKill == After(c);
            }
            EXPECT_GT(newSets, 0) << c.what;
        }
    }
}

namespace {

// A byte from a pipe, or 0 once every writer of it has closed it.
char ReadByte(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : 0;
}

// Another network's set, written into the same folder by a run of its own.
const Files kOtherSet = {{"lev.ou1", "the other run's lev.ou1\r\n"},
                         {"lev.lev", "the other run's lev.lev\r\n"}};

// Another network's run into dir in a process of its own, which writes 'w'
// to waiting when it first finds the folder's lock held. Its exit status: 0
// when its set went in and nothing needed saying.
pid_t OtherNetworksRun(const std::string& dir, int waiting) {
    const pid_t child = fork();
    if (child != 0) return child;
    FakePlatform fake;
    CResultSet results;
    bool told = false;
    results.SetWait([&] {
        if (!told) told = write(waiting, "w", 1) == 1;
        return true;
    });
    for (const auto& [name, bytes] : kOtherSet) {
        CTextWriter w;
        if (!w.Open(dir + name)) _exit(2);
        w.Write(bytes.substr(0, bytes.size() - 2) + "\n");
        if (!results.Add(w)) _exit(2);
    }
    const bool placed = results.PutInPlace();
    _exit(placed && fake.messages.empty() ? 0 : 1);
}

// What the throwing run of CleanUpPausedAt did.
struct ThrowingRun {
    bool reached = false;  // the allocation came
    bool paused = false;   // its clean-up came to the step, and waited there
    bool ended = false;    // it threw, or its set went in
};

// The case's run into dir in a process of its own, whose at-th allocation
// throws; at the step-th rename, link or unlink after the throw it stops
// and, while the folder is as that step left it, another network's run
// starts in the folder. Once that one waits for the folder's lock or has
// ended, the first goes on. Both processes ended, other tells the second's
// exit status (-1: none ran).
ThrowingRun CleanUpPausedAt(const SetCase& c, const std::string& dir, long at, int step,
                            int& other) {
    int paused[2], go[2];
    EXPECT_EQ(pipe(paused), 0);
    EXPECT_EQ(pipe(go), 0);
    const pid_t run = fork();
    if (run == 0) {
        close(paused[0]);
        close(go[1]);
        CResultSet results;
        WriteSet(c, dir, results);
        int steps = 0;
        SetResultStepForTests([&] {
            if (throwing::g_thrown > 0 && ++steps == step) {
                (void)!write(paused[1], "p", 1);
                ReadByte(go[0]);
            }
            return 0;
        });
        bool placed = false, threw = false, reached;
        {
            const ThrowingAllocation throwing(at, false);
            try {
                placed = results.PutInPlace();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            reached = throwing.Reached();
        }
        _exit((reached ? 1 : 0) | (placed || threw ? 2 : 0));
    }
    close(paused[1]);
    close(go[0]);
    ThrowingRun result;
    result.paused = ReadByte(paused[0]) == 'p';
    pid_t second = -1;
    if (result.paused) {
        int waiting[2];
        EXPECT_EQ(pipe(waiting), 0);
        second = OtherNetworksRun(dir, waiting[1]);
        close(waiting[1]);
        ReadByte(waiting[0]);
        close(waiting[0]);
        (void)!write(go[1], "g", 1);  // the other run holds this pipe's writing end too
    }
    close(go[1]);
    close(paused[0]);
    int status = 0;
    waitpid(run, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    result.reached = WEXITSTATUS(status) & 1;
    result.ended = WEXITSTATUS(status) & 2;
    other = -1;
    if (second > 0 && waitpid(second, &status, 0) == second)
        other = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    return result;
}

}  // namespace

// A run runs out of memory while its set goes in, and at any step of its
// clean-up another network's run starts in the folder (as a levelling run
// beside a plane run does): the other run waits until the folder is put
// right, and then its set goes in; the first run's folder shows its whole
// previous set or its whole new one once the next writer has been there,
// and nothing needed saying.
TEST(ResultSetThrow, AnotherRunDuringTheCleanUpAfterAThrowWaitsForIt) {
    const SetCase& c = kSetCases[0];
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        int pauses = 0;
        bool reached = true;
        for (long at = 1; reached; ++at) {
            bool paused = true;
            for (int step = 1; paused; ++step) {
                SCOPED_TRACE(testing::Message() << NameOf(way) << ", allocation " << at
                                                << ", another run at clean-up step " << step);
                ScopedFolder folder;
                const std::string dir = folder.File("");
                PutFiles(dir, Before(c));
                int other = -1;
                const ThrowingRun run = CleanUpPausedAt(c, dir, at, step, other);
                paused = run.paused;
                reached = run.reached;
                pauses += paused;
                EXPECT_TRUE(run.ended);
                FakePlatform fake;
                Files files = AfterTheNextWriter(dir);
                EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
                if (paused) {
                    EXPECT_EQ(other, 0);
                    for (const auto& [name, bytes] : kOtherSet) {
                        EXPECT_EQ(files[name], bytes) << name;
                        files.erase(name);
                    }
                }
                EXPECT_TRUE(files == Before(c) || files == After(c))
                    << testing::PrintToString(files);
            }
        }
        EXPECT_GT(pauses, 10);
    }
}
