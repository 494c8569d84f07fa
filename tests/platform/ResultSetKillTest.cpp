// A run killed at any step while its set goes in place, and the next writer
// killed again at any step while it puts the folder right, or a call that
// fails at any step of either: once a writer has finished in the folder, it
// shows the whole previous set or the whole new one, byte for byte, and no
// file of the runs; whoever cannot finish says so, naming the files left
// under hidden names. A file another program wrote under a member's name
// after the kill is kept, and so is the set-aside file it stands in the way
// of; a record that is not provably the run's own is not acted on. Both ways
// of setting the previous members aside: by a second name, and by a rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/TempFiles.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ResultSetCases.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/UserProcesses.h"

using namespace vemo;
using namespace setcases;
namespace fs = std::filesystem;

namespace {

constexpr SetAside kWays[] = {SetAside::kByLink, SetAside::kByRename};

// While it lives, the step-th rename, link or unlink of a set fails with
// error, and with every step after it (from on: as on a device gone bad) or
// alone; Failed tells whether it came.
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

std::string Dir(const ScopedFolder& folder) {
    return folder.File("");
}

// Whether every file of hidden stands where it says and the message text
// names it.
bool NamedAndThere(const std::vector<HiddenFile>& hidden, const std::string& text) {
    for (const HiddenFile& f : hidden)
        if (!fs::exists(f.path) || text.find(f.path) == std::string::npos) return false;
    return true;
}

}  // namespace

TEST(ResultSetKill, AKillAtAnyStepLeavesOneWholeSet) {
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const SetCase& c : kSetCases) {
            int recoveriesKilled = 0;
            bool ranToEnd = false;
            for (int kill = 1; !ranToEnd; ++kill) {
                bool tidiedToEnd = false;
                for (int again = 1; !tidiedToEnd; ++again) {
                    SCOPED_TRACE(testing::Message()
                                 << NameOf(way) << ", " << c.what << ", killed at step " << kill
                                 << ", the next writer killed at step " << again);
                    ScopedFolder folder;
                    PutFiles(Dir(folder), Before(c));
                    ranToEnd = !KilledAtStep(kill, [&] {
                        if (!RunSet(c, Dir(folder))) _exit(1);
                    });
                    tidiedToEnd = !KilledAtStep(again, [&] { TidyFolder(Dir(folder)); });
                    recoveriesKilled += !tidiedToEnd;
                    ExpectOneWholeSetAfterTheNextWriter(c, Dir(folder), ranToEnd);
                }
            }
            EXPECT_GT(recoveriesKilled, 0) << c.what;
        }
    }
}

