// A saved document always reaches the user: the desktop's program, else a
// word processor found on $PATH, else a message that names the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/DocumentHandOver.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFolder.h"

using namespace vemo;
namespace fs = std::filesystem;

namespace {

// A desktop that answers as scripted and records what it was asked.
struct ScriptedOpener : IDesktopOpener {
    // The answers to the two calls below; both start as true, so a test changes only the step it
    // wants to fail.
    bool desktopOpens = true;
    bool programStarts = true;
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> started;  // program, then args

    bool OpenWithDesktop(const std::string& path) override {
        opened.push_back(path);
        return desktopOpens;
    }
    // Program and arguments are kept as one list with the program first, so a test can compare the
    // whole call at once. A start that is scripted to fail is recorded too.
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        started.push_back(call);
        return programStarts;
    }
};

class DocumentHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "bin");
        m_doc = (m_dir / "net_rt2.doc").string();
        SetDesktopOpener(&m_opener);
    }
    // The opener set in SetUp is a member of this fixture, so the pointer has to be taken back
    // before the fixture is destroyed. The test at the end, which has no fixture, also relies on
    // no opener being left set.
    void TearDown() override { SetDesktopOpener(nullptr); }

    // An executable called name in the folder the test puts on $PATH.
    std::string Program(const char* name) {
        // A new file has no execute permission, so owner_all is what makes it count as a program.
        // Its contents don't matter, as the scripted opener records the call and runs nothing.
        fs::path path = m_dir / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    std::string Bin() const { return (m_dir / "bin").string(); }
    bool HandOver() { return HandOverSavedFile(m_doc, WordProcessorPrograms(), "VEMO-PLORIN"); }

    // m_dir refers to the path held by m_folder, so m_folder must stay declared before it.
    ScopedFolder m_folder;
    const fs::path& m_dir = m_folder.Dir();
    std::string m_doc;
    FakePlatform m_fake;
    ScriptedOpener m_opener;
};

TEST_F(DocumentHandOverTest, TheDesktopsProgramComesFirst) {
    ScopedEnv path("PATH", Bin());
    // A word processor is there to be found, so the empty started list shows that it was passed
    // over, not that it was missing.
    Program("soffice");
    EXPECT_TRUE(HandOver());
    EXPECT_EQ(m_opener.opened, std::vector<std::string>{m_doc});
    EXPECT_TRUE(m_opener.started.empty());
    EXPECT_TRUE(m_fake.messages.empty());
}

TEST_F(DocumentHandOverTest, WithoutADesktopProgramTheWordProcessorOnPathOpensIt) {
    // The first entry is a folder that does not exist; the search has to go on to the next one.
    ScopedEnv path("PATH", "/nonexistent:" + Bin());
    m_opener.desktopOpens = false;
    std::string writer = Program("libreoffice");
    EXPECT_TRUE(HandOver());
    ASSERT_EQ(m_opener.started.size(), 1u);
    // The program is started by its full path, with the document as its sole argument.
    EXPECT_EQ(m_opener.started[0], (std::vector<std::string>{writer, m_doc}));
    EXPECT_TRUE(m_fake.messages.empty()) << m_fake.MessageLog();
}

TEST_F(DocumentHandOverTest, WhenNothingOpensItAMessageNamesTheSavedFile) {
    struct Case {
        const char* what;
        bool programOnPath;
        bool programStarts;
    };
    for (Case c : {Case{"no word processor installed", false, true},
                   Case{"the word processor does not start", true, false}}) {
        SCOPED_TRACE(c.what);
        ScopedEnv path("PATH", Bin());
        // Both cases share one folder, so a program left by an earlier case goes first; removing a
        // file that is not there is no error.
        fs::remove(m_dir / "bin" / "soffice");
        if (c.programOnPath) Program("soffice");
        // Cleared for each case, so that the count of one below belongs to this case alone.
        m_fake.messages.clear();
        m_opener.desktopOpens = false;
        m_opener.programStarts = c.programStarts;
        EXPECT_FALSE(HandOver());
        ASSERT_EQ(m_fake.messages.size(), 1u);
        EXPECT_NE(m_fake.messages[0].text.find(m_doc), std::string::npos);
        EXPECT_EQ(m_fake.messages[0].caption, "VEMO-PLORIN");
        EXPECT_EQ(m_fake.messages[0].icon, MsgIcon::Warning);
    }
}

TEST_F(DocumentHandOverTest, OnlyExecutableFilesOnPathCount) {
    // The leading colon makes an empty first entry, which must not keep the search from Bin().
    ScopedEnv path("PATH", ":" + Bin());
    std::ofstream(m_dir / "bin" / "notrunnable") << "text\n";
    EXPECT_EQ(FindProgramOnPath("notrunnable"), "");
    EXPECT_EQ(FindProgramOnPath("lowriter"), "");
    // The same name gave nothing just before, so the search has to look at the folder afresh on
    // each call.
    std::string writer = Program("lowriter");
    EXPECT_EQ(FindProgramOnPath("lowriter"), writer);
}

TEST(DocumentHandOver, WithoutAnOpenerThePlatformsDesktopIsAsked) {
    FakePlatform fake;
    EXPECT_TRUE(HandOverSavedFile("/tmp/x.doc", WordProcessorPrograms(), "VEMO-PLORIN"));
    EXPECT_EQ(fake.desktopOpened, std::vector<std::string>{"/tmp/x.doc"});
}

}  // namespace
