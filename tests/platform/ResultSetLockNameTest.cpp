// What stands under a folder's lock name that no lock can be on: a symbolic
// link (to a file outside the folder, or dangling), a folder, a named pipe,
// or a colleague's file this user may not open, planted in a shared folder
// after a run of the user's was killed at any step while its set went in.
// Every writer of the user's in the folder is refused, and says what stands
// there and whose it is; nothing is followed, settled, swept or written
// meanwhile; the run names the files the killed run left under hidden names.
// Once it is gone, the next writer puts the set right. And a lock file of the
// run's own that cannot be opened up to the folder's writers.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/FileAttributes.h"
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

enum class Planted { kLinkOutside, kDanglingLink, kFolder, kPipe, kColleaguesFile };

struct PlantedCase {
    const char* what;
    Planted planted;
    const char* told;  // what the message calls it
};

const PlantedCase kPlanted[] = {
    {"a symbolic link to a file outside the folder", Planted::kLinkOutside, "的符号链接"},
    {"a dangling symbolic link", Planted::kDanglingLink, "的符号链接"},
    {"a folder", Planted::kFolder, "的文件夹"},
    {"a named pipe", Planted::kPipe, "的命名管道"},
    {"a colleague's file", Planted::kColleaguesFile, "的文件, 本用户不能打开它"},
};

void Plant(Planted planted, const std::string& lock, const std::string& outside) {
    switch (planted) {
        case Planted::kLinkOutside:
            fs::create_symlink(outside, lock);
            break;
        case Planted::kDanglingLink:
            fs::create_symlink(outside + ".absent", lock);
            break;
        case Planted::kFolder:
            mkdir(lock.c_str(), 0755);
            break;
        case Planted::kPipe:
            mkfifo(lock.c_str(), 0644);
            break;
        case Planted::kColleaguesFile:
            std::ofstream(lock) << "the colleague's\n";
            chmod(lock.c_str(), 0644);
            break;
    }
}

// Every file of dir but what stands under its lock name (a pipe there would
// never be read to its end), with its bytes.
Files FilesBesideTheLock(const std::string& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != CFolderLock::kLockFileName)
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// What a writer of the user's in dir found wrong, bit by bit, while the lock
// name is planted: the case's run and an editor's save of another file are
// refused for the lock name, and the message names it, what it is and whose
// (owner: how it names the owner); the run names the files the killed run
// left out of view too; nothing in the folder changes.
int WrongWhilePlanted(const SetCase& c, const std::string& dir, const PlantedCase& p,
                      const std::string& owner) {
    const std::string lock = dir + std::string(CFolderLock::kLockFileName);
    const Files left = FilesBesideTheLock(dir);
    const std::vector<std::string> aside = OutOfView(dir, {".vemo-old"});
    FakePlatform fake;
    int tries = 0;
    const FolderWait fewTries = [&] { return ++tries % 3 != 0; };
    CResultSet results;
    results.SetWait(fewTries);
    for (const std::string& name : c.written) {
        CTextWriter w;
        if (!w.Open(dir + name)) return 1;
        w.Write("written " + name + "\n");
        if (!results.Add(w)) return 1;
    }
    int wrong = 0;
    const int refusal = p.planted == Planted::kColleaguesFile ? EACCES : EPERM;
    if (results.PutInPlace() || results.FailedPath() != lock || results.Error() != refusal)
        wrong |= 2;
    const std::string hidden = HiddenFilesText(results.Hidden());
    for (const std::string& path : aside)
        if (hidden.find("'" + path + "'") == std::string::npos) wrong |= 64;
    for (const HiddenFile& f : results.Hidden())
        if (!fs::exists(f.path)) wrong |= 64;
    const std::string text = LockNameText(dir);
    if (text.find("的写入锁'" + lock + "'是用户'" + owner + "'" + p.told) == std::string::npos ||
        text.find("该文件夹中所有的计算结果都不能写入") == std::string::npos)
        wrong |= 4;
    CTextWriter save;
    save.SetWait(fewTries);
    if (!save.Open(dir + "notes.txt")) return wrong | 8;
    save.Write("notes\n");
    if (save.Close() || save.Error() != refusal) wrong |= 8;
    if (FilesBesideTheLock(dir) != left) wrong |= 16;
    if (!fake.messages.empty()) wrong |= 32;
    return wrong;
}

}  // namespace

