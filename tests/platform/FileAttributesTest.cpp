// A file replaced by a writer keeps its mode, owner and group; a read-only
// file is replaced only with the user's word, another's file the writer may
// not write not at all; a new file is nobody else's while it is written.
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/TempFiles.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReplacedModes.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

void Put(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Replaces path with text by a writer of its own, or as the one member of a
// run's result set; the writer's error number, 0 when it was put in place.
int Replace(const std::string& path, const std::string& text, bool asSet) {
    CTextWriter writer;
    if (!writer.Open(path)) return writer.Error();
    writer.Write(text);
    if (!asSet) return writer.Close() ? 0 : writer.Error();
    CResultSet results;
    if (!results.Add(writer)) return writer.Error();
    return results.PutInPlace() ? 0 : results.Error();
}

struct stat StatusOf(uid_t uid, mode_t mode) {
    struct stat status {};
    status.st_uid = uid;
    status.st_mode = S_IFREG | mode;
    return status;
}

}  // namespace

TEST(FileAttributes, TheWriterDecidesByOwnerModeAndGroup) {
    constexpr uid_t kMe = 1000, kOther = 1001;
    struct Case {
        const char* name;
        std::optional<struct stat> target;
        Writer writer;
        bool writable;
        TargetCheck check;
    };
    const Writer me{kMe, false, true}, meOutsideGroup{kMe, false, false}, admin{0, true, false};
    const Case cases[] = {
        {"nothing there", std::nullopt, me, false, TargetCheck::kReplace},
        {"own file", StatusOf(kMe, 0600), me, true, TargetCheck::kReplace},
        {"own read-only file", StatusOf(kMe, 0444), me, false, TargetCheck::kAsk},
        {"own file of a group not the writer's", StatusOf(kMe, 0640), meOutsideGroup, true,
         TargetCheck::kForbidden},
        {"another's writable file", StatusOf(kOther, 0666), me, true, TargetCheck::kForbidden},
        {"another's file the writer may not write", StatusOf(kOther, 0644), me, false,
         TargetCheck::kForbidden},
        {"another's file, by the administrator", StatusOf(kOther, 0644), admin, true,
         TargetCheck::kReplace},
        {"a file nobody may write, by the administrator", StatusOf(kOther, 0444), admin, true,
         TargetCheck::kAsk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const struct stat* target = c.target ? &*c.target : nullptr;
        EXPECT_EQ(CheckTarget(target, c.writer, c.writable), c.check);
    }
}

// Who may read and run a file stays as it was; a read-only file is replaced
// only when the user says so, and keeps its mode then. The same for a file
// of its own and for a run's result file.
TEST(FileAttributes, AReplacedFileKeepsItsModeAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may write any file";
    ScopedFolder folder;
    for (bool asSet : {false, true}) {
        for (const ReplacedModeCase& c : kReplacedModeCases) {
            SCOPED_TRACE(std::to_string(c.mode) + (asSet ? " in a set" : " alone"));
            FakePlatform fake;
            if (c.answer) fake.answers.push_back(*c.answer);
            const std::string path = folder.File("net.ou2");
            unlink(path.c_str());
            Put(path, "old\r\n", c.mode);
            const int error = Replace(path, "new\n", asSet);
            EXPECT_EQ(error, c.replaced ? 0 : ECANCELED);
            EXPECT_EQ(ReadBytes(path), c.replaced ? "new\r\n" : "old\r\n");
            EXPECT_EQ(ModeOf(path), c.mode);
            EXPECT_EQ(fake.messages.size(), c.answer ? 1u : 0u) << fake.MessageLog();
            if (c.answer) {
                EXPECT_TRUE(fake.HasMessage("'" + path + "'是只读的"));
            }
        }
    }
}

// A new file gets the mode the file-creation mask gives; while it is written
// its temporary file is its owner's alone.
TEST(FileAttributes, ANewFileIsNobodyElsesWhileWritten) {
    ScopedFolder folder;
    const mode_t savedMask = umask(027);
    for (bool asSet : {false, true}) {
        SCOPED_TRACE(asSet ? "in a set" : "alone");
        const std::string path = folder.File(asSet ? "net.cor" : "net.ou2");
        CTextWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.Write("text\n");
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(folder.Dir()))
            if (entry.path().string().ends_with(kTempSuffix)) {
                ++temporaries;
                EXPECT_EQ(ModeOf(entry.path().string()), 0600u);
            }
        EXPECT_EQ(temporaries, 1);
        if (asSet) {
            CResultSet results;
            ASSERT_TRUE(results.Add(writer));
            ASSERT_TRUE(results.PutInPlace());
        } else {
            ASSERT_TRUE(writer.Close());
        }
        EXPECT_EQ(ModeOf(path), 0640u);
    }
    umask(savedMask);
}

