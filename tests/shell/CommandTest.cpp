// Menus and toolbar, the commands of the application object, and the busy
// state while a computation runs.
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <map>
#include <sstream>

#include "ShellTestSupport.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/CommandTable.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using namespace cmd;
using CommandTest = ShellTest;

// Takes the titles of the visible menus in bar order, so a menu that is in the bar but hidden
// counts as absent. The titles keep their mnemonic, as in "文件(&F)", and the expected lists must
// spell it the same way.
QStringList MenuTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions())
        if (a->isVisible()) titles << a->text();
    return titles;
}

// Searches the menu and, by recursion, its submenus, comparing action pointers rather than texts:
// two actions with the same caption stay distinct. Whether the action is enabled or visible plays
// no part. The menu itself must not be null.
bool InMenu(QMenu* menu, QAction* action) {
    for (QAction* a : menu->actions()) {
        if (a == action) return true;
        if (a->menu() && InMenu(a->menu(), action)) return true;
    }
    return false;
}

TEST_F(CommandTest, MenusFollowTheKindOfTheActiveWindow) {
    ASSERT_TRUE(Start());
    // Without a document window the bar lacks 编辑 and 窗口. The lists are compared element by
    // element, so a menu in the wrong place fails just as a missing one does.
    QStringList none = {"文件(&F)", "查看(&V)", "平差(&A)",     "报表(&B)",
                        "工具(&T)", "设计(&D)", "坐标转换(&C)", "帮助(&H)"};
    EXPECT_EQ(MenuTitles(Frame()), none);
    EXPECT_FALSE(InMenu(Frame().Menu("文件(&F)"), Frame().Action(kFileSave)));

    m_app->OnFileNew();
    QStringList editor = {"文件(&F)", "编辑(&E)", "查看(&V)",     "平差(&A)", "报表(&B)",
                          "工具(&T)", "设计(&D)", "坐标转换(&C)", "窗口(&W)", "帮助(&H)"};
    EXPECT_EQ(MenuTitles(Frame()), editor);
    // The File menu itself changes with the window kind: kFileSave was not in it a moment ago and
    // must be there now.
    for (int id : {kFileClose, kFileSave, kFileSaveAs, kFilePrint, kFilePrintPreview})
        EXPECT_TRUE(InMenu(Frame().Menu("文件(&F)"), Frame().Action(id))) << id;
    // The graph's own commands belong to graph windows only.
    EXPECT_FALSE(InMenu(Frame().Menu("查看(&V)"), Frame().Action(kZoomIn)));

    // Closing the last window has to bring back exactly the first list, so the menus follow the
    // active window in both directions.
    Frame().MdiArea()->closeAllSubWindows();
    EXPECT_EQ(MenuTitles(Frame()), none);
}

TEST_F(CommandTest, TheWindowMenuListsTheOpenWindowsAndActivatesOne) {
    ASSERT_TRUE(Start());
    m_app->OnFileNew();
    m_app->OnFileNew();
    QMenu* windows = Frame().Menu("窗口(&W)");
    ASSERT_NE(windows, nullptr);
    // The menu is never really opened here, so the signal that fills its window list is sent by
    // hand. A fill that appended without clearing would leave four entries after the second signal
    // instead of two.
    emit windows->aboutToShow();
    emit windows->aboutToShow();  // filled afresh each time, never twice
    QList<QAction*> listed;
    // Window entries are told from the menu's fixed commands by their "windowList" property. A
    // separator may carry the property too, so it is left out of the count.
    for (QAction* a : windows->actions())
        if (a->property("windowList").toBool() && !a->isSeparator()) listed << a;
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0]->text().startsWith("&1 "));
    EXPECT_TRUE(listed[1]->isChecked());  // the window opened last is active
    // The second window is active at this point, so triggering the first entry must cause a
    // visible change. subWindowList() gives creation order by default, which makes index 0 the
    // window opened first.
    listed[0]->trigger();
    EXPECT_EQ(Frame().MdiArea()->activeSubWindow(), Frame().MdiArea()->subWindowList().at(0));
}

