// The result files of one run go in place together or not at all, two runs
// of one network in one folder never mix their files, and the temporary
// files a killed run left are cleared by the next writer in their folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ResultSet.h"
#include "platform/RunOutcome.h"
#include "platform/TempFiles.h"
#include "platform/TextFile.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScopedFolder.h"
#include "tests/support/UserProcesses.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in the folder, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes text to each of paths as one set; false when a member could not
// be written or the set not put in place (then results tells which).
bool WriteSet(CResultSet& results, const std::vector<std::string>& paths,
              const std::vector<std::string>& texts) {
    for (size_t i = 0; i < paths.size(); ++i) {
        CTextWriter w;
        if (!w.Open(paths[i])) return false;
        w.Write(texts[i]);
        if (!results.Add(w)) return false;
    }
    return results.PutInPlace();
}

const std::vector<std::string> kMembers = {"net.ou2", "net.cor", "net.map"};

}  // namespace

// A set goes in place whole. One whose member fails to be written (a full
// device, a file larger than the process may write) or to be put in place
// (a folder under its name, a name too long) leaves every member of the
// previous set byte for byte and no new file, and says which member failed
// and why.
TEST(ResultSet, PutsTheWholeSetInPlaceOrLeavesThePreviousOne) {
    enum Trouble { kNone, kFullDevice, kFileTooLarge, kFolderUnderName, kNameTooLong };
    const std::string big(20000, 'n');  // the last member: larger than any room left
    bool fullDeviceTried = false;
    for (const Trouble trouble :
         {kNone, kFullDevice, kFileTooLarge, kFolderUnderName, kNameTooLong}) {
        SCOPED_TRACE(trouble);
        ScopedFolder folder;
        ScopedFullDevice device(trouble == kFullDevice ? folder.Dir() : fs::path("/nonexistent"));
        if (trouble == kFullDevice && !device.Mounted()) continue;  // no right to mount here
        fullDeviceTried = fullDeviceTried || trouble == kFullDevice;
        std::vector<std::string> paths;
        for (const std::string& name : kMembers) paths.push_back(folder.File(name));
        if (trouble == kNameTooLong) paths.back() = folder.File(std::string(256, 'm'));
        for (const std::string& path : paths) Put(path, "old");
        if (trouble == kFolderUnderName) {
            fs::remove(paths.back());
            fs::create_directory(paths.back());
        }
        if (trouble == kFullDevice) device.Fill();
        const std::vector<std::string> before = Names(folder.Dir());

        CResultSet results;
        bool placed;
        {
            ScopedFileSizeLimit limit(trouble == kFileTooLarge ? 4096 : RLIM_INFINITY);
            placed = WriteSet(results, paths, {"new\n", "new\n", big});
        }
        EXPECT_EQ(placed, trouble == kNone);
        const int errors[] = {0, 0, 0, EISDIR, ENAMETOOLONG};
        if (errors[trouble] != 0) {
            EXPECT_EQ(results.FailedPath(), paths.back());
            EXPECT_EQ(results.Error(), errors[trouble]);
        }
        results.Discard();
        for (size_t i = 0; i + 1 < paths.size(); ++i)
            EXPECT_EQ(ReadBytes(paths[i]), placed ? "new\r\n" : "old") << paths[i];
        if (trouble != kFolderUnderName && trouble != kNameTooLong) {
            EXPECT_EQ(ReadBytes(paths.back()).size(), placed ? big.size() : 3);
        }
        EXPECT_EQ(Names(folder.Dir()), before);
    }
    if (!fullDeviceTried) GTEST_SKIP() << "a tmpfs could not be mounted: no full device tried";
}

// The writer's own failure says why: a full device and a file too large.
TEST(ResultSet, AMemberThatCannotBeWrittenSaysWhy) {
    ScopedFolder folder;
    CTextWriter w;
    ASSERT_TRUE(w.Open(folder.File("net.map")));
    {
        ScopedFileSizeLimit limit(4096);
        w.Write(std::string(20000, 'n'));
        CResultSet results;
        EXPECT_FALSE(results.Add(w));
    }
    EXPECT_EQ(w.Error(), EFBIG);
    EXPECT_TRUE(Names(folder.Dir()).empty());
}

// A set dropped before it went in place (the run stopped) leaves nothing.
TEST(ResultSet, ASetThatGoesUnplacedLeavesNoTemporaryFile) {
    ScopedFolder folder;
    Put(folder.File("net.ou2"), "old");
    {
        CResultSet results;
        CTextWriter w;
        ASSERT_TRUE(w.Open(folder.File("net.ou2")));
        w.Write("new\n");
        ASSERT_TRUE(results.Add(w));
    }
    EXPECT_EQ(ReadBytes(folder.File("net.ou2")), "old");
    EXPECT_EQ(Names(folder.Dir()), std::vector<std::string>{"net.ou2"});
}

