// A run killed at any step while its set goes in place, and the next writer
// killed again at any step while it puts the folder right, or a call that
// fails at any step of either: once a writer has finished in the folder, it
// shows the whole previous set or the whole new one, byte for byte, and no
// file of the runs. A file another program wrote under a member's name
// after the kill is kept, and a record that is not provably the run's own
// is not acted on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

Files FilesOf(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// While it lives, the step-th rename or unlink of a set fails with error, and
// with every step after it (from on: as on a device gone bad) or alone;
// Failed tells whether it came.
class FailingSteps {
public:
    FailingSteps(int step, int error, bool fromOn) : m_step(step) {
        SetResultStepForTests([this, error, fromOn] {
            ++m_steps;
            return m_steps == m_step || (fromOn && m_steps > m_step) ? error : 0;
        });
    }
    ~FailingSteps() { SetResultStepForTests({}); }
    bool Failed() const { return m_steps >= m_step; }

private:
    int m_steps = 0;
    int m_step = 0;
};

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

Files Before(const KillCase& c) {
    Files files;
    for (const std::string& name : c.previous) files[name] = Previous(name);
    return files;
}

Files After(const KillCase& c) {
    Files files;
    for (const std::string& name : c.written) files[name] = "written " + name + "\r\n";
    return files;
}

void PutFiles(const ScopedFolder& folder, const Files& files) {
    for (const auto& [name, bytes] : files) std::ofstream(folder.File(name)) << bytes;
}

// The run: writes the case's set into folder; true when it went in place.
bool RunSet(const KillCase& c, const ScopedFolder& folder) {
    CResultSet results;
    for (const std::string& name : c.absent) results.AddAbsent(folder.File(name));
    for (const std::string& name : c.written) {
        CTextWriter w;
        if (!w.Open(folder.File(name))) return false;
        w.Write("written " + name + "\n");
        if (!results.Add(w)) return false;
    }
    return results.PutInPlace();
}

// The next writer in the folder (an editor's save, say) puts it right; what
// the folder shows then, without the writer's own file.
Files AfterTheNextWriter(const ScopedFolder& folder) {
    CTextWriter next;
    EXPECT_TRUE(next.Open(folder.File("notes.txt")));
    next.Write("notes\n");
    EXPECT_TRUE(next.Close());
    Files files = FilesOf(folder.Dir());
    EXPECT_EQ(files["notes.txt"], "notes\r\n");
    files.erase("notes.txt");
    return files;
}

// The names of the records in folder.
std::vector<std::string> Records(const ScopedFolder& folder) {
    std::vector<std::string> records;
    for (const auto& entry : fs::directory_iterator(folder.Dir()))
        if (entry.path().extension() == ".vemo-set") records.push_back(entry.path().string());
    return records;
}

}  // namespace

TEST(ResultSetKill, AKillAtAnyStepLeavesOneWholeSet) {
    for (const KillCase& c : kCases) {
        const Files before = Before(c), after = After(c);
        int recoveriesKilled = 0;
        bool ranToEnd = false;
        for (int kill = 1; !ranToEnd; ++kill) {
            bool tidiedToEnd = false;
            for (int again = 1; !tidiedToEnd; ++again) {
                SCOPED_TRACE(testing::Message() << c.what << ", killed at step " << kill
                                                << ", the next writer killed at step " << again);
                ScopedFolder folder;
                PutFiles(folder, before);
                ranToEnd = !KilledAtStep(kill, [&] {
                    if (!RunSet(c, folder)) _exit(1);
                });
                tidiedToEnd = !KilledAtStep(again, [&] { TidyFolder(folder.File("")); });
                recoveriesKilled += !tidiedToEnd;
                const Files files = AfterTheNextWriter(folder);
                if (ranToEnd) {
                    EXPECT_EQ(files, after);
                } else {
                    EXPECT_TRUE(files == before || files == after) << testing::PrintToString(files);
                }
            }
        }
        EXPECT_GT(recoveriesKilled, 0) << c.what;
    }
}