TEST_F(CommandTest, AMenuItemAndItsToolbarButtonAreOneActionCarryingTheCommandId) {
    ASSERT_TRUE(Start());
    // Keyed by the command id each action carries in data(). iconText() is the short toolbar
    // caption, while text() is the menu's: the same action reads "平面" on its button and "平面网" in
    // the menu. An id missing from the toolbar yields an empty caption and fails the comparison.
    std::map<int, QString> captions;
    for (QAction* a : Frame().ToolBar()->actions())
        if (!a->isSeparator()) captions[a->data().toInt()] = a->iconText();
    EXPECT_EQ(captions[kAdjustPlane], "平面");
    EXPECT_EQ(captions[kAdjustLevel], "高程");
    EXPECT_EQ(captions[kFileSave], "存盘");
    QAction* plane = Frame().Action(kAdjustPlane);
    EXPECT_TRUE(Frame().ToolBar()->actions().contains(plane));
    EXPECT_TRUE(InMenu(Frame().Menu("平差(&A)"), plane));
    EXPECT_EQ(plane->text(), "平面网");
    // The id is compared as a plain number, so renumbering the constant is noticed here even
    // though everything else uses its name.
    EXPECT_EQ(plane->data().toInt(), 32772);
}

TEST_F(CommandTest, EveryToolbarButtonHasTheSizeOfTheLargestCaptionedButton) {
    ASSERT_TRUE(Start());
    QSize size;
    int buttons = 0;
    for (QAction* a : Frame().ToolBar()->actions()) {
        if (a->isSeparator()) continue;
        QWidget* button = Frame().ToolBar()->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        // The first button with a real size becomes the yardstick for those after it. If no button
        // had been laid out, all the empty sizes would still agree, which is why the width is
        // checked after the loop.
        if (size.isEmpty()) size = button->size();
        EXPECT_EQ(button->size(), size) << a->iconText().toStdString();
        ++buttons;
    }
    EXPECT_EQ(buttons, 18);  // the context-help button has no help file to serve
    EXPECT_GT(size.width(), 0);
}

TEST_F(CommandTest, CommandsWithoutABuiltHandlerAreDisabled) {
    ASSERT_TRUE(Start());
    // These checks, down to the zoom command, look at the state with no document window open: the
    // commands in this and the next three loops must be available without one.
    for (int id : {kAdjustPlane, kAdjustLevel, kAdjustPlaneFree, kAdjustLevelFree,
                   kVarianceComponent, kFileOpen, kFileNew, kAppAbout})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    for (int id : {kXyzToBlh, kBlhToXyz, kBlToXy, kXyToBl, kThreeParameter, kHelmert, kAffine,
                   kXyzToXyz, kGeometricTransform})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    for (int id : {kGenerateRandom, kSimulatePlane, kSimulateLevel, kSimulateGps, kSimulatedNet,
                   kPlaneOptimize, kOverlayAnalysis, kLocateGrossErrors, kTraverseBlunder})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    for (int id : {kNetworkGraph, kOptions, kMakeApproximateFile, kFieldBookLink})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    for (int id : {kZoomIn}) EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;
    // Editor commands need an editor window.
    EXPECT_FALSE(Frame().Action(kFileSave)->isEnabled());
    m_app->OnFileNew();
    EXPECT_TRUE(Frame().Action(kFileSave)->isEnabled());
}

TEST_F(CommandTest, WhileBusyComputingChoosingAndClosingAreDisabledAndAQuitWaits) {
    ASSERT_TRUE(Start());
    m_app->OnFileNew();
    {
        // The busy state lasts as long as this object, so the enclosing braces decide when it
        // ends. The new document made before it gives kEditCopy an editor window, without which it
        // would be disabled for another reason.
        CBusyScope busy(*m_app);
        for (int id : {kAdjustPlane, kAdjustLevel, kFileOpen, kAppExit})
            EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;
        for (int id : {kFileNew, kEditCopy, kAppAbout})
            EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
        // A triggered action that slipped through does nothing.
        Frame().OnCommand(kFileOpen);
        // OnCommand was called directly, past the disabled action, so the command has to refuse by
        // itself. No recorded dialog title means it stopped before asking for a file.
        EXPECT_TRUE(m_fake->dialogTitles.empty());
        // Closing while busy is refused, yet the wish is remembered: close() returns false, the
        // window stays visible and QuitRequested() becomes true.
        EXPECT_FALSE(Frame().close());
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_TRUE(m_app->QuitRequested());
    }
    // Leaving the block ended the busy state, and that alone carries out the remembered quit;
    // nothing calls close() a second time.
    EXPECT_FALSE(Frame().isVisible());
}

