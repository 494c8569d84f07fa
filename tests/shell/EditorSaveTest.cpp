// The editor's Save: the file keeps its mode, a read-only file is replaced
// only when the user says so, a file that cannot be replaced says why and
// keeps the edit in the editor, and a folder that another process is
// writing results into shows the wait.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "tests/support/OtherRun.h"
#include "tests/support/ReplacedModes.h"
#include "vemowin/shell/FileEditDoc.h"

namespace vemo::test {
namespace {

using EditorSaveTest = ShellTest;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Opens path in the editor and types "X" at its start.
CFileEditDoc* OpenAndEdit(CVemowinApp& app, const std::string& path) {
    CFileEditDoc* doc = app.OpenDocumentFile(path);
    if (doc) QTextCursor(doc->Document()).insertText("X");
    return doc;
}

TEST_F(EditorSaveTest, SaveKeepsTheModeAndAsksBeforeReplacingAReadOnlyFileAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may write any file";
    ASSERT_TRUE(Start());
    for (const ReplacedModeCase& c : kReplacedModeCases) {
        SCOPED_TRACE(std::to_string(c.mode));
        const std::string name =
            "notes" + std::to_string(c.mode) + (c.answer == MsgAnswer::No ? "-kept" : "") + ".txt";
        const std::string path = m_home->Write(name, "text\r\n");
        chmod(path.c_str(), c.mode);
        CFileEditDoc* doc = OpenAndEdit(*m_app, path);
        ASSERT_NE(doc, nullptr);
        m_fake->messages.clear();
        if (c.answer) m_fake->answers.push_back(*c.answer);
        EXPECT_EQ(doc->DoSave(false), c.replaced);
        EXPECT_EQ(ReadBytes(path), c.replaced ? "Xtext\r\n" : "text\r\n");
        EXPECT_EQ(ModeOf(path), c.mode);
        EXPECT_EQ(doc->IsModified(), !c.replaced);  // a kept edit stays to be saved
        // The question, and after a No nothing more.
        ASSERT_EQ(m_fake->messages.size(), c.answer ? 1u : 0u) << m_fake->MessageLog();
        if (c.answer) {
            EXPECT_EQ(m_fake->messages[0].text, "文件'" + path + "'是只读的，是否覆盖？");
            EXPECT_EQ(m_fake->messages[0].buttons, MsgButtons::YesNoDefaultNo);
        }
    }
}

TEST_F(EditorSaveTest, AFileInAnUnwritableFolderIsNotReplacedAndTheFolderIsNamedAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may write any folder";
    ASSERT_TRUE(Start());
    const std::string folder = m_home->Path("shared") + "/";
    std::filesystem::create_directory(folder);
    const std::string path = m_home->Write("shared/plane.IN2", "A 1.0 2.0\r\n");
    CFileEditDoc* doc = OpenAndEdit(*m_app, path);
    ASSERT_NE(doc, nullptr);
    chmod(folder.c_str(), 0555);
    m_fake->messages.clear();
    EXPECT_FALSE(doc->DoSave(false));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "A 1.0 2.0\r\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(m_fake->HasMessage("不能保存文件'" + path + "'：文件夹'" + m_home->Path("shared") +
                                   "'不可写"))
        << m_fake->MessageLog();
}