// Run by the administrator, the user and the colleague are two ordinary
// users of their own in a shared sticky folder (1777); run by an ordinary
// user (scripts/test-as-user.sh), that user plants the names itself (a file
// of its own would be a lock file it may open: no colleague's file then).
TEST(ResultSetLockName, APlantedLockNameRefusesEveryWriterUntilItIsGoneAsUser) {
    const bool root = geteuid() == 0;
    const User user{60521, 60521}, colleague{60522, 60522};
    const SetCase& c = kSetCases[0];
    for (const PlantedCase& p : kPlanted) {
        if (p.planted == Planted::kColleaguesFile && !root) continue;
        for (const SetAside way : {SetAside::kByLink, SetAside::kByRename}) {
            bool ranToEnd = false;
            for (int kill = 1; !ranToEnd; ++kill) {
                SCOPED_TRACE(testing::Message()
                             << p.what << ", " << NameOf(way) << ", killed at step " << kill);
                ScopedFolder top;
                chmod(top.Dir().c_str(), 0755);
                const std::string dir = top.File("shared") + "/", outside = top.File("outside");
                ASSERT_EQ(mkdir(dir.c_str(), 01777), 0);
                chmod(dir.c_str(), 01777);
                std::ofstream(outside) << "outside\n";
                const int run = RunAs(root ? &user : nullptr, [&] {
                    const ScopedSetAside setAside(way);
                    PutFiles(dir, Before(c));
                    const bool killed = KilledAtStep(kill, [&] {
                        if (!RunSet(c, dir)) _exit(1);
                    });
                    // The killed run's own lock file goes, so that the name is free.
                    unlink((dir + std::string(CFolderLock::kLockFileName)).c_str());
                    return killed ? 1 : 0;
                });
                ASSERT_GE(run, 0);
                ranToEnd = run == 0;
                const std::string lock = dir + std::string(CFolderLock::kLockFileName);
                ASSERT_EQ(RunAs(root ? &colleague : nullptr,
                                [&] {
                                    Plant(p.planted, lock, outside);
                                    return 0;
                                }),
                          0);
                const passwd* me = getpwuid(geteuid());
                const std::string owner = root ? "60522" : me ? me->pw_name : "";
                EXPECT_EQ(RunAs(root ? &user : nullptr,
                                [&] {
                                    const ScopedSetAside setAside(way);
                                    return WrongWhilePlanted(c, dir, p, owner);
                                }),
                          0);
                EXPECT_EQ(ReadBytes(outside), "outside\n");
                EXPECT_FALSE(fs::exists(outside + ".absent"));
                fs::remove(lock);
                const int after = RunAs(root ? &user : nullptr, [&] {
                    const ScopedSetAside setAside(way);
                    FakePlatform fake;
                    const Files files = AfterTheNextWriter(dir);
                    return (files == Before(c) || files == After(c) ? 0 : 1) |
                           (fake.messages.empty() ? 0 : 2);
                });
                EXPECT_EQ(after, 0);
            }
        }
    }
}

namespace {

// From now on every fchmod of this process fails with error, as on a file
// system that refuses it (a seccomp filter: for a child process only).
bool FailModeChanges(int error) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xFFFF)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// The lock file a run makes cannot be opened up to the folder's other
// writers (the system refuses to change its mode): standing, it would keep
// them out, so it goes at once, and the run fails, naming it and the
// reason. The previous set stands as it was.
TEST(ResultSetLockName, ALockFileThatCannotBeOpenedUpFailsTheRun) {
    const SetCase& c = kSetCases[0];
    ScopedFolder folder;
    const std::string dir = folder.File("");
    const std::string lock = dir + std::string(CFolderLock::kLockFileName);
    PutFiles(dir, Before(c));
    constexpr int kNoFilter = 64;
    const int wrong = RunAs(nullptr, [&] {
        CResultSet results;
        for (const std::string& name : c.written) {
            CTextWriter w;
            if (!w.Open(dir + name)) return 1;
            w.Write("written " + name + "\n");
            if (!results.Add(w)) return 1;
        }
        if (!FailModeChanges(EIO)) return kNoFilter;
        const bool placed = results.PutInPlace();
        return (placed || results.FailedPath() != lock || results.Error() != EIO ? 2 : 0) |
               (fs::exists(lock) ? 4 : 0);
    });
    if (wrong == kNoFilter) GTEST_SKIP() << "no seccomp filter can be set here";
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(FilesOf(dir), Before(c));
}