// Every command of the computing menus could start a computation or change
// what one reads: all of them wait while one runs, wherever they sit.
TEST_F(CommandTest, WhileBusyEveryCommandOfTheComputingMenusIsDisabled) {
    ASSERT_TRUE(Start());
    CBusyScope busy(*m_app);
    int commands = 0;
    for (const char* title : {"平差(&A)", "报表(&B)", "工具(&T)", "设计(&D)", "坐标转换(&C)"}) {
        QMenu* menu = Frame().Menu(title);
        ASSERT_NE(menu, nullptr) << title;
        // A stack of menus still to visit, so that commands in submenus at any depth are checked.
        // An action that opens a submenu is pushed rather than counted, and separators are
        // skipped.
        std::vector<QMenu*> open = {menu};
        while (!open.empty()) {
            QMenu* m = open.back();
            open.pop_back();
            for (QAction* a : m->actions()) {
                if (a->menu()) open.push_back(a->menu());
                if (a->isSeparator() || a->menu()) continue;
                EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
                ++commands;
            }
        }
    }
    // The exact count keeps the loop from passing on empty menus. It has to be changed along with
    // the table when a command is added to one of these five menus or taken away.
    EXPECT_EQ(commands, 39);
}

// With an editor window active every menu of the bar is shown: each command
// the table places in a menu is reachable there, save the graph's own (its
// window's menus hold them).
TEST_F(CommandTest, EveryCommandInTheTableIsReachableFromTheMenuBar) {
    ASSERT_TRUE(Start());
    m_app->OnFileNew();
    // Tries each top-level menu in turn; the recursion in InMenu covers the submenus below it.
    auto inBar = [this](QAction* action) {
        for (QAction* top : Frame().menuBar()->actions())
            if (top->menu() && InMenu(top->menu(), action)) return true;
        return false;
    };
    int placed = 0;
    for (const CommandInfo& c : AllCommands()) {
        // A command with no menu in the table has no place in the bar to look for, so it is passed
        // over like the graph's own.
        if (!c.menu || c.needs == Needs::Graph) continue;
        EXPECT_TRUE(inBar(Frame().Action(c.id))) << c.text;
        ++placed;
    }
    // Guards against a table or filter that lets almost nothing through, which would leave the
    // loop with nothing to prove.
    EXPECT_GT(placed, 60);
}

TEST_F(CommandTest, FileOpenMovesTheDataFolderButKeepsTheNetworkName) {
    ASSERT_TRUE(Start());
    // The network name and data folder are globals shared by the commands, so both get known
    // values first. Opening a report must change the folder only; otherwise a later command would
    // work on another network.
    strNetName = "first";
    strDataPath = m_home->Path("");
    std::string other = m_home->Write("other/net.ou2", "report\n");
    m_fake->dialogPaths = {other};
    m_app->OnFileOpen();
    EXPECT_EQ(strDataPath, m_home->Path("other/"));
    EXPECT_EQ(strNetName, "first");
    ASSERT_EQ(m_fake->dialogFilters.size(), 1u);
    const auto& filters = m_fake->dialogFilters[0];
    ASSERT_EQ(filters.size(), 12u);
    EXPECT_EQ(filters.front().description, "平面观测文件(*.IN2)");
    EXPECT_EQ(filters.back().pattern, "*.*");
    ASSERT_EQ(m_app->Documents().size(), 1u);
    // Documents hold canonical paths, so the expected path is made canonical too; a symbolic link
    // in the folder's path would otherwise make equal files look different.
    EXPECT_EQ(m_app->Documents()[0]->PathName(), CanonicalPath(other));
    // And it goes to the top of the recent files.
    ASSERT_FALSE(m_app->RecentFiles().Files().empty());
    EXPECT_EQ(m_app->RecentFiles().Files()[0], CanonicalPath(other));
}

// ---- the adjustment commands on the example networks ----

std::map<std::string, std::pair<double, double>> ReadTruth() {
    // Each record is a name and two numbers separated by white space. Reading stops at the first
    // record that does not parse, and a name that occurs twice keeps its last pair.
    std::map<std::string, std::pair<double, double>> truth;
    std::istringstream in(ReadBytes(std::string(VEMO_EXAMPLES) + "/plane.truth"));
    std::string name;
    double x, y;
    while (in >> name >> x >> y) truth[name] = {x, y};
    return truth;
}