// A rename, link or unlink fails (EIO) at any step: of the set going in
// (that one and every one after it, or that one alone), or of the next
// writer that puts a killed run's set right. A set that did not go in says
// so; what is in view then is the whole previous set, or the failure names
// the files it left under hidden names, which stand there; a later writer
// puts the folder right. A writer that meets a settling it cannot finish
// says so, naming the hidden files: the writer of a member fails with the
// error, a writer of another file (an editor's save) writes its file.
TEST(ResultSetKill, AFailingStepLeavesOneWholeSetAndIsTold) {
    const SetCase& c = kSetCases[0];
    const Files before = Before(c), after = After(c);
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const bool fromOn : {true, false}) {
            bool noneFailed = false;
            for (int fail = 1; !noneFailed; ++fail) {
                SCOPED_TRACE(testing::Message()
                             << NameOf(way) << ", the set going in fails at step " << fail
                             << (fromOn ? " and on" : " alone"));
                ScopedFolder folder;
                PutFiles(Dir(folder), before);
                CResultSet results;
                bool placed = false;
                {
                    const FailingSteps failing(fail, EIO, fromOn);
                    for (const std::string& name : c.written) {
                        CTextWriter w;
                        ASSERT_TRUE(w.Open(folder.File(name)));
                        w.Write("written " + name + "\n");
                        ASSERT_TRUE(results.Add(w));
                    }
                    placed = results.PutInPlace();
                    noneFailed = !failing.Failed();
                }
                Files inView = FilesOf(Dir(folder));
                std::erase_if(inView, [](const auto& f) { return f.first[0] == '.'; });
                if (!placed && inView != before) {
                    EXPECT_FALSE(results.Hidden().empty()) << testing::PrintToString(inView);
                    EXPECT_TRUE(NamedAndThere(results.Hidden(), HiddenFilesText(results.Hidden())));
                }
                if (!fromOn) {
                    EXPECT_EQ(inView, placed ? after : before);
                }
                EXPECT_EQ(AfterTheNextWriter(Dir(folder)), placed ? after : before);
            }
        }
    }
    // The failure a set tells when its previous set cannot be put back: the
    // second new member fails to go in and every step after it.
    for (const SetAside way : kWays) {
        SCOPED_TRACE(NameOf(way));
        const ScopedSetAside setAside(way);
        ScopedFolder folder;
        PutFiles(Dir(folder), before);
        CResultSet results;
        std::vector<CTextWriter> writers(c.written.size());
        for (size_t i = 0; i < c.written.size(); ++i) {
            ASSERT_TRUE(writers[i].Open(folder.File(c.written[i])));
            writers[i].Write("written\n");
            ASSERT_TRUE(results.Add(writers[i]));
        }
        // The record's rename, a step to set each previous member aside, one placed.
        const int secondPlaced = 1 + static_cast<int>(c.previous.size()) + 2;
        {
            const FailingSteps failing(secondPlaced, EIO, true);
            EXPECT_FALSE(results.PutInPlace());
        }
        EXPECT_EQ(results.Error(), EIO);
        EXPECT_EQ(results.FailedPath(), folder.File(c.written[0]));
        EXPECT_EQ(NamesEndingIn(Dir(folder), ".vemo-set").size(), 1u);
        // The previous files out of view (the first member's, or all by a
        // rename), and the new files not in.
        EXPECT_EQ(results.Hidden().size(), way == SetAside::kByLink ? 3u : 5u);
        EXPECT_TRUE(NamedAndThere(results.Hidden(), HiddenFilesText(results.Hidden())));
        EXPECT_EQ(AfterTheNextWriter(Dir(folder)), before);
    }
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const bool member : {true, false}) {
            bool ranToEnd = false;
            for (int kill = 1; !ranToEnd; ++kill) {
                bool tidiedToEnd = false;
                for (int fail = 1; !tidiedToEnd; ++fail) {
                    SCOPED_TRACE(testing::Message()
                                 << NameOf(way) << ", killed at step " << kill
                                 << ", putting right fails at step " << fail << " for a writer of "
                                 << (member ? "a member" : "another file"));
                    ScopedFolder folder;
                    PutFiles(Dir(folder), before);
                    ranToEnd = !KilledAtStep(kill, [&] {
                        if (!RunSet(c, Dir(folder))) _exit(1);
                    });
                    const std::string path = folder.File(member ? c.written[0] : "saved.txt");
                    FakePlatform fake;
                    CTextWriter w;
                    bool opened;
                    {
                        const FailingSteps failing(fail, EIO, false);
                        opened = w.Open(path);
                        tidiedToEnd = !failing.Failed();
                    }
                    EXPECT_EQ(opened, tidiedToEnd || !member);
                    EXPECT_EQ(fake.messages.size(), tidiedToEnd ? 0u : 1u) << fake.MessageLog();
                    if (!member && opened) {
                        w.Write("saved\n");
                        EXPECT_TRUE(w.Close());
                        EXPECT_EQ(ReadBytes(path), "saved\r\n");
                        fs::remove(path);
                    }
                    if (member && !opened) {
                        EXPECT_EQ(w.Error(), EIO);
                    }
                    w.Discard();
                    if (!tidiedToEnd) {
                        EXPECT_EQ(NamesEndingIn(Dir(folder), ".vemo-set").size(), 1u);
                        EXPECT_TRUE(fake.HasMessage("没能放好")) << fake.MessageLog();
                        EXPECT_TRUE(fake.HasMessage(std::strerror(EIO))) << fake.MessageLog();
                        // Every file of the set out of view is named.
                        for (const std::string& hidden : OutOfView(Dir(folder)))
                            EXPECT_TRUE(fake.HasMessage(hidden)) << fake.MessageLog();
                    }
                    const Files files = AfterTheNextWriter(Dir(folder));
                    EXPECT_TRUE(files == before || files == after) << testing::PrintToString(files);
                }
            }
        }
    }
}

