// The adjustment commands as the window runs them, with the file chosen in a
// scripted dialog: each returns its report, or nothing when it stopped.
#include "vemowin/adjust/AdjustCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FakePlatform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "vemodll/Progress.h"

namespace fs = std::filesystem;

namespace {

using Command = std::optional<std::string> (*)(vemo::Progress&);

class AdjustCommandsTest : public ::testing::Test {
protected:
    // Copies example files into the data folder; the path of the first.
    std::string CopyExamples(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            fs::copy_file(std::string(VEMO_EXAMPLES) + "/" + name, folder.Dir() / name);
        return (folder.Dir() / names.front()).string();
    }

    ScopedDataFolder folder{"net"};
    ScopedXdgFolders xdg{folder.Dir()};  // the readers keep their folder in the profile
    vemo::FakePlatform platform;
};

TEST_F(AdjustCommandsTest, LevellingCommandsReturnTheirReport) {
    struct Case {
        const char* name;
        Command run;
        std::vector<std::string> files;
        const char* report;
    } cases[] = {
        {"levelling", RunLevelAdjustment, {"level.IN1"}, "level.ou1"},
        {"free levelling",
         RunLevelFreeAdjustment,
         {"levelfree.IN1", "levelfree.h0"},
         "levelfree.ou1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.dialogPaths = {CopyExamples(c.files)};
        const std::string report = (folder.Dir() / c.report).string();
        EXPECT_EQ(c.run(vemo::SilentProgress()), report) << platform.MessageLog();
        EXPECT_TRUE(fs::exists(report));
        EXPECT_TRUE(platform.HasMessage("高程网平差完毕!")) << platform.MessageLog();
    }
}

TEST_F(AdjustCommandsTest, ACancelledFileChoiceReturnsNothingAndSaysNothing) {
    for (Command run : {RunPlaneAdjustment, RunLevelAdjustment, RunLevelFreeAdjustment}) {
        platform.dialogPaths = {""};
        EXPECT_EQ(run(vemo::SilentProgress()), std::nullopt);
        EXPECT_TRUE(platform.messages.empty()) << platform.MessageLog();
    }
}

// A data file chosen that is no regular file is refused at once with the
// command's message for a file it cannot open: a named pipe is not waited
// on, a device under a data file's name is not read, nor is a folder.
TEST_F(AdjustCommandsTest, ADataFileThatIsNoRegularFileIsRefusedAtOnce) {
    const auto files = nonregular::MakeNonRegularFiles(folder.Dir(), ".IN2");
    struct Case {
        const char* name;
        Command run;
        const char *before, *after;  // the open message around the path
    } cases[] = {
        {"plane", RunPlaneAdjustment, "打开文件:", "出错!"},
        {"levelling", RunLevelAdjustment, "打开文件'", "'出错!"},
    };
    for (const Case& c : cases)
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(c.name) + ", " + file.what);
            platform.messages.clear();
            platform.dialogPaths = {file.path};
            std::optional<std::string> report = "";
            EXPECT_TRUE(nonregular::ReturnsWithoutWaiting(
                files[0].path, [&] { report = c.run(vemo::SilentProgress()); }));
            EXPECT_EQ(report, std::nullopt);
            ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
            EXPECT_EQ(platform.messages[0].text, c.before + file.path + c.after);
        }
}