// A stopped run's report goes in place alone: the previous run's companion
// files go with the previous report; when the report cannot be put in place
// they all stay.
TEST(ResultSet, AReportAloneTakesThePreviousCompanionsAlong) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        ScopedFolder folder;
        for (const std::string& name : kMembers) Put(folder.File(name), "old");
        CTextWriter report;
        ASSERT_TRUE(report.Open(folder.File("net.ou2")));
        report.Write("stopped\n");
        if (blocked) {
            fs::remove(folder.File("net.ou2"));
            fs::create_directory(folder.File("net.ou2"));
        }
        EXPECT_EQ(SettleRun(RunEnd::ShortReport, {&report},
                            {folder.File("net.cor"), folder.File("net.map")}),
                  !blocked);
        if (!blocked) {
            EXPECT_EQ(ReadBytes(folder.File("net.ou2")), "stopped\r\n");
        }
        const std::vector<std::string> left =
            blocked ? kMembers : std::vector<std::string>{"net.ou2"};
        std::vector<std::string> sorted = left;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Names(folder.Dir()), sorted);
        for (const char* name : {"net.cor", "net.map"})
            EXPECT_EQ(fs::exists(folder.File(name)), blocked) << name;
    }
}

// Two processes write the same network's set into one folder many times at
// once. Every run that says it put its set in place did; each file read
// meanwhile is one run's whole file; the folder ends with one run's whole
// set and no temporary file.
TEST(ResultSet, TwoRunsInOneFolderNeverMixTheirFiles) {
    ScopedFolder folder;
    std::vector<std::string> paths;
    for (const std::string& name : kMembers) paths.push_back(folder.File(name));
    constexpr int kRuns = 40;
    // One run's text for a member: its tag on every line, long enough to be
    // written in several pieces.
    auto text = [](int process, int run, size_t member) {
        std::string line = "process " + std::to_string(process) + " run " + std::to_string(run) +
                           " member " + std::to_string(member) + "\n";
        std::string all;
        for (int i = 0; i < 3000; ++i) all += line;
        return all;
    };
    pid_t children[2];
    for (int process = 0; process < 2; ++process) {
        children[process] = fork();
        ASSERT_GE(children[process], 0);
        if (children[process] > 0) continue;
        int failed = 0;
        for (int run = 0; run < kRuns; ++run) {
            CResultSet results;
            failed +=
                !WriteSet(results, paths,
                          {text(process, run, 0), text(process, run, 1), text(process, run, 2)});
        }
        _exit(failed == 0 ? 0 : 1);
    }
    // One run's whole member, its lines ending in CR LF: the tag of the run.
    auto tagOf = [](const std::string& bytes) {
        const size_t end = bytes.find("\r\n");
        if (end == std::string::npos) return std::string("(no line)");
        const std::string line = bytes.substr(0, end + 2);
        for (size_t at = 0; at < bytes.size(); at += line.size())
            if (bytes.compare(at, line.size(), line) != 0) return std::string("(mixed)");
        return bytes.size() == 3000 * line.size() ? line.substr(0, line.find(" member"))
                                                  : std::string("(short)");
    };
    for (int live = 2; live > 0;) {
        for (const std::string& path : paths) {
            const std::string bytes = ReadBytes(path);
            if (!bytes.empty()) {
                EXPECT_NE(tagOf(bytes)[0], '(') << path;
            }
        }
        int status = 0;
        for (pid_t& child : children) {
            if (child <= 0 || waitpid(child, &status, WNOHANG) != child) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            child = 0;
            --live;
        }
    }
    const std::string tag = tagOf(ReadBytes(paths[0]));
    EXPECT_NE(tag[0], '(');
    for (const std::string& path : paths) EXPECT_EQ(tagOf(ReadBytes(path)), tag) << path;
    EXPECT_EQ(Names(folder.Dir()), (std::vector<std::string>{"net.cor", "net.map", "net.ou2"}));
}

