// What a run says when its results cannot go in: another run holds the
// folder (the wait shows and can be given up; the message names the
// folder), something planted at the folder's lock name (named, with its
// owner), and a temporary file that cannot be created (the system's reason).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/ResultSet.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OtherRun.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/ScopedFolder.h"
#include "vemodll/Progress.h"

using namespace vemo;

namespace {

// A progress whose cancel button is pressed after a few tries.
class CancelledProgress : public RecordingProgress {
public:
    bool TakeCancel() override { return ++asked >= 3; }
    int asked = 0;
};

}  // namespace

// The wait shows in the progress window, 取消 gives it up, the previous file
// stays, and the message says what was seen: the folder's lock held by
// another process that may write the folder (it names the folder and its
// lock file, not a result file). A lock file an earlier version left open to
// others, held by a read lock (which no writer takes), is not blamed on a
// writer.
TEST(ResultMessages, AnotherRunHoldingTheFolderIsNamedAndItsWaitCancellable) {
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader's lock" : "a writer's lock");
        FakePlatform fake;
        ScopedFolder folder;
        std::ofstream(folder.File("net.cor")) << "previous";
        const OtherRun other(folder.File(""), reader);
        CTextWriter w;
        ASSERT_TRUE(w.Open(folder.File("net.cor")));
        w.Write("new\n");
        CResultSet results;
        ASSERT_TRUE(results.Add(w));
        CancelledProgress progress;
        progress.interval = std::chrono::milliseconds{0};
        EXPECT_FALSE(PutResultsInPlace(results, progress));
        EXPECT_EQ(progress.asked, 3);
        EXPECT_NE(std::find(progress.log.begin(), progress.log.end(),
                            "text 文件夹'" + folder.Dir().string() +
                                "'的写入锁被另一个进程占用, 等它释放..."),
                  progress.log.end());
        const std::string lock = "文件夹'" + folder.Dir().string() + "'的写入锁(.vemo-writelock)";
        EXPECT_TRUE(fake.HasMessage(
            lock + (reader ? "一直被另一个进程以只读方式锁住, 它不是写该文件夹的计算或保存"
                           : "一直被另一个能写该文件夹的进程占用, 本次计算的结果没有写入!")))
            << fake.MessageLog();
        EXPECT_EQ(fake.HasMessage("能写该文件夹的进程"), !reader) << fake.MessageLog();
        EXPECT_FALSE(fake.HasMessage("net.cor")) << fake.MessageLog();
        EXPECT_EQ(ReadBytes(folder.File("net.cor")), "previous");
    }
}

// A symbolic link planted at the folder's lock name: a run and a save of
// another file in the folder are refused, and each message names the link,
// whose it is, and that no result can be written there while it stands.
TEST(ResultMessages, APlantedLockNameIsNamedWithItsOwner) {
    FakePlatform fake;
    ScopedFolder folder;
    const std::string lock = folder.File(".vemo-writelock");
    std::ofstream(folder.File("net.cor")) << "previous";
    std::filesystem::create_symlink(folder.File("elsewhere"), lock);
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    const std::string text = "文件夹'" + folder.Dir().string() + "'的写入锁'" + lock + "'是用户'" +
                             me->pw_name +
                             "'的符号链接, 不能用它锁住该文件夹。它在那里时, "
                             "该文件夹中所有的计算结果都不能写入, 也不能在该文件夹保存文件。"
                             "请删除它后再试。";
    CTextWriter w;
    ASSERT_TRUE(w.Open(folder.File("net.cor")));
    w.Write("new\n");
    CResultSet results;
    ASSERT_TRUE(results.Add(w));
    EXPECT_FALSE(PutResultsInPlace(results));
    CTextWriter save;
    ASSERT_TRUE(save.Open(folder.File("notes.txt")));
    save.Write("notes\n");
    EXPECT_FALSE(save.Close());
    WriteFileError(save);
    ASSERT_EQ(fake.messages.size(), 2u) << fake.MessageLog();
    for (const RecordedMessage& message : fake.messages) EXPECT_EQ(message.text, text);
    EXPECT_EQ(ReadBytes(folder.File("net.cor")), "previous");
    EXPECT_FALSE(std::filesystem::exists(folder.File("notes.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("elsewhere")));
}

// A folder the user may not write: the message says why.
TEST(ResultMessages, ATemporaryFileThatCannotBeCreatedSaysWhyAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    FakePlatform fake;
    ScopedFolder folder;
    chmod(folder.Dir().c_str(), 0555);
    CTextWriter w;
    EXPECT_FALSE(w.Open(folder.File("plane.ou2")));
    OpenFileError(w);
    chmod(folder.Dir().c_str(), 0755);
    EXPECT_TRUE(fake.HasMessage("打开文件'" + folder.File("plane.ou2") +
                                "'出错:" + std::strerror(EACCES) + "!"))
        << fake.MessageLog();
}
