// 工具 > 手簿通讯: the link program is started from the main program's own
// folder by its full path, and a missing program is reported.
#include "vemowin/tools/LinkProgramCommand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/FakePlatform.h"
#include "platform/Paths.h"
#include "tests/support/ScopedFolder.h"

namespace fs = std::filesystem;

namespace {

class LinkProgramCommandTest : public ::testing::Test {
protected:
    std::string Folder() const { return dir.string() + "/"; }
    ScopedFolder folder;
    const fs::path& dir = folder.Dir();
    vemo::FakePlatform platform;
};

TEST_F(LinkProgramCommandTest, TheProgramBesideTheMainProgramIsRunByItsFullPath) {
    EXPECT_EQ(vemo::LinkProgramPath(vemo::LaunchedFolder()), vemo::LaunchedFolder() + "vemocomm");
    const std::string program = Folder() + "vemocomm";
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    ::chmod(program.c_str(), 0755);
    EXPECT_TRUE(vemo::RunFieldBookLink(Folder()));
    ASSERT_EQ(platform.startedPrograms.size(), 1u);
    EXPECT_EQ(platform.startedPrograms[0], program);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LinkProgramCommandTest, AMissingOrUnstartableProgramIsReportedByName) {
    const std::string program = Folder() + "vemocomm";
    // Missing, then present but not executable: nothing is started.
    EXPECT_FALSE(vemo::RunFieldBookLink(Folder()));
    std::ofstream(program) << "not a program";
    ::chmod(program.c_str(), 0644);
    if (::access(program.c_str(), X_OK) != 0) {  // (root may execute anything)
        EXPECT_FALSE(vemo::RunFieldBookLink(Folder()));
        EXPECT_EQ(platform.messages.size(), 2u);
    }
    EXPECT_TRUE(platform.startedPrograms.empty());
    // Executable, but the start fails.
    ::chmod(program.c_str(), 0755);
    platform.messages.clear();
    platform.programExitCode = -1;
    EXPECT_FALSE(vemo::RunFieldBookLink(Folder()));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "无法启动手簿通讯程序'" + program + "'!");
    EXPECT_EQ(platform.messages[0].icon, vemo::MsgIcon::Warning);
}

}  // namespace