// A folder that takes no new file takes no replacement either: the file
// stays as it was.
TEST(FileAttributes, AWritableFileInAnUnwritableFolderStaysAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may write any folder";
    ScopedFolder folder;
    const std::string path = folder.File("net.ou2");
    Put(path, "old\r\n", 0644);
    chmod(folder.Dir().c_str(), 0555);
    EXPECT_FALSE(FolderWritable(folder.Dir().string() + "/"));
    for (bool asSet : {false, true}) {
        EXPECT_EQ(Replace(path, "new\n", asSet), EACCES);
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
    chmod(folder.Dir().c_str(), 0755);
}

// Another user's file in a shared folder: the administrator plays both
// users. A new file of the saver's could not keep the file's owner, so the
// file is never replaced, written into or cut, whether the saver may write
// it or not, alone or in a run's set; the refusal says whose file it is. The
// saver's own file in the group folder is replaced and keeps its group.
// A sticky folder (nobody may rename another's file), a plain shared one and
// a group's folder (set-group-ID, the saver in the group).
TEST(FileAttributes, AnotherUsersFileStaysAsItWasWithTwoUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can be two users";
    constexpr uid_t kOwner = 4242, kSaver = 4243;
    constexpr gid_t kTeam = 4244;
    struct Case {
        const char* name;
        mode_t folderMode, fileMode;
        uid_t fileOwner;
        gid_t fileGroup;
        bool asSet;
        int error;  // the saver's
    };
    const Case cases[] = {
        {"writable file, sticky folder", 01777, 0666, kOwner, kOwner, false, EPERM},
        {"writable file, sticky folder, in a set", 01777, 0666, kOwner, kOwner, true, EPERM},
        {"writable file, shared folder", 0777, 0662, kOwner, kOwner, false, EPERM},
        {"writable file, shared folder, in a set", 0777, 0666, kOwner, kOwner, true, EPERM},
        {"group's file, group folder", 02775, 0664, kOwner, kTeam, false, EPERM},
        {"group's file, group folder, in a set", 02775, 0664, kOwner, kTeam, true, EPERM},
        {"file the saver may not write", 0777, 0644, kOwner, kOwner, false, EPERM},
        {"the saver's own file, group folder", 02775, 0664, kSaver, kTeam, false, 0},
        {"the saver's own file, group folder, in a set", 02775, 0664, kSaver, kTeam, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char dir[] = "/tmp/vemo-owners-XXXXXX";  // a folder every user can reach
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chown(dir, 0, kTeam), 0);
        chmod(dir, c.folderMode);
        const std::string path = std::string(dir) + "/net.ou2";
        Put(path, std::string(100000, 'o') + "\r\n", c.fileMode);
        ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
        chmod(path.c_str(), c.fileMode);
        const pid_t child = fork();
        if (child == 0) {
            const gid_t team = kTeam;
            const bool becameSaver =
                setgroups(1, &team) == 0 && setgid(kSaver) == 0 && setuid(kSaver) == 0;
            if (!becameSaver) _exit(255);
            const std::string foreign = ForeignFileText(path);
            const int error = Replace(path, "new\n", c.asSet);
            // The refusal names the owner; the saver's own file is nobody else's.
            const bool named = foreign.find("用户'4242'") != std::string::npos;
            _exit(error == 0 ? (foreign.empty() ? 0 : 254) : named ? error : 253);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.error);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.fileOwner);
        EXPECT_EQ(info.st_gid, c.fileGroup);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        const std::string bytes = ReadBytes(path);
        EXPECT_TRUE(c.error ? bytes == std::string(100000, 'o') + "\r\n" : bytes == "new\r\n")
            << bytes.size() << " bytes, beginning " << bytes.substr(0, 8);
        fs::remove_all(dir);
    }
}