TEST_F(CommandTest, ThePlaneAdjustmentEndsWithItsReportOpenInTheEditor) {
    ASSERT_TRUE(Start());
    std::string data = CopyExample(*m_home, "plane.IN2");
    m_fake->dialogPaths = {data};
    int pumps = 0;
    bool disabledWhileRunning = true;
    // trigger() returns only when the adjustment has ended, so the state during the run can be
    // seen only from this callback, which is called as the computation lets events through.
    m_fake->onPump = [&] {
        ++pumps;
        // The results are joined with "and", so one moment with either command enabled turns the
        // flag false for good.
        disabledWhileRunning = disabledWhileRunning && !Frame().Action(kAdjustPlane)->isEnabled() &&
                               !Frame().Action(kAdjustLevel)->isEnabled();
    };
    Frame().Action(kAdjustPlane)->trigger();

    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    CFileEditDoc* report = m_app->Documents()[0];
    EXPECT_EQ(report->PathName(), CanonicalPath(m_home->Path("nets/plane.ou2")));
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(m_fake->dialogTitles.at(0), "输入平面观测文件 VEMO-PLORIN");
    EXPECT_EQ(strNetName, "plane");
    // The flag starts out true and would stay so if the callback had never run; at least one call
    // is needed for it to mean anything.
    EXPECT_GT(pumps, 0);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(Frame().Action(kAdjustPlane)->isEnabled());

    // The adjusted coordinates shown are those the example was made from.
    auto shown = ReportCoordinates(report->PlainText().toStdString());
    auto truth = ReadTruth();
    // Equal sizes rule out extra points in the report, and the loop then finds each expected name.
    // The name is asserted before shown[name] is read, because operator[] would insert a missing
    // point as 0, 0.
    ASSERT_EQ(shown.size(), truth.size());
    for (const auto& [name, xy] : truth) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shown.count(name));
        EXPECT_NEAR(shown[name].first, xy.first, 0.01);
        EXPECT_NEAR(shown[name].second, xy.second, 0.01);
    }

    // Running it again replaces the window rather than adding one.
    m_fake->dialogPaths = {data};
    // The first run used up its dialog answer, so the path had to be supplied again before this
    // one.
    Frame().Action(kAdjustPlane)->trigger();
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(CommandTest, AQuitDuringTheAdjustmentIsCarriedOutWhenItEnds) {
    ASSERT_TRUE(Start());
    m_fake->dialogPaths = {CopyExample(*m_home, "plane.IN2")};
    bool keptOpen = false;
    m_fake->onPump = [&] {
        // Only the first callback tries to close the window. After that the quit is pending, and
        // returning early keeps later callbacks from overwriting what the first one saw.
        if (m_app->QuitRequested()) return;
        keptOpen = !Frame().close() && Frame().isVisible();
    };
    Frame().Action(kAdjustPlane)->trigger();
    EXPECT_TRUE(keptOpen);
    EXPECT_FALSE(Frame().isVisible());
    // The report was still written and shown before the window closed.
    EXPECT_TRUE(FileExists(m_home->Path("nets/plane.ou2")));
}

TEST_F(CommandTest, TheBreakthroughCommandReportsFromTheLastPlaneAdjustment) {
    ASSERT_TRUE(Start());
    // Without a plane adjustment that left its intermediate file, the command
    // only says so.
    strDataPath = m_home->Path("");
    // No adjustment has been run under this name, so there is no intermediate file to find.
    strNetName = "none";
    Frame().Action(kBreakthroughError)->trigger();
    EXPECT_TRUE(m_fake->HasMessage("贯通误差引导文件")) << m_fake->MessageLog();
    EXPECT_EQ(WindowCount(), 0);

    m_fake->dialogPaths = {CopyExample(*m_home, "plane.IN2")};
    // The guide file must lie beside the data, under the same base name, before the adjustment
    // runs: plane.gti leads to plane.gtt during the adjustment, and the breakthrough command then
    // writes plane.gto. It is given no dialog answer and relies on the folder and name the
    // adjustment left behind.
    m_home->Write("nets/plane.gti", "K1 P1 K2 P4 GT 2000.0 1750.0 90.0\n");
    Frame().Action(kAdjustPlane)->trigger();
    ASSERT_TRUE(FileExists(m_home->Path("nets/plane.gtt"))) << m_fake->MessageLog();
    Frame().Action(kBreakthroughError)->trigger();
    // The report opens in the editor beside the plane report.
    ASSERT_EQ(m_app->Documents().size(), 2u) << m_fake->MessageLog();
    EXPECT_EQ(m_app->Documents()[1]->PathName(), CanonicalPath(m_home->Path("nets/plane.gto")));
    EXPECT_TRUE(FileExists(m_home->Path("nets/plane.gto")));
    EXPECT_FALSE(m_app->IsBusy());
}

