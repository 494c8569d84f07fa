// The report commands of the 报表 menu, run from the menu on the example
// networks' adjustment results.
#include <gmock/gmock.h>

#include <QAction>
#include <filesystem>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/ReportProgressDlg.h"

namespace vemo::test {
namespace {

using namespace cmd;
using ReportCommandTest = ShellTest;

// copy_file is called without an overwrite option, so it throws when the target already exists: a
// name can be copied once per home. The returned path is what the tests hand to the scripted file
// dialog.
std::string CopyExampleTo(const TempHome& home, const std::string& name) {
    std::filesystem::path to = home.Dir() / "nets" / name;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(VEMO_EXAMPLES) / name, to);
    return to.string();
}

// Each case runs two commands in a row: the adjustment writes the result file, and the report
// command then reads that file and opens the document it makes.
TEST_F(ReportCommandTest, BothResultReportsRunFromTheMenuOnTheExampleResults) {
    ASSERT_TRUE(Start());
    struct Case {
        int adjust;
        const char* example;
        int report;
        const char* result;
        const char* document;
    };
    for (const Case& c : {Case{kAdjustPlane, "plane.IN2", kPlaneResultReport, "nets/plane.ou2",
                               "nets/plane_rt2.doc"},
                          Case{kAdjustLevel, "level.IN1", kLevelResultReport, "nets/level.ou1",
                               "nets/level_rt1.doc"}}) {
        SCOPED_TRACE(c.example);
        // The copy lies in "nets" and the result is expected beside it, so nets/plane.IN2 must
        // give nets/plane.ou2.
        m_fake->dialogPaths = {CopyExampleTo(*m_home, c.example)};
        Frame().Action(c.adjust)->trigger();
        // An assertion that stops the test, because the report would otherwise be pointed at a
        // file that is not there.
        ASSERT_TRUE(std::filesystem::exists(m_home->Path(c.result))) << m_fake->MessageLog();
        // Kept for the comparison after the report, which must leave the global net name as the
        // adjustment left it.
        std::string net = strNetName;

        ASSERT_TRUE(Frame().Action(c.report)->isEnabled());
        m_fake->dialogPaths = {m_home->Path(c.result)};
        // The list would otherwise still hold what was opened earlier, and both the count of one
        // and the index 0 below would be wrong in the second case.
        m_fake->desktopOpened.clear();
        Frame().Action(c.report)->trigger();
        ASSERT_EQ(m_fake->desktopOpened.size(), 1u) << m_fake->MessageLog();
        EXPECT_EQ(CanonicalPath(m_fake->desktopOpened[0]), CanonicalPath(m_home->Path(c.document)));
        EXPECT_TRUE(std::filesystem::exists(m_home->Path(c.document)));
        EXPECT_EQ(Frame().ReportProgressDlg(), nullptr);  // closed at the end
        EXPECT_EQ(strNetName, net);
        EXPECT_EQ(m_fake->waitCursorDepth, 0);
    }
}

// No adjustment comes first here: the commands must be enabled straight after start-up and work
// from the field book alone.
TEST_F(ReportCommandTest, BothRecordBooksRunFromTheMenuOnTheExampleFieldBooks) {
    ASSERT_TRUE(Start());
    struct Case {
        int report;
        const char* book;
        std::vector<const char*> companions;
        const char* document;
        const char* title;
    };
    for (const Case& c : {Case{kPlaneFieldBookReport,
                               "recordbook.PG0",
                               {"recordbook.pfm"},
                               "nets/recordbook_ta1.doc",
                               "输入平面高程网原始观测值文件 VEMO-PLORIN"},
                          Case{kLevelFieldBookReport,
                               "recordbook.SZ0",
                               {"recordbook.sfm", "recordbook.sdm"},
                               "nets/recordbook.ta2.doc",
                               "输入高程网原始观测值文件 VEMO-PLORIN"}}) {
        SCOPED_TRACE(c.book);
        // The dialog is answered with the book's path only, so the companions must already lie in
        // the same folder when the command runs.
        for (const char* companion : c.companions) CopyExampleTo(*m_home, companion);
        ASSERT_TRUE(Frame().Action(c.report)->isEnabled());
        m_fake->dialogPaths = {CopyExampleTo(*m_home, c.book)};
        // Cleared for each case, so that exactly one dialog, with this case's title, is accepted.
        m_fake->dialogTitles.clear();
        m_fake->desktopOpened.clear();
        Frame().Action(c.report)->trigger();
        EXPECT_THAT(m_fake->dialogTitles, ::testing::ElementsAre(c.title));
        ASSERT_EQ(m_fake->desktopOpened.size(), 1u) << m_fake->MessageLog();
        EXPECT_EQ(CanonicalPath(m_fake->desktopOpened[0]), CanonicalPath(m_home->Path(c.document)));
        EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
        EXPECT_EQ(Frame().ReportProgressDlg(), nullptr);
        EXPECT_EQ(m_fake->waitCursorDepth, 0);
    }
}

TEST_F(ReportCommandTest, TheWindowProgressShowsOnlyChangesAndClosesAtTheEnd) {
    ASSERT_TRUE(Start());
    CWindowReportProgress progress(Frame());
    // The first call brings up the dialog, which is why the pointer is fetched only afterwards.
    progress.ShowProgress(0, "正在打开文件,初始化......");
    CReportProgressDlg* dlg = Frame().ReportProgressDlg();
    ASSERT_NE(dlg, nullptr);
    // An empty message changes the percentage only: 14 shows as "14%" while the opening text
    // stays.
    progress.ShowProgress(14, "");
    progress.ShowProgress(14, "");
    EXPECT_EQ(dlg->PercentText(), "14%");
    EXPECT_EQ(dlg->MessageText(), "正在打开文件,初始化......");
    // A negative percentage ends the progress. The dialog is gone from the frame then, so dlg must
    // not be used after this call.
    progress.ShowProgress(-1, "");
    EXPECT_EQ(Frame().ReportProgressDlg(), nullptr);
}

}  // namespace
}  // namespace vemo::test