// A colleague's file in a shared folder, saved by another user (the
// administrator plays both): whether the saver may write it or not, it keeps
// its text, owner and mode; the message names its owner and the edit stays
// for 另存为. A sticky folder, a plain shared one and a group's folder.
TEST_F(EditorSaveTest, AColleaguesFileStaysAsItWasAndTheEditIsKeptWithTwoUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator can be two users";
    ASSERT_TRUE(Start());
    constexpr uid_t kOwner = 4242, kSaver = 4243;
    constexpr gid_t kTeam = 4244;
    struct Case {
        mode_t folderMode, fileMode;
    };
    for (const Case& c :
         {Case{01777, 0666}, Case{0777, 0662}, Case{02775, 0664}, Case{0777, 0644}}) {
        SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.fileMode));
        char dir[] = "/tmp/vemo-colleague-XXXXXX";  // a folder both users can reach
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chown(dir, 0, kTeam), 0);
        chmod(dir, c.folderMode);
        const std::string path = std::string(dir) + "/plane.IN2";
        const std::string text = "A 1.0 2.0\r\n";
        { std::ofstream(path, std::ios::binary) << text; }
        ASSERT_EQ(chown(path.c_str(), kOwner, kTeam), 0);
        chmod(path.c_str(), c.fileMode);
        CFileEditDoc* doc = OpenAndEdit(*m_app, path);
        ASSERT_NE(doc, nullptr);
        m_fake->messages.clear();
        const gid_t team = kTeam;
        ASSERT_EQ(setgroups(1, &team), 0);
        ASSERT_EQ(setegid(kSaver), 0);
        ASSERT_EQ(seteuid(kSaver), 0);
        const bool saved = doc->DoSave(false);
        ASSERT_EQ(seteuid(0), 0);
        ASSERT_EQ(setegid(0), 0);
        ASSERT_EQ(setgroups(0, nullptr), 0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(path), text);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOwner);
        EXPECT_EQ(info.st_gid, kTeam);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        EXPECT_TRUE(doc->IsModified());
        ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
        EXPECT_NE(m_fake->messages[0].text.find("'" + path + "'属于用户'4242'"), std::string::npos)
            << m_fake->MessageLog();
        EXPECT_NE(m_fake->messages[0].text.find("另存为"), std::string::npos);
        std::filesystem::remove_all(dir);
    }
}

// While another process puts its results in place in the folder (it holds
// the folder's lock), Save shows the wait, as a run does, and the program is
// busy. When the lock goes, the text as it stood goes in; an edit made while
// the save waited stays to be saved.
TEST_F(EditorSaveTest, SaveShowsItsWaitForTheFolderAndKeepsAnEditMadeMeanwhile) {
    ASSERT_TRUE(Start());
    const std::string path = m_home->Write("notes.txt", "text\r\n");
    CFileEditDoc* doc = OpenAndEdit(*m_app, path);
    ASSERT_NE(doc, nullptr);
    OtherRun other(m_home->Path(""));
    bool busy = false;
    m_fake->onPump = [&] {
        if (busy) return;
        busy = m_app->IsBusy();
        QTextCursor(doc->Document()).insertText("Y");
        other.Release();
    };
    EXPECT_TRUE(doc->DoSave(false)) << m_fake->MessageLog();
    m_fake->onPump = nullptr;
    EXPECT_TRUE(busy);
    EXPECT_FALSE(m_app->IsBusy());
    EXPECT_EQ(ReadBytes(path), "Xtext\r\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PlainText(), "YXtext\n");
    ASSERT_FALSE(m_fake->progressTitles.empty());
    EXPECT_EQ(m_fake->progressTitles.back(), "等待保存文件");
    EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
}

// 取消 in the wait's window gives the save up: the file stays as it was, the
// edit stays in the window, and the message says in Chinese what happened:
// who held the lock, a writer of the folder or a reader's read lock.
TEST_F(EditorSaveTest, SaveGivenUpWhileAnotherProcessHoldsTheFolderKeepsTheEdit) {
    ASSERT_TRUE(Start());
    const std::string path = m_home->Write("notes.txt", "text\r\n");
    CFileEditDoc* doc = OpenAndEdit(*m_app, path);
    ASSERT_NE(doc, nullptr);
    const std::pair<bool, const char*> holders[] = {
        {false, "一直被另一个能写该文件夹的进程占用"},
        {true, "一直被另一个进程以只读方式锁住, 它不是写该文件夹的计算或保存"}};
    for (const auto& [reader, held] : holders) {
        SCOPED_TRACE(reader ? "a reader's read lock" : "a writer");
        m_fake->messages.clear();
        const OtherRun other(m_home->Path(""), reader);
        m_fake->cancelPhase = m_fake->progressPhases;
        EXPECT_FALSE(doc->DoSave(false));
        EXPECT_EQ(ReadBytes(path), "text\r\n");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->PathName(), CanonicalPath(path));
        EXPECT_FALSE(m_app->IsBusy());
        ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
        EXPECT_EQ(m_fake->messages[0].text, "文件夹'" + m_home->Dir().string() +
                                                "'的写入锁(.vemo-writelock)" + held + ", 文件'" +
                                                CanonicalPath(path) +
                                                "'没有保存。编辑仍在窗口中，可稍后再保存。");
    }
}

}  // namespace
}  // namespace vemo::test