TEST_F(CommandTest, TheGrossErrorSearchEndsWithItsReportOpenInTheEditor) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().Action(kLocateGrossErrors)->isEnabled());
    m_fake->dialogPaths = {CopyExample(*m_home, "gross.IN2")};
    Frame().Action(kLocateGrossErrors)->trigger();
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    EXPECT_EQ(m_app->Documents()[0]->PathName(), CanonicalPath(m_home->Path("nets/gross.ouc")));
    const std::string text = m_app->Documents()[0]->PlainText().toStdString();
    EXPECT_NE(text.find("粗差探测结果"), std::string::npos);
    // Besides the report, the search leaves a data file named after the input with a "c" added,
    // gross becoming grossc. The extension is in lower case here, which matters on a
    // case-sensitive file system.
    EXPECT_TRUE(FileExists(m_home->Path("nets/grossc.in2")));
    EXPECT_FALSE(m_app->IsBusy());
}

TEST_F(CommandTest, TheTraverseBlunderCommandShowsItsFindingsOnTheExampleTraverse) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().Action(kTraverseBlunder)->isEnabled());
    m_fake->dialogPaths = {CopyExample(*m_home, "traverse.IN2")};
    Frame().Action(kTraverseBlunder)->trigger();
    ASSERT_EQ(m_fake->messages.size(), 2u) << m_fake->MessageLog();
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the text, leaving the value after it open.
    EXPECT_EQ(m_fake->messages[0].text.rfind("方位角闭合差 =", 0), 0u);
    EXPECT_NE(m_fake->messages[1].text.find("测站 T2 的角度观测值为 "), std::string::npos)
        << m_fake->MessageLog();
    // This command gives its findings in messages alone and opens no report window.
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(m_app->IsBusy());
}

TEST_F(CommandTest, TheLevellingAdjustmentEndsWithItsReportOpenInTheEditor) {
    ASSERT_TRUE(Start());
    std::string data = CopyExample(*m_home, "level.IN1");
    m_fake->dialogPaths = {data};
    Frame().Action(kAdjustLevel)->trigger();
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    CFileEditDoc* report = m_app->Documents()[0];
    EXPECT_EQ(report->PathName(), CanonicalPath(m_home->Path("nets/level.ou1")));
    EXPECT_EQ(m_fake->dialogTitles.at(0), "输入高程观测值文件 VEMO-PLORIN");
    std::string text = report->PlainText().toStdString();
    EXPECT_NE(text.find("平差后高程值"), std::string::npos);
    EXPECT_NE(text.find("100.0000"), std::string::npos);  // the known height of BM1
}

TEST_F(CommandTest, TheFreeLevellingAdjustmentShowsItsEnglishReport) {
    ASSERT_TRUE(Start());
    std::string data = CopyExample(*m_home, "levelfree.IN1");
    // The companion file is not chosen in a dialog; it is copied next to the data under the same
    // base name. The free plane adjustment gets its .XY0 file in the same way.
    CopyExample(*m_home, "levelfree.h0");
    m_fake->dialogPaths = {data};
    Frame().Action(kAdjustLevelFree)->trigger();
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    CFileEditDoc* report = m_app->Documents()[0];
    EXPECT_EQ(report->PathName(), CanonicalPath(m_home->Path("nets/levelfree.ou1")));
    std::string text = report->PlainText().toStdString();
    EXPECT_NE(text.find("ADJUSTED  HEIGHT"), std::string::npos);
}

