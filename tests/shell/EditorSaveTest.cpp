// The editor's Save: the file keeps its mode, a read-only file is replaced
// only when the user says so, a file that cannot be replaced says why and
// keeps the edit in the editor, and a folder that another process is
// writing results into shows the wait. A file another program changed since
// the window read or saved it is overwritten only when the user says so,
// and a folder that cannot be synced after the file went in is told.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTextCursor>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "ShellTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "tests/support/OtherRun.h"
#include "tests/support/ReplacedModes.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/MainFrame.h"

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

// Puts text in place of path's file by a rename, as another copy's save does.
void ReplaceByRename(const std::string& path, const std::string& text) {
    const std::string temp = path + ".other";
    std::ofstream(temp, std::ios::binary) << text;
    std::filesystem::rename(temp, path);
}

// Writes text into path's file itself (its inode stays), as some editors do,
// and gives the file back its time of last change: size, inode and times
// all as before.
void RewriteInPlaceKeepingTimes(const std::string& path, const std::string& text) {
    struct stat before {};
    stat(path.c_str(), &before);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Another program changed the file since the window read it (or did not):
// Save asks before it overwrites what the other program left ("已被其他程序
// 修改"), No by default; Yes overwrites, No keeps that file and the edit,
// unsaved. What another program wrote that holds the very bytes the window
// read, and a file deleted meanwhile, lose nothing by the save: no question.
TEST_F(EditorSaveTest, SaveAsksBeforeOverwritingAFileAnotherProgramChanged) {
    ASSERT_TRUE(Start());
    const std::string text = "A 1.0 2.0\r\n", other = "B 3.0 4.0\r\n";  // one size
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        std::optional<MsgAnswer> answer;  // the question is asked
        const char* left;                 // in the file after the save; null: the edit
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, std::nullopt, nullptr},
        {"saved by another copy, No",
         [&](const std::string& path) {
             CFileEditDoc copy;
             ASSERT_TRUE(copy.OnOpenDocument(path));
             QTextCursor cursor(copy.Document());
             cursor.movePosition(QTextCursor::End);
             cursor.insertText("C 5.0 6.0\n");
             ASSERT_TRUE(copy.DoSave(false));
         },
         MsgAnswer::No, "A 1.0 2.0\r\nC 5.0 6.0\r\n"},
        {"saved by another copy, Yes",
         [&](const std::string& path) { ReplaceByRename(path, "A 1.0 2.0\r\nC 5.0 6.0\r\n"); },
         MsgAnswer::Yes, nullptr},
        {"replaced by a rename, No", [&](const std::string& path) { ReplaceByRename(path, other); },
         MsgAnswer::No, "B 3.0 4.0\r\n"},
        {"rewritten in place with size and times kept, No",
         [&](const std::string& path) { RewriteInPlaceKeepingTimes(path, other); }, MsgAnswer::No,
         "B 3.0 4.0\r\n"},
        {"rewritten in place with size and times kept, Yes",
         [&](const std::string& path) { RewriteInPlaceKeepingTimes(path, other); }, MsgAnswer::Yes,
         nullptr},
        {"replaced by a rename with the same bytes",
         [&](const std::string& path) { ReplaceByRename(path, text); }, std::nullopt, nullptr},
        {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, std::nullopt,
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            CanonicalPath(m_home->Write("net" + std::to_string(++n) + ".IN2", text));
        CFileEditDoc* doc = OpenAndEdit(*m_app, path);
        ASSERT_NE(doc, nullptr);
        c.change(path);
        m_fake->messages.clear();
        if (c.answer) m_fake->answers.push_back(*c.answer);
        const bool saved = doc->DoSave(false);
        EXPECT_EQ(saved, c.left == nullptr);
        EXPECT_EQ(ReadBytes(path), c.left ? c.left : "XA 1.0 2.0\r\n");
        EXPECT_EQ(doc->IsModified(), !saved);
        EXPECT_EQ(doc->PlainText(), "XA 1.0 2.0\n");
        ASSERT_EQ(m_fake->messages.size(), c.answer ? 1u : 0u) << m_fake->MessageLog();
        if (c.answer) {
            EXPECT_EQ(m_fake->messages[0].text, "文件'" + path + "'已被其他程序修改。是否覆盖?");
            EXPECT_EQ(m_fake->messages[0].buttons, MsgButtons::YesNoDefaultNo);
        }
        // What the window saved is what it goes by from then on.
        if (saved) {
            QTextCursor(doc->Document()).insertText("Y");
            m_fake->messages.clear();
            EXPECT_TRUE(doc->DoSave(false));
            EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
        }
    }
}

