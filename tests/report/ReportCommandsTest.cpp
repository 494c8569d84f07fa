/*
 * Checks the two commands that turn a plane or levelling adjustment result file into a document,
 * once with a chosen file and once with a cancelled dialog. One table drives both tests, so a row
 * added to it is covered by each. The commands receive only the progress sink; dialogs, messages
 * and desktop openings are read back from a FakePlatform, which has to be alive during the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/FakePlatform.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "vemowin/data/Read.h"
#include "vemowin/report/ReportCommands.h"

using namespace vemo;
using namespace vemo::test;
using ::testing::ElementsAre;

namespace {

// One row per command: run is the command itself, fixture the input copied for it, and document
// the name expected beside that input, as loop.ou1 gives loop_rt1.doc.
struct CommandCase {
    const char* name;
    std::optional<std::string> (*run)(IReportProgress&);
    const char* fixture;
    const char* title;
    const char* filter;
    const char* pattern;
    const char* document;
};

const CommandCase kCommands[] = {
    {"plane", RunPlaneResultReport, "golden.ou2", "输入平面网平差结果文件 VEMO-PLORIN",
     "平面网平差结果文件(*.OU2)", "*.OU2", "golden_rt2.doc"},
    {"levelling", RunLevelResultReport, "loop.ou1", "输入高程网平差结果文件 VEMO-PLORIN",
     "高程网平差结果文件(*.OU1)", "*.OU1", "loop_rt1.doc"},
};

}  // namespace

TEST(ReportCommands, ChooseTheResultFileBuildTheDocumentAndLeaveTheNetworkAlone) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::string input = folder.Copy(c.fixture);
        strDataPath = "/data/nets/";
        strNetName = "main";
        FakePlatform platform;
        platform.dialogPaths = {input};
        // The wait cursor is on while the report is built.
        struct : RecordingProgress {
            FakePlatform* platform;
            int waitDepth = 0;
            void ShowProgress(int p, const std::string& t) override {
                // A waitDepth of 0 stands for no depth recorded yet, so the first call compares 99
                // with the platform's depth and takes the latter. With the cursor on once, min(99,
                // 1) and then min(1, 1) leave 1.
                waitDepth = std::min(waitDepth == 0 ? 99 : waitDepth, platform->waitCursorDepth);
                // The qualified name reaches the base version, which records the call; unqualified
                // it would recurse.
                RecordingProgress::ShowProgress(p, t);
            }
        } progress;
        progress.platform = &platform;
        auto saved = c.run(progress);
        ASSERT_TRUE(saved) << platform.MessageLog();
        EXPECT_EQ(*saved, folder.Path(c.document));
        EXPECT_THAT(platform.dialogTitles, ElementsAre(c.title));
        ASSERT_EQ(platform.dialogFilters.size(), 1u);
        ASSERT_EQ(platform.dialogFilters[0].size(), 2u);
        EXPECT_EQ(platform.dialogFilters[0][0].description, c.filter);
        EXPECT_EQ(platform.dialogFilters[0][0].pattern, c.pattern);
        EXPECT_EQ(platform.dialogFilters[0][1].description, "所有文件(*.*)");
        EXPECT_THAT(platform.desktopOpened, ElementsAre(*saved));
        EXPECT_EQ(platform.waitCursorDepth, 0);
        EXPECT_EQ(strDataPath, "/data/nets/");
        EXPECT_EQ(strNetName, "main");
        // Fails as well when no progress was reported, as waitDepth is then still 0.
        EXPECT_EQ(progress.waitDepth, 1);
    }
}

TEST(ReportCommands, CancelDoesNothing) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        strDataPath = "/data/nets/";
        strNetName = "main";
        FakePlatform platform;  // an empty queue cancels the dialog
        RecordingProgress progress;
        EXPECT_FALSE(c.run(progress));
        EXPECT_TRUE(progress.calls.empty());
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(platform.desktopOpened.empty());
        EXPECT_EQ(strDataPath, "/data/nets/");
        EXPECT_EQ(strNetName, "main");
    }
}