TEST_F(CommandTest, TheFreePlaneAdjustmentShowsItsReportInTheXy0System) {
    ASSERT_TRUE(Start());
    std::string data = CopyExample(*m_home, "planefree.IN2");
    CopyExample(*m_home, "planefree.XY0");
    m_fake->dialogPaths = {data};
    Frame().Action(kAdjustPlaneFree)->trigger();
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    CFileEditDoc* report = m_app->Documents()[0];
    EXPECT_EQ(report->PathName(), CanonicalPath(m_home->Path("nets/planefree.ou2")));
    std::string text = report->PlainText().toStdString();
    EXPECT_NE(text.find("平差坐标及其精度"), std::string::npos);
    EXPECT_NE(text.find("30002"), std::string::npos);  // X of the order of 3,000,000 m
    EXPECT_FALSE(m_app->IsBusy());
}

TEST_F(CommandTest, WithReductionOnAndNoApproximateFileThePlaneCommandStopsBeforeAdjusting) {
    ASSERT_TRUE(Start());
    // With this setting on, the plane command needs a .xyh file beside the data, and only
    // plane.IN2 is copied.
    AppSettings().m_bCorrectObservation = 1;
    m_fake->dialogPaths = {CopyExample(*m_home, "plane.IN2")};
    Frame().Action(kAdjustPlane)->trigger();
    ASSERT_FALSE(m_fake->messages.empty());
    EXPECT_TRUE(m_fake->HasMessage(".xyh")) << m_fake->MessageLog();
    EXPECT_EQ(m_fake->messages.back().text, "概算出错!");
    EXPECT_EQ(m_fake->messages.back().icon, MsgIcon::Error);
    // The missing report shows that the command ended before the adjustment, not merely that it
    // complained afterwards.
    EXPECT_FALSE(FileExists(m_home->Path("nets/plane.ou2")));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(CommandTest, ACancelledFileChoiceEndsTheCommandQuietly) {
    ASSERT_TRUE(Start());
    for (int id : {kAdjustPlane, kAdjustLevel, kAdjustPlaneFree, kAdjustLevelFree}) {
        // Each round sets its own answer, since every command asks for its file once. The checks
        // below run inside the loop so that a message or busy state left by one command is not
        // blamed on the next.
        m_fake->dialogPaths = {""};
        Frame().Action(id)->trigger();
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_TRUE(m_fake->messages.empty()) << m_fake->MessageLog();
        EXPECT_FALSE(m_app->IsBusy());
    }
}

TEST_F(CommandTest, WithFileOrderingOnTheOrderedCopyIsAdjusted) {
    ASSERT_TRUE(Start());
    AppSettings().m_bOrderFile = 1;
    std::string input = CopyExample(*m_home, "level.IN1");
    m_fake->dialogPaths = {input};
    Frame().Action(kAdjustLevel)->trigger();
    EXPECT_FALSE(m_fake->HasMessage("排序")) << m_fake->MessageLog();
    // The ordered copy has the input's name without its four-character extension: level.IN1 gives
    // level.
    EXPECT_TRUE(std::filesystem::exists(input.substr(0, input.size() - 4)));  // the ordered copy
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_fake->dialogPaths.size(), 0u);  // one file dialog only
}

TEST_F(CommandTest, ClosureCommandsAreEnabledAndShowTheirReports) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().Action(kPlaneClosure)->isEnabled());
    EXPECT_TRUE(Frame().Action(kLevelClosure)->isEnabled());
    m_fake->dialogPaths = {CopyExample(*m_home, "plane.IN2")};
    Frame().Action(kPlaneClosure)->trigger();
    m_fake->dialogPaths = {CopyExample(*m_home, "level.IN1")};
    Frame().Action(kLevelClosure)->trigger();
    // The two closure reports are separate documents, so the second command must add a window and
    // not replace the first one's.
    ASSERT_EQ(m_app->Documents().size(), 2u) << m_fake->MessageLog();
    EXPECT_TRUE(m_fake->HasMessage("条线路推算完成!"));
}

TEST_F(CommandTest, VarianceComponentCommandIsEnabledAndShowsItsReport) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().Action(kVarianceComponent)->isEnabled());
    m_fake->dialogPaths = {CopyExample(*m_home, "varcomp.IN2")};
    Frame().Action(kVarianceComponent)->trigger();
    ASSERT_EQ(m_app->Documents().size(), 1u) << m_fake->MessageLog();
    EXPECT_TRUE(m_fake->HasMessage("方差分量估计完毕!")) << m_fake->MessageLog();
    EXPECT_FALSE(m_app->IsBusy());
}

}  // namespace
}  // namespace vemo::test