// Another copy's save that comes while this one waits for the folder (a run
// holds its lock) is seen where the file goes in place, under that lock, and
// asked about as well: nothing is overwritten unasked.
TEST_F(EditorSaveTest, AnotherSaveWhileThisOneWaitsForTheFolderIsAskedAbout) {
    ASSERT_TRUE(Start());
    const std::string path = CanonicalPath(m_home->Write("net.IN2", "A 1.0 2.0\r\n"));
    CFileEditDoc* doc = OpenAndEdit(*m_app, path);
    ASSERT_NE(doc, nullptr);
    OtherRun run(m_home->Path(""));
    bool released = false;
    m_fake->onPump = [&] {
        if (released) return;
        ReplaceByRename(path, "B 3.0 4.0\r\n");
        run.Release();
        released = true;
    };
    m_fake->answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(doc->DoSave(false));
    m_fake->onPump = nullptr;
    EXPECT_EQ(ReadBytes(path), "B 3.0 4.0\r\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(m_app->IsBusy());
    ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->messages[0].text, "文件'" + path + "'已被其他程序修改。是否覆盖?");
}

// A run of the program that writes a file open in a window shows the new
// file there: the window goes by that file, and saving an edit of it asks
// nothing.
TEST_F(EditorSaveTest, AFileARunWroteIsTheWindowsOwnAfterTheRun) {
    ASSERT_TRUE(Start());
    const std::string data = CopyExample(*m_home, "level.IN1");
    const std::string report = CanonicalPath(m_home->Path("nets/level.ou1"));
    m_fake->dialogPaths = {data};
    Frame().OnCommand(cmd::kAdjustLevel);
    ASSERT_TRUE(std::filesystem::exists(report)) << m_fake->MessageLog();
    AppSettings().m_nDecimalH = 3;  // the next report differs from the one shown
    m_fake->dialogPaths = {data};
    Frame().OnCommand(cmd::kAdjustLevel);  // writes the report open since the first run
    CFileEditDoc* doc = nullptr;
    for (CFileEditDoc* d : m_app->Documents())
        if (d->PathName() == report) doc = d;
    ASSERT_NE(doc, nullptr);
    QTextCursor(doc->Document()).insertText("X");
    m_fake->messages.clear();
    EXPECT_TRUE(doc->DoSave(false));
    EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
    EXPECT_EQ(ReadBytes(report).front(), 'X');
}

// In a folder whose names cannot be read (write and search only), the file
// is saved, but the folder cannot be synced: the message says the file was
// saved and that a power cut may undo it, with the system's reason; the edit
// counts as saved, since the file holds it.
TEST_F(EditorSaveTest, AFolderThatCannotBeSyncedIsToldAndTheFileCountsAsSavedAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may read any folder";
    ASSERT_TRUE(Start());
    const std::string folder = m_home->Path("dropbox");
    std::filesystem::create_directory(folder);
    const std::string path = m_home->Write("dropbox/net.IN2", "A 1.0 2.0\r\n");
    CFileEditDoc* doc = OpenAndEdit(*m_app, path);
    ASSERT_NE(doc, nullptr);
    chmod(folder.c_str(), 0333);
    m_fake->messages.clear();
    const bool saved = doc->DoSave(false);
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(path), "XA 1.0 2.0\r\n");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(m_fake->messages.size(), 1u) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->messages[0].text, "文件'" + doc->PathName() + "'已保存, 但文件夹'" +
                                            CanonicalPath(folder) +
                                            "'没能同步到磁盘: " + strerror(EACCES) +
                                            "。断电或系统崩溃后, 该文件可能回到保存前的样子。");
}

}  // namespace
}  // namespace vemo::test
