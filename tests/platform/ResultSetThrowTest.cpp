// Out of memory at any allocation while a set goes in place (that one alone,
// or that one and every one after it, so that even putting the previous set
// back runs out), or while the next writer settles a set that a run killed at
// any step left: what is thrown goes on to the caller, and once a writer has
// finished in the folder it shows the whole previous set or the whole new
// one, byte for byte, and no file of the runs. Both ways of setting the
// previous members aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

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