// A kill at any step, then another program writes every member's name anew
// (into the file that stands there, or by renaming a file of its own over
// it), or the report's alone: the next writer keeps every file the program
// wrote, and leaves the rest of one whole set and no file of the run but the
// previous files whose names the program took: those stay under their hidden
// names, byte for byte, and the writer says where.
TEST(ResultSetKill, FilesAnotherProgramWroteAfterAKillAreKept) {
    const SetCase& c = kSetCases[1];
    const Files before = Before(c), after = After(c);
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const bool byRename : {false, true}) {
            for (const size_t rewritten : {c.written.size(), size_t{1}}) {
                bool ranToEnd = false;
                for (int kill = 1; !ranToEnd; ++kill) {
                    SCOPED_TRACE(testing::Message()
                                 << NameOf(way) << ", killed at step " << kill << ", " << rewritten
                                 << " names rewritten" << (byRename ? " by rename" : " in place"));
                    ScopedFolder folder;
                    PutFiles(Dir(folder), before);
                    ranToEnd = !KilledAtStep(kill, [&] {
                        if (!RunSet(c, Dir(folder))) _exit(1);
                    });
                    Files newer;
                    for (size_t i = 0; i < rewritten; ++i)
                        newer[c.written[i]] = "newer, from another program: " + c.written[i] + "\n";
                    for (const auto& [name, bytes] : newer) {
                        const std::string path = folder.File(name), own = folder.File("own.tmp");
                        std::ofstream(byRename ? own : path) << bytes;
                        if (byRename) fs::rename(own, path);
                    }
                    FakePlatform fake;
                    Files files = AfterTheNextWriter(Dir(folder));
                    for (const auto& [name, bytes] : newer) {
                        EXPECT_EQ(files[name], bytes) << name;
                        files.erase(name);
                    }
                    // A previous file kept aside: one of a rewritten name's.
                    for (const std::string& kept : NamesEndingIn(Dir(folder), ".vemo-old")) {
                        const std::string bytes = ReadBytes(kept);
                        EXPECT_TRUE(std::any_of(newer.begin(), newer.end(), [&](const auto& n) {
                            return before.count(n.first) && bytes == Previous(n.first);
                        })) << bytes;
                        EXPECT_TRUE(fake.HasMessage("保存在隐藏文件'" + kept + "'中"))
                            << fake.MessageLog();
                        files.erase(fs::path(kept).filename().string());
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
}

namespace {

// A scripted platform that lets another writer in the folder run while its
// first message is shown (a message waits for the user).
class MessageWaitsForWriter : public FakePlatform {
public:
    std::function<void()> whileShown;

    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override {
        if (const std::function<void()> writer = std::exchange(whileShown, {})) writer();
        return FakePlatform::MessageBox(text, caption, icon, buttons);
    }
};

}  // namespace

// A kill at any step, then another program writes every member's name anew:
// a writer that tells the previous files kept aside tells them once. Another
// writer in the folder while the message waits for the user says nothing,
// and neither does a later one; the kept files stay where the message says.
TEST(ResultSetKill, FilesKeptAsideAreToldOnce) {
    const SetCase& c = kSetCases[0];
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        int told = 0;
        bool ranToEnd = false;
        for (int kill = 1; !ranToEnd; ++kill) {
            SCOPED_TRACE(testing::Message() << NameOf(way) << ", killed at step " << kill);
            ScopedFolder folder;
            PutFiles(Dir(folder), Before(c));
            ranToEnd = !KilledAtStep(kill, [&] {
                if (!RunSet(c, Dir(folder))) _exit(1);
            });
            for (const std::string& name : c.written)
                std::ofstream(folder.File(name)) << "newer, from another program\n";
            int toldMeanwhile = -1;
            MessageWaitsForWriter platform;
            platform.whileShown = [&] {
                toldMeanwhile = RunAs(nullptr, [&] {
                    FakePlatform fake;
                    TidyFolder(Dir(folder));
                    return static_cast<int>(fake.messages.size());
                });
            };
            TidyFolder(Dir(folder));
            const std::vector<std::string> kept = NamesEndingIn(Dir(folder), ".vemo-old");
            EXPECT_EQ(platform.messages.size(), kept.empty() ? 0u : 1u) << platform.MessageLog();
            for (const std::string& aside : kept)
                EXPECT_TRUE(platform.HasMessage(aside)) << platform.MessageLog();
            EXPECT_EQ(toldMeanwhile, kept.empty() ? -1 : 0);
            told += !kept.empty();
            FakePlatform later;
            TidyFolder(Dir(folder));
            EXPECT_TRUE(later.messages.empty()) << later.MessageLog();
            EXPECT_EQ(NamesEndingIn(Dir(folder), ".vemo-old"), kept);
            EXPECT_TRUE(NamesEndingIn(Dir(folder), ".vemo-set").empty());
        }
        EXPECT_GT(told, 0);
    }
}

namespace {

// A hard-link snapshot of dir in copy, as backup tools make them (cp -al):
// every file of dir under its name in copy too.
void LinkSnapshot(const std::string& dir, const std::string& copy) {
    for (const auto& entry : fs::directory_iterator(dir))
        fs::create_hard_link(entry.path(), fs::path(copy) / entry.path().filename());
}

}  // namespace

// A record is acted on only when it is provably the run's own, whatever step
// the run was killed at. A second name of it (a hard-link snapshot of the
// folder elsewhere, or a second record's name in the folder) is the user's
// own too where the system lets only a file's owner link a file nobody else
// may write (protected hard links): its set is settled, in the folder and in
// the snapshot alike. So is one that others may only read (as every file of
// a FAT disk or a share may look). One that others may write (or a linked
// one where anybody may link it) is not acted on: the folder stays as the
// kill left it, byte for byte, and the writer names the files it holds
// under hidden names.
TEST(ResultSetKill, ARecordIsSettledWhenProvablyTheRunsOwnAndOtherwiseTold) {
    const SetCase& c = kSetCases[0];
    int protectedLinks = 0;
    std::ifstream("/proc/sys/fs/protected_hardlinks") >> protectedLinks;
    enum Change { kSnapshot, kSecondRecordName, kWritableByOthers, kReadableByOthers };
    struct Row {
        const char* what;
        Change change;
        bool settled;
    };
    const Row rows[] = {
        {"a hard-link snapshot of the folder elsewhere", kSnapshot, protectedLinks == 1},
        {"a second record's name in the folder", kSecondRecordName, protectedLinks == 1},
        {"others may write the record", kWritableByOthers, false},
        {"others may read the record", kReadableByOthers, true},
    };
    for (const SetAside way : kWays) {
        const ScopedSetAside setAside(way);
        for (const Row& row : rows) {
            bool ranToEnd = false;
            int records = 0;
            for (int kill = 1; !ranToEnd; ++kill) {
                SCOPED_TRACE(testing::Message()
                             << NameOf(way) << ", " << row.what << ", killed at step " << kill);
                ScopedFolder folder, snapshot;
                PutFiles(Dir(folder), Before(c));
                ranToEnd = !KilledAtStep(kill, [&] {
                    if (!RunSet(c, Dir(folder))) _exit(1);
                });
                const std::vector<std::string> standing = NamesEndingIn(Dir(folder), ".vemo-set");
                if (standing.empty()) continue;
                ++records;
                const std::string& record = standing[0];
                if (row.change == kSnapshot) LinkSnapshot(Dir(folder), Dir(snapshot));
                if (row.change == kSecondRecordName)
                    fs::create_hard_link(record, OwnName(Dir(folder), ".vemo-set"));
                if (row.change == kWritableByOthers) chmod(record.c_str(), 0620);
                if (row.change == kReadableByOthers) chmod(record.c_str(), 0644);
                Files left = FilesOf(Dir(folder));
                left.erase(std::string(CFolderLock::kLockFileName));  // the killed run's lock goes
                const std::vector<std::string> hidden = OutOfView(Dir(folder));
                FakePlatform fake;
                TidyFolder(Dir(folder));
                const Files files = FilesOf(Dir(folder));
                if (!row.settled) {
                    EXPECT_EQ(files, left);
                    EXPECT_EQ(fake.messages.size(), hidden.empty() ? 0u : 1u) << fake.MessageLog();
                    for (const std::string& path : hidden)
                        EXPECT_TRUE(fake.HasMessage(path)) << fake.MessageLog();
                    continue;
                }
                EXPECT_TRUE(files == Before(c) || files == After(c))
                    << testing::PrintToString(files);
                if (row.change == kSnapshot) {
                    TidyFolder(Dir(snapshot));
                    EXPECT_EQ(FilesOf(Dir(snapshot)), files);
                }
                EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
            }
            EXPECT_GT(records, 0) << row.what;
        }
    }
}

// In a shared sticky folder (1777) a run of one user is killed at any step,
// then a colleague writes a file of their own under a member's name where
// the name stands empty: the user's next writer keeps the colleague's file,
// puts back the rest of the user's previous set, and keeps the user's
// previous file of that name under its hidden name, byte for byte, saying
// where. Set aside by a second name, a member's name never stands empty.
TEST(ResultSetKill, AColleaguesFileUnderAMembersNameKeepsTheSetAsideFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs two users of its own: runs as root";
    const User user{60511, 60511}, colleague{60512, 60512};
    const SetCase& c = kSetCases[0];
    const std::string theirs = "the colleague's\r\n";
    for (const SetAside way : kWays) {
        int taken = 0;
        bool ranToEnd = false;
        for (int kill = 1; !ranToEnd; ++kill) {
            SCOPED_TRACE(testing::Message() << NameOf(way) << ", killed at step " << kill);
            char made[] = "/tmp/vemo-sticky-XXXXXX";  // a folder every user can reach
            ASSERT_NE(mkdtemp(made), nullptr);
            chmod(made, 01777);
            const std::string dir = std::string(made) + "/";
            const int run = RunAs(&user, [&] {
                const ScopedSetAside setAside(way);
                PutFiles(dir, Before(c));
                return KilledAtStep(kill,
                                    [&] {
                                        if (!RunSet(c, dir)) _exit(1);
                                    })
                           ? 1
                           : 0;
            });
            ASSERT_GE(run, 0);
            ranToEnd = run == 0;
            const bool wrote = RunAs(&colleague, [&] {
                                   CTextWriter w;
                                   if (!w.Open(dir + "net.cor")) return 1;
                                   w.Write("the colleague's\n");
                                   return w.Close() ? 0 : 1;
                               }) == 0;
            taken += wrote;
            const int wrong = RunAs(&user, [&] {
                const ScopedSetAside setAside(way);
                FakePlatform fake;
                Files files = AfterTheNextWriter(dir), before = Before(c), after = After(c);
                int wrong = 0;
                if (wrote) {
                    wrong |= files["net.cor"] == theirs ? 0 : 1;
                    files.erase("net.cor"), before.erase("net.cor"), after.erase("net.cor");
                    bool kept = false;
                    for (const std::string& aside : NamesEndingIn(dir, ".vemo-old")) {
                        kept = kept || (ReadBytes(aside) == Previous("net.cor") &&
                                        fake.HasMessage("保存在隐藏文件'" + aside + "'中"));
                        files.erase(fs::path(aside).filename().string());
                    }
                    wrong |= kept ? 0 : 2;
                }
                return wrong | (files == before || files == after ? 0 : 4);
            });
            EXPECT_EQ(wrong, 0) << (wrote ? "the colleague wrote net.cor" : "");
            fs::remove_all(made);
        }
        EXPECT_EQ(taken > 0, way == SetAside::kByRename) << taken;
    }
}