// A temporary file is created where nothing stands: a link planted at the
// name, to a file outside the folder or dangling, or any other file there, is
// never opened, and nothing outside the folder is created or changed. A
// writer beside a link at the name earlier versions wrote leaves it alone.
TEST(ResultSet, ANamePlantedAtATemporaryNameIsNeverFollowed) {
    ScopedFolder folder, outside;
    const std::string victim = outside.File("private"), absent = outside.File("absent");
    Put(victim, "mine");
    const std::string planted = folder.File(".planted.vemo-tmp");
    for (const std::string& target : {victim, absent}) {
        SCOPED_TRACE(target);
        fs::remove(planted);
        fs::create_symlink(target, planted);
        errno = 0;
        EXPECT_EQ(CreateTempFileAt(planted), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    fs::remove(planted);
    Put(planted, "someone's");
    EXPECT_EQ(CreateTempFileAt(planted), -1);
    EXPECT_EQ(ReadBytes(planted), "someone's");

    fs::create_symlink(victim, folder.File("net.ou2.vemo-tmp"));
    fs::create_symlink(absent, folder.File("net.cor.vemo-tmp"));
    CResultSet results;
    EXPECT_TRUE(WriteSet(results, {folder.File("net.ou2"), folder.File("net.cor")},
                         {"report\n", "coordinates\n"}));
    EXPECT_EQ(ReadBytes(folder.File("net.ou2")), "report\r\n");
    EXPECT_EQ(ReadBytes(victim), "mine");
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(Names(outside.Dir()), std::vector<std::string>{"private"});
    EXPECT_TRUE(fs::is_symlink(folder.File("net.ou2.vemo-tmp")));
}

// The temporary name does not grow with the target's: a target whose name
// is 250 bytes (of Chinese characters too) gets its file.
TEST(ResultSet, ALongTargetNameGetsItsFile) {
    ScopedFolder folder;
    std::string chinese;
    while (chinese.size() + 3 <= 246) chinese += "测";
    for (const std::string& name : {std::string(246, 'n') + ".ou2", chinese + ".ou2"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        CTextWriter w;
        ASSERT_TRUE(w.Open(folder.File(name)));
        w.Write("long\n");
        EXPECT_TRUE(w.Close());
        EXPECT_EQ(ReadBytes(folder.File(name)), "long\r\n");
    }
}

namespace {

// A temporary file made as a writer makes one, left as a run killed while
// writing leaves it: the process that made it ended without a word. Its name.
std::string AbandonedTempFile(const ScopedFolder& folder) {
    const std::vector<std::string> before = Names(folder.Dir());
    const int status = RunAs(nullptr, [&] {
        auto* w = new CTextWriter;  // never closed nor dropped
        if (!w->Open(folder.File("killed.ou2"))) return 1;
        w->Write("cut short\n");
        return 0;
    });
    EXPECT_EQ(status, 0);
    for (const std::string& name : Names(folder.Dir()))
        if (std::find(before.begin(), before.end(), name) == before.end()) return name;
    return {};
}

}  // namespace

// Opening a writer removes the temporary files that no process holds live:
// those a killed run left, this user's own (another user's file named like
// a record that names one keeps nothing). A file a live writer holds, open
// or handed to a result set not yet in place, stays; so do another user's
// abandoned file, names earlier versions made (their writers took no locks),
// names this program did not make, set-aside members, a sub-folder's and a
// folder named like one.
TEST(ResultSet, AWriterClearsOnlyTheTemporaryFilesNoProcessHolds) {
    ScopedFolder folder;
    const fs::path& dir = folder.Dir();
    std::vector<std::string> left;
    const Holder open([&] {
        auto* w = new CTextWriter;
        if (w->Open(folder.File("open.ou2"))) w->Write("being written\n");
    });
    const Holder inSet([&] {
        auto* w = new CTextWriter;
        auto* results = new CResultSet;
        if (w->Open(folder.File("set.ou2"))) w->Write("written, not in place yet\n");
        results->Add(*w);
    });
    left = Names(dir);
    ASSERT_EQ(left.size(), 2u);
    const std::string killed = AbandonedTempFile(folder);
    ASSERT_FALSE(killed.empty());
    Put(OwnName(folder.File(""), kTempSuffix), "a crash's, made before any lock");
    if (geteuid() == 0) {
        const std::string other = AbandonedTempFile(folder);
        ASSERT_EQ(chown(folder.File(other).c_str(), 60501, 60501), 0);
        left.push_back(other);
        // Another user's file named like a record, that names this user's
        // abandoned file: none of this user's, it keeps nothing from the sweep.
        const std::string named = AbandonedTempFile(folder);
        const std::string theirs = OwnName(folder.File(""), ".vemo-set");
        using namespace std::string_literals;
        Put(theirs, "vemo-set 3\0net.ou2\0"s + named + "\0\0\0\0"s);
        ASSERT_EQ(chown(theirs.c_str(), 60501, 60501), 0);
        left.push_back(fs::path(theirs).filename().string());
    }
    for (const char* name : {".host~0123456789ab~0123456789ab~99999~12345~a1B2c3D4e5.vemo-tmp",
                             ".a1b2c3d4e5.vemo-tmp", "net.ou2.vemo-tmp", "net.IN2"}) {
        Put(folder.File(name), "left");
        left.push_back(name);
    }
    const std::string aside = OwnName(folder.File(""), ".vemo-old");
    Put(aside, "set aside");
    left.push_back(fs::path(aside).filename().string());
    fs::create_directory(dir / "sub");
    Put(OwnName(folder.File("sub/"), kTempSuffix), "left");
    const std::string folderLike = OwnName(folder.File(""), kTempSuffix);
    fs::create_directory(folderLike);
    left.push_back("sub");
    left.push_back(fs::path(folderLike).filename().string());

    CTextWriter w;
    ASSERT_TRUE(w.Open(folder.File("net.ou2")));
    EXPECT_TRUE(w.Close());
    left.push_back("net.ou2");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(dir), left);
    EXPECT_EQ(Names(dir / "sub").size(), 1u);
}

// Another process sweeps the folder over and over, with and without its
// lock, while a writer makes, writes and puts in place one file after
// another: no file being written is ever taken for abandoned, so every one
// goes in place whole.
TEST(ResultSet, ASweepNeverTakesAFileBeingWritten) {
    ScopedFolder folder;
    const std::string dir = folder.File("");
    const pid_t sweeper = fork();
    ASSERT_GE(sweeper, 0);
    if (sweeper == 0) {
        for (int round = 0;; ++round) {
            RemoveAbandonedTempFiles(dir, {});
            if (round % 64 == 0) TidyFolder(dir);
        }
    }
    int failed = 0, wrong = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = "file " + std::to_string(i) + "\n";
        CTextWriter w;
        if (!w.Open(folder.File("net.ou2"))) {
            ++failed;
            continue;
        }
        w.Write(text);
        failed += !w.Close();
        wrong += ReadBytes(folder.File("net.ou2")) != "file " + std::to_string(i) + "\r\n";
    }
    kill(sweeper, SIGKILL);
    waitpid(sweeper, nullptr, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}

namespace {

constexpr gid_t kSharedGroup = 60500;
const User kWriter{60501, kSharedGroup}, kOtherWriter{60503, kSharedGroup}, kReader{60502, 60502};

// Runs a set into folder as user, giving up a wait after a few tries: 0 when
// it went in, 2 when another held the folder, 1 otherwise.
int RunSetAs(const User& user, const std::string& folder) {
    return RunAs(&user, [&] {
        CResultSet results;
        int tries = 0;
        results.SetWait([&] { return ++tries < 5; });
        if (WriteSet(results, {folder + "net.ou2", folder + "net.cor"}, {"report\n", "points\n"}))
            return 0;
        return results.FolderBusy() ? 2 : 1;
    });
}

bool SetFacl(const std::string& arguments) {
    return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

}  // namespace

// A user who may only read a folder never makes a run there wait, however it
// locks the folder or its lock file (even one a killed writer left, and
// whatever the folder's list for new files lets it read); a user who may
// write it does, by the folder's mode or by its access list. In a group
// folder (2775) the group writes; in a sticky shared folder (1777) everyone;
// in a user's own folder (755) its owner, and whom its list names.
TEST(ResultSet, OnlyAWriterOfTheFolderMakesARunWait) {
    if (geteuid() != 0) GTEST_SKIP() << "needs users of its own: runs as root";
    enum Hold { kSharedFlock, kFlock, kLockItsFile };
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        const char* list;  // setfacl -m for the folder, or null; "d:" entries are for new files
        User holder;
        Hold hold;
        bool waits;
    };
    const Case cases[] = {
        {"a reader's shared lock on a group folder", 02775, 0, nullptr, kReader, kSharedFlock,
         false},
        {"a reader's lock on a group folder", 02775, 0, nullptr, kReader, kFlock, false},
        {"a reader's try at a group folder's lock file", 02775, 0, nullptr, kReader, kLockItsFile,
         false},
        {"a reader's shared lock on a user's folder", 0755, kWriter.uid, nullptr, kReader,
         kSharedFlock, false},
        {"a reader the folder's list for new files lets read", 02775, 0, "d:u:60502:r-x", kReader,
         kLockItsFile, false},
        {"a reader the folder's list names", 02775, 0, "u:60502:r-x,d:u:60502:rwx", kReader,
         kLockItsFile, false},
        {"another writer of a group folder", 02775, 0, nullptr, kOtherWriter, kLockItsFile, true},
        {"another user of a sticky shared folder", 01777, 0, nullptr, kReader, kLockItsFile, true},
        {"a writer the folder's list names", 0755, kWriter.uid, "u:60502:rwx", kReader,
         kLockItsFile, true},
    };
    ScopedFolder probe;
    const bool lists = SetFacl("-m u:60502:r " + probe.Dir().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.list && !lists) continue;
        ScopedFolder top;
        const std::string folder = top.File("shared") + "/";
        chmod(top.Dir().c_str(), 0755);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), c.owner, kSharedGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (c.list) {
            ASSERT_TRUE(SetFacl("-m " + std::string(c.list) + " " + folder));
        }
        if (c.hold == kLockItsFile && !c.waits) {
            // A lock file left by a writer killed while holding it.
            const pid_t killed = fork();
            if (killed == 0) {
                BecomeOrExit(c.owner == kWriter.uid ? kWriter : kOtherWriter);
                new CFolderLock(folder, false);  // never let go
                _exit(0);
            }
            waitpid(killed, nullptr, 0);
            ASSERT_TRUE(fs::exists(folder + std::string(CFolderLock::kLockFileName)));
        }
        const Holder holder(
            [&] {
                const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
                if (c.hold == kSharedFlock) flock(fd, LOCK_SH);
                if (c.hold == kFlock) flock(fd, LOCK_EX);
                if (c.hold == kLockItsFile) {
                    new CFolderLock(folder, false);  // held, when it may be
                    // Or a read lock, as any program may take on a file it can read.
                    const std::string file = folder + std::string(CFolderLock::kLockFileName);
                    struct flock whole {};
                    whole.l_type = F_RDLCK;
                    const int lockFd = open(file.c_str(), O_RDONLY);
                    if (lockFd >= 0) fcntl(lockFd, F_OFD_SETLK, &whole);
                }
            },
            &c.holder);
        EXPECT_EQ(RunSetAs(kWriter, folder), c.waits ? 2 : 0);
    }
    if (!lists) GTEST_SKIP() << "no setfacl, or a file system without access lists";
}

