// A file replaced by a writer keeps its mode, owner and group; a read-only
// file is replaced only with the user's word, another's file the writer may
// not write not at all; a new file is nobody else's while it is written.
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
        ReplaceWay way;
    };
    const Writer me{kMe, false, true}, meOutsideGroup{kMe, false, false}, admin{0, true, false};
    const Case cases[] = {
        {"nothing there", std::nullopt, me, false, TargetCheck::kReplace, ReplaceWay::kRename},
        {"own file", StatusOf(kMe, 0600), me, true, TargetCheck::kReplace, ReplaceWay::kRename},
        {"own read-only file", StatusOf(kMe, 0444), me, false, TargetCheck::kAsk,
         ReplaceWay::kRename},
        {"own file of a group not the writer's", StatusOf(kMe, 0640), meOutsideGroup, true,
         TargetCheck::kReplace, ReplaceWay::kInPlace},
        {"another's writable file", StatusOf(kOther, 0666), me, true, TargetCheck::kReplace,
         ReplaceWay::kInPlace},
        {"another's file the writer may not write", StatusOf(kOther, 0644), me, false,
         TargetCheck::kForbidden, ReplaceWay::kInPlace},
        {"another's file, by the administrator", StatusOf(kOther, 0644), admin, true,
         TargetCheck::kReplace, ReplaceWay::kRename},
        {"a file nobody may write, by the administrator", StatusOf(kOther, 0444), admin, true,
         TargetCheck::kAsk, ReplaceWay::kRename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const struct stat* target = c.target ? &*c.target : nullptr;
        EXPECT_EQ(CheckTarget(target, c.writer, c.writable), c.check);
        EXPECT_EQ(ChooseReplaceWay(target, c.writer), c.way);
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
// users. The writer's new text goes into the file itself, which keeps its
// owner and mode; one the writer may not write is refused; a run's set never
// takes it over either. Both a sticky folder (where nobody may rename
// another's file) and a plain shared one.
TEST(FileAttributes, AnotherUsersFileKeepsItsOwnerWithTwoUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can be two users";
    constexpr uid_t kOwner = 4242, kSaver = 4243;
    struct Case {
        const char* name;
        mode_t folderMode, fileMode;
        bool asSet;
        int error;  // the saver's
    };
    const Case cases[] = {
        {"writable file, sticky folder", 01777, 0666, false, 0},
        {"writable file, shared folder", 0777, 0662, false, 0},
        {"file the saver may not write", 0777, 0644, false, EACCES},
        {"writable file in a run's set", 0777, 0666, true, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char dir[] = "/tmp/vemo-owners-XXXXXX";  // a folder every user can reach
        ASSERT_NE(mkdtemp(dir), nullptr);
        chmod(dir, c.folderMode);
        const std::string path = std::string(dir) + "/net.ou2";
        Put(path, "old\r\n", c.fileMode);
        ASSERT_EQ(chown(path.c_str(), kOwner, kOwner), 0);
        const pid_t child = fork();
        if (child == 0) {
            const bool becameSaver =
                setgroups(0, nullptr) == 0 && setgid(kSaver) == 0 && setuid(kSaver) == 0;
            _exit(becameSaver ? Replace(path, "new\n", c.asSet) : 255);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.error);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_gid, kOwner);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        EXPECT_EQ(ReadBytes(path), c.error ? "old\r\n" : "new\r\n");
        fs::remove_all(dir);
    }
}