namespace {

// The raw access list of the file at path; empty when it has none.
std::string AccessList(const std::string& path) {
    std::string value(4096, '\0');
    const ssize_t size =
        getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
    value.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return value;
}

bool SetFacl(const std::string& arguments) {
    return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

}  // namespace

// A replaced file keeps exactly its access list, or its lack of one, never
// the folder's list for new files; a new file gets what the folder gives any
// file created in it (the kernel's own create is the measure). Alone and in
// a run's set.
TEST(FileAttributes, AReplacedFileKeepsItsAccessListAndANewOneTakesTheFolders) {
    ScopedFolder probe;
    if (!SetFacl("-m u:4242:r " + probe.Dir().string()))
        GTEST_SKIP() << "no setfacl, or a file system without access lists";
    const mode_t savedMask = umask(022);
    struct Case {
        const char* name;
        const char* folderDefaults;  // setfacl -d -m for the folder, or null
        const char* fileList;        // setfacl -m for the file, or null; null name: a new file
        mode_t fileMode;
    };
    const Case cases[] = {
        {"file with a named user, owner alone otherwise", nullptr, "u:4242:rw,g::-,o::-", 0600},
        {"file with a named group, folder with a list", "u:4243:rwx", "g:4244:r", 0640},
        {"file narrowed without a list, folder with one", "u:4242:rw,g::rw,o::r", nullptr, 0640},
        {"new file, folder with a list", "u:4242:rwx,g::r,o::-", nullptr, 0},
    };
    for (bool asSet : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asSet ? " in a set" : " alone"));
            ScopedFolder folder;
            if (c.folderDefaults) {
                ASSERT_TRUE(SetFacl("-d -m " + std::string(c.folderDefaults) + " " +
                                    folder.Dir().string()));
            }
            const std::string path = folder.File("net.ou2");
            std::string expectedList;
            mode_t expectedMode = 0;
            if (c.fileMode) {
                Put(path, "old\r\n", 0600);
                ASSERT_TRUE(SetFacl("-b " + path));  // what the folder gave it goes
                if (c.fileList) {
                    ASSERT_TRUE(SetFacl("-m " + std::string(c.fileList) + " " + path));
                } else {
                    chmod(path.c_str(), c.fileMode);
                }
                expectedList = AccessList(path);
                expectedMode = ModeOf(path);
            } else {  // what the kernel gives a file created the way writers create theirs
                const std::string created = folder.File("created");
                close(open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
                expectedList = AccessList(created);
                expectedMode = ModeOf(created);
                unlink(created.c_str());
            }
            EXPECT_EQ(expectedList.empty(), c.fileMode && !c.fileList);
            EXPECT_EQ(Replace(path, "new\n", asSet), 0);
            EXPECT_EQ(ReadBytes(path), "new\r\n");
            EXPECT_EQ(AccessList(path), expectedList);
            EXPECT_EQ(ModeOf(path), expectedMode);
        }
    }
    umask(savedMask);
}

// Another process sets the target aside and puts it back, over and over,
// under the folder's lock as a run's set does, beside a writer of the same
// file: the writer never takes the file for read-only (nothing is asked) nor
// for a new one (its mode stays 0600, where the file-creation mask would give
// a new file 0644).
TEST(FileAttributes, AFileSetAsideMeanwhileIsNeitherReadOnlyNorNew) {
    ScopedFolder folder;
    const mode_t savedMask = umask(022);
    const std::string path = folder.File("net.cor"), aside = folder.File("net.cor.aside");
    Put(path, "first\r\n", 0600);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) {
            {
                const CFolderLock lock(folder.Dir().string() + "/", true);
                rename(path.c_str(), aside.c_str());
                rename(aside.c_str(), path.c_str());
            }
            const timespec pause{0, 20000};
            nanosleep(&pause, nullptr);
        }
    }
    FakePlatform fake;
    int refused = 0, failed = 0;
    for (int i = 0; i < 20000; ++i) refused += !MayReplace(path);
    std::set<mode_t> modes;
    for (int run = 0; run < 40; ++run) {
        failed += Replace(path, "alone\n", false) != 0;
        const CFolderLock lock(folder.Dir().string() + "/", true);  // never while set aside
        modes.insert(ModeOf(path));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(fake.messages.empty()) << fake.MessageLog();
    EXPECT_EQ(modes, std::set<mode_t>{0600});
    umask(savedMask);
}