// A line no data file holds stops the command with the reader's message for
// a bad line, and nothing is adjusted: one longer than any, or one with a
// NUL byte, which would otherwise end the line where it stands (a number cut
// short, a station named by half its name, a last field dropped).
TEST_F(AdjustCommandsTest, ABadLineInADataFileStopsTheCommandWithItsNumber) {
    const std::string farOut(vemo::kMaxDataLineBytes, ' ');
    // A NUL byte put into a good line at a place of its own, or the line
    // pushed past the length of any data line.
    const auto withNul = [](std::string line, size_t at) { return line.insert(at, 1, '\0'); };
    const struct Defect {
        const char* what;
        std::function<std::string(const std::string&)> spoil;
    } defects[] = {
        {"NUL inside a number",  // the third field, after four of its characters
         [&](const std::string& line) {
             return withNul(line, line.find(' ', line.find(' ') + 1) + 1 + 4);
         }},
        {"NUL inside a name", [&](const std::string& line) { return withNul(line, 1); }},
        {"NUL before the last field",
         [&](const std::string& line) { return withNul(line, line.rfind(' ')); }},
        {"a line too long", [&](const std::string& line) { return farOut + line; }},
    };
    const struct Engine {
        const char* what;
        Command run;
        const char* example;
        std::string line;     // a good line of the example
        const char* message;  // the reader's, for that line
        const char* report;
    } engines[] = {
        {"plane", RunPlaneAdjustment, "plane.IN2", "P5 L 83.50075", "在第 25 行读取数据错误!",
         "plane.ou2"},
        {"levelling", RunLevelAdjustment, "level.IN1", "P3 P4 5.6673 0.9 9",
         "在第 9 行读取数据错误!\n", "level.ou1"},
    };
    for (const Engine& e : engines)
        for (const Defect& d : defects) {
            SCOPED_TRACE(std::string(e.what) + ", " + d.what);
            const std::string path = (folder.Dir() / e.example).string();
            fs::copy_file(std::string(VEMO_EXAMPLES) + "/" + e.example, path,
                          fs::copy_options::overwrite_existing);
            std::string text = ReadBytes(path);
            const size_t at = text.find(e.line + "\r\n");
            ASSERT_NE(at, std::string::npos);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                << text.replace(at, e.line.size(), d.spoil(e.line));
            platform.messages.clear();
            platform.dialogPaths = {path};
            EXPECT_EQ(e.run(vemo::SilentProgress()), std::nullopt);
            ASSERT_EQ(platform.messages.size(), 1u) << platform.MessageLog();
            EXPECT_EQ(platform.messages[0].text, e.message);
            EXPECT_FALSE(fs::exists(folder.Dir() / e.report));
        }
}

TEST_F(AdjustCommandsTest, AFailedReductionStopsThePlaneCommandBeforeItAdjusts) {
    vemo::AppSettings().m_bCorrectObservation = 1;
    platform.dialogPaths = {CopyExamples({"plane.IN2"})};
    EXPECT_EQ(RunPlaneAdjustment(vemo::SilentProgress()), std::nullopt);
    EXPECT_TRUE(platform.HasMessage("plane.xyh不存在")) << platform.MessageLog();
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "概算出错!");
    EXPECT_FALSE(fs::exists(folder.Dir() / "plane.ou2"));
}

TEST_F(AdjustCommandsTest, TheBreakthroughCommandWithoutAnIntermediateFileReturnsNothing) {
    EXPECT_EQ(RunBreakthroughError(vemo::SilentProgress()), std::nullopt);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, vemo::MsgIcon::Warning);
    EXPECT_TRUE(platform.openedDocuments.empty());
}

// On a disk mounted read-only, a run whose results stand there as files of
// the user's (mode 0644) asks nothing about replacing them: it says that the
// disk is read-only, naming the file and its folder, and stops.
TEST_F(AdjustCommandsTest, ARunOnADiskMountedReadOnlySaysSoAndAsksNothing) {
    struct Case {
        const char* name;
        Command run;
        const char* data;
        const char* report;
    } cases[] = {
        {"plane", RunPlaneAdjustment, "plane.IN2", "plane.ou2"},
        {"levelling", RunLevelAdjustment, "level.IN1", "level.ou1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = CopyExamples({c.data});
        platform.dialogPaths = {data};
        ASSERT_TRUE(c.run(vemo::SilentProgress())) << platform.MessageLog();
        const std::string dir = folder.Dir().string();
        const std::string report = dir + "/" + c.report;
        const int outcome = WithFolderReadOnly(dir, [&] {
            platform.messages.clear();
            platform.dialogPaths = {data};
            EXPECT_EQ(c.run(vemo::SilentProgress()), std::nullopt);
            EXPECT_FALSE(platform.HasMessage("是否覆盖")) << platform.MessageLog();
            EXPECT_TRUE(platform.HasMessage("打开文件'" + report + "'出错: 文件夹'" + dir +
                                            "'所在的磁盘是只读的!"))
                << platform.MessageLog();
            return testing::Test::HasFailure() ? 1 : 0;
        });
        if (outcome == 2) GTEST_SKIP() << "only the administrator can mount a folder read-only";
        EXPECT_EQ(outcome, 0);
        fs::remove(folder.Dir() / c.data);
    }
}

}  // namespace