namespace {

// Runs body in the first process of a process namespace of its own, with
// its own /proc as a sandboxed desktop program has (on the same host and
// boot), as this user; what it returns, or 255 when no such namespace can
// be made here.
int RunInProcessNamespace(const std::function<int()>& body) {
    return RunAs(nullptr, [&] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            // An ordinary user makes them in a user namespace of its own.
            if (unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0) return 255;
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        const pid_t first = fork();
        if (first == 0) {
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("proc", "/proc", "proc", 0, nullptr) != 0)
                _exit(255);
            _exit(body());
        }
        int status = 0;
        waitpid(first, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
    });
}

}  // namespace

// A run in a process namespace of its own writes its files while a writer
// outside it (an editor's save, another network's run) writes in the same
// folder: the outside writer leaves the run's live temporary file alone, and
// the run puts its file in place.
TEST(ResultSet, ARunInAProcessNamespaceOfItsOwnKeepsItsTemporaryFiles) {
    ScopedFolder folder;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t run = fork();
    if (run == 0) {
        close(ready[0]);
        close(done[1]);
        _exit(RunInProcessNamespace([&] {
            if (getpid() != 1) return 3;
            CTextWriter w;
            char c = w.Open(folder.File("sandboxed.ou2")) ? 'y' : 'n';
            w.Write("the sandboxed run's\n");
            (void)!write(ready[1], &c, 1);
            (void)!read(done[0], &c, 1);
            return w.Close() ? 0 : 1;
        }));
    }
    close(ready[1]);
    close(done[0]);
    char c = 0;
    const bool started = read(ready[0], &c, 1) == 1;
    if (started) {
        EXPECT_EQ(c, 'y');
        CTextWriter mine;
        ASSERT_TRUE(mine.Open(folder.File("net.ou2")));
        mine.Write("mine\n");
        EXPECT_TRUE(mine.Close());
        TidyFolder(folder.File(""));
    }
    close(done[1]);
    close(ready[0]);
    int status = 0;
    waitpid(run, &status, 0);
    if (!started) GTEST_SKIP() << "no process and mount namespace can be made here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes(folder.File("sandboxed.ou2")), "the sandboxed run's\r\n");
    EXPECT_EQ(ReadBytes(folder.File("net.ou2")), "mine\r\n");
}