// A rename or unlink fails (EIO) at any step: of the set going in (that one
// and every one after it, or that one alone), or of the next writer that
// puts a killed run's set right. A set that did not go in says so; when the
// previous set could not be put back, its record stays and the failure told
// names a member. The writer of a member whose set could not be put right
// fails with the error, the record stays, and a later writer puts the folder
// right.
TEST(ResultSetKill, AFailingStepLeavesOneWholeSetAndIsTold) {
    const KillCase& c = kCases[0];
    const Files before = Before(c), after = After(c);
    for (const bool fromOn : {true, false}) {
        bool noneFailed = false;
        for (int fail = 1; !noneFailed; ++fail) {
            SCOPED_TRACE(testing::Message() << "the set going in fails at step " << fail
                                            << (fromOn ? " and on" : " alone"));
            ScopedFolder folder;
            PutFiles(folder, before);
            bool placed;
            {
                const FailingSteps failing(fail, EIO, fromOn);
                placed = RunSet(c, folder);
                noneFailed = !failing.Failed();
            }
            EXPECT_EQ(AfterTheNextWriter(folder), placed ? after : before);
        }
    }
    // The failure a set tells when its previous set cannot be put back.
    {
        ScopedFolder folder;
        PutFiles(folder, before);
        CResultSet results;
        std::vector<CTextWriter> writers(c.written.size());
        for (size_t i = 0; i < c.written.size(); ++i) {
            ASSERT_TRUE(writers[i].Open(folder.File(c.written[i])));
            writers[i].Write("written\n");
            ASSERT_TRUE(results.Add(writers[i]));
        }
        // The record's rename, a set-aside for each previous member, two placed.
        const int thirdPlaced = 1 + static_cast<int>(c.previous.size()) + 3;
        {
            const FailingSteps failing(thirdPlaced, EIO, true);
            EXPECT_FALSE(results.PutInPlace());
        }
        EXPECT_EQ(results.Error(), EIO);
        EXPECT_EQ(results.FailedPath(), folder.File(c.written[0]));
        EXPECT_EQ(Records(folder).size(), 1u);
        EXPECT_EQ(AfterTheNextWriter(folder), before);
    }
    bool ranToEnd = false;
    for (int kill = 1; !ranToEnd; ++kill) {
        bool tidiedToEnd = false;
        for (int fail = 1; !tidiedToEnd; ++fail) {
            SCOPED_TRACE(testing::Message()
                         << "killed at step " << kill << ", putting right fails at step " << fail);
            ScopedFolder folder;
            PutFiles(folder, before);
            ranToEnd = !KilledAtStep(kill, [&] {
                if (!RunSet(c, folder)) _exit(1);
            });
            CTextWriter w;
            bool opened;
            {
                const FailingSteps failing(fail, EIO, false);
                opened = w.Open(folder.File(c.written[0]));
                tidiedToEnd = !failing.Failed();
            }
            w.Discard();
            EXPECT_EQ(opened, tidiedToEnd);
            if (!opened) {
                EXPECT_EQ(w.Error(), EIO);
                EXPECT_EQ(Records(folder).size(), 1u);
            }
            const Files files = AfterTheNextWriter(folder);
            EXPECT_TRUE(files == before || files == after) << testing::PrintToString(files);
        }
    }
}

// A kill at any step, then another program writes every member's name anew
// (into the file that stands there, or by renaming a file of its own over
// it), or the report's alone: the next writer keeps every file the program
// wrote, and leaves the rest of one whole set and no file of the run.
TEST(ResultSetKill, FilesAnotherProgramWroteAfterAKillAreKept) {
    const KillCase& c = kCases[1];
    const Files before = Before(c), after = After(c);
    for (const bool byRename : {false, true}) {
        for (const size_t rewritten : {c.written.size(), size_t{1}}) {
            bool ranToEnd = false;
            for (int kill = 1; !ranToEnd; ++kill) {
                SCOPED_TRACE(testing::Message()
                             << "killed at step " << kill << ", " << rewritten << " names rewritten"
                             << (byRename ? " by rename" : " in place"));
                ScopedFolder folder;
                PutFiles(folder, before);
                ranToEnd = !KilledAtStep(kill, [&] {
                    if (!RunSet(c, folder)) _exit(1);
                });
                Files newer;
                for (size_t i = 0; i < rewritten; ++i)
                    newer[c.written[i]] = "newer, from another program: " + c.written[i] + "\n";
                for (const auto& [name, bytes] : newer) {
                    const std::string path = folder.File(name), own = folder.File("own.tmp");
                    std::ofstream(byRename ? own : path) << bytes;
                    if (byRename) fs::rename(own, path);
                }
                Files files = AfterTheNextWriter(folder);
                for (const auto& [name, bytes] : newer) {
                    EXPECT_EQ(files[name], bytes) << name;
                    files.erase(name);
                }
                Files wholeBefore = before, wholeAfter = after;
                for (const auto& [name, bytes] : newer)
                    wholeBefore.erase(name), wholeAfter.erase(name);
                EXPECT_TRUE(files == wholeBefore || files == wholeAfter)
                    << testing::PrintToString(files);
            }
        }
    }
}

// A record that is not provably the run's own is not acted on, whatever
// step the run was killed at: one with a second link (as a file another
// user may write, linked under a record's name), one that others may open,
// and a copy of the run's record in its place. The folder stays as the kill
// left it, byte for byte.
TEST(ResultSetKill, ARecordNotProvablyTheRunsOwnIsLeftAsItStands) {
    const KillCase& c = kCases[0];
    enum Change { kLinked, kOpenToOthers, kCopied };
    for (const Change change : {kLinked, kOpenToOthers, kCopied}) {
        bool ranToEnd = false;
        int recordsLeft = 0;
        for (int kill = 1; !ranToEnd; ++kill) {
            SCOPED_TRACE(testing::Message() << "killed at step " << kill << ", change " << change);
            ScopedFolder folder, elsewhere;
            PutFiles(folder, Before(c));
            ranToEnd = !KilledAtStep(kill, [&] {
                if (!RunSet(c, folder)) _exit(1);
            });
            const std::vector<std::string> records = Records(folder);
            if (records.empty()) continue;
            const std::string& record = records[0];
            if (change == kLinked) fs::create_hard_link(record, elsewhere.File("link"));
            if (change == kOpenToOthers) chmod(record.c_str(), 0640);
            if (change == kCopied) {
                fs::copy_file(record, elsewhere.File("copy"));
                fs::rename(elsewhere.File("copy"), record);
            }
            Files left = FilesOf(folder.Dir());
            left.erase(std::string(CFolderLock::kLockFileName));  // the killed run's lock goes
            TidyFolder(folder.File(""));
            EXPECT_EQ(FilesOf(folder.Dir()), left);
            ++recordsLeft;
        }
        EXPECT_GT(recordsLeft, 0);
    }
}
