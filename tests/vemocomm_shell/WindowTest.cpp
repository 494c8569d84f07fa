// The link program's window, offscreen: menus and their prompts, the About
// box, the profile round trip and the wiring of the link dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/FakePlatform.h"
#include "platform/qt/GuardedCommands.h"
#include "tests/support/CommTempHome.h"
#include "tests/support/FontconfigLeaks.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/shell/AboutDlg.h"
#include "vemocomm/shell/CommandIds.h"
#include "vemocomm/shell/LevelDiffReportDlg.h"
#include "vemocomm/shell/MainFrame.h"
#include "vemocomm/shell/VemocommApp.h"

namespace vemo::comm::test {
namespace {

// Qt allows one application object per process, so the first call builds it and later calls return
// the same one. argc and argv are static because QApplication keeps references to them for its
// whole life. The object is never deleted, so it outlasts every test.
QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_vemocomm_shell";
    static char* argv[] = {name, nullptr};
    // The program's own application object.
    static QApplication* app = new CGuardedApplication(argc, argv, kCommTitle);
    return *app;
}

class WindowTest : public ::testing::Test {
protected:
    // A QApplication must exist before any widget is created, and Start() builds the main window.
    void SetUp() override { TestApp(); }
    // Kept apart from SetUp() so that a test can fill in its LinkDialogs first. Until it has run,
    // m_app is null and Frame() must not be called.
    void Start(LinkDialogs dialogs = {}) {
        m_app = std::make_unique<CVemocommApp>(&m_fake, std::move(dialogs));
        ASSERT_TRUE(m_app->InitInstance());
    }
    CMainFrame& Frame() { return *m_app->MainFrame(); }

    // The order of these three matters: members are destroyed in reverse, so the application goes
    // first, while the platform it holds a pointer to and the home folder still exist.
    CommTempHome m_home;
    FakePlatform m_fake;
    std::unique_ptr<CVemocommApp> m_app;
};

// The text keeps its & mnemonic, so expected titles must spell it out, as in "(&R)". A submenu
// appears under its own title, and a separator would add an empty string, so comparing lists also
// checks count and order.
QStringList Titles(const QList<QAction*>& actions) {
    QStringList titles;
    for (QAction* a : actions) titles << a->text();
    return titles;
}

// Searches the direct actions only, so a nested menu takes one call per level. It takes a QWidget
// because both the menu bar and a menu serve as parent. The result is null when the title is
// missing or its action opens no menu.
QMenu* SubMenu(QWidget* parent, const QString& title) {
    for (QAction* a : parent->actions())
        if (a->text() == title && a->menu()) return a->menu();
    return nullptr;
}

TEST_F(WindowTest, MenuBarHoldsThePortCommandAndFourMenusInOrder) {
    Start();
    EXPECT_EQ(Titles(Frame().menuBar()->actions()),
              (QStringList{"选择串行口(&X)", "接收数据(&R)", "发送数据(&T)", "报表处理(&A)",
                           "帮助(&H)"}));
    QMenu* receive = SubMenu(Frame().menuBar(), "接收数据(&R)");
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(Titles(receive->actions()), (QStringList{"控制数据", "水准数据", "碎部数据",
                                                       "桥墩数据", "道路数据", "放样数据"}));
    QMenu* send = SubMenu(Frame().menuBar(), "发送数据(&T)");
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(Titles(send->actions()),
              (QStringList{"已知点数据", "二三维测量数据", "水准测量数据", "二维转换数据",
                           "一维转换数据", "放样点坐标", "任意文本文件"}));
    QMenu* report = SubMenu(Frame().menuBar(), "报表处理(&A)");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Titles(report->actions()), (QStringList{"平差结果", "原始观测值", "水准高差表"}));
    EXPECT_EQ(Titles(SubMenu(report, "平差结果")->actions()), (QStringList{"平面网", "高程网"}));
    EXPECT_EQ(Titles(SubMenu(report, "原始观测值")->actions()),
              (QStringList{"平面高程网", "高  程  网", "平高网测站平差值"}));
    EXPECT_EQ(Titles(SubMenu(Frame().menuBar(), "帮助(&H)")->actions()),
              QStringList{"关于vemocomm(&A)..."});
}

TEST_F(WindowTest, CommandsCarryTheirStatusBarPrompts) {
    Start();
    struct Case {
        int id;
        const char* prompt;
    };
    // An empty prompt stands for a command without one. Qt treats a null QString as equal to an
    // empty one, so an action whose status tip was never set passes too.
    for (Case c : {Case{cmd::kReportPlaneResult, "生成平面网平差结果报表"},
                   Case{cmd::kReportLevelResult, "生成高程网的平差结果报表"},
                   Case{cmd::kReportPlaneFieldBook, "生成平面网及高程网的原始观测值报表"},
                   Case{cmd::kReportLevelFieldBook, "生成高程网原始观测值报表"},
                   Case{cmd::kReportStationTable, "生成平高网测站平差值"},
                   Case{cmd::kReportHeightDifference, "打印往返测水准高差报表"},
                   Case{cmd::kAppAbout, "显示程序信息，版本号和版权"}, Case{cmd::kSelectPort, ""},
                   Case{cmd::kSendTextFile, ""}}) {
        // Must be an ASSERT, since the next line dereferences the action.
        ASSERT_NE(Frame().Action(c.id), nullptr) << c.id;
        EXPECT_EQ(Frame().Action(c.id)->statusTip(), QString(c.prompt)) << c.id;
    }
}

TEST_F(WindowTest, StatusBarHasTheThreeIndicatorPanesAndNoToolBar) {
    Start();
    QStringList panes;
    for (QLabel* l : Frame().IndicatorPanes()) panes << l->text();
    EXPECT_EQ(panes, (QStringList{"大写", "数字", "滚动"}));
    // findChildren searches the whole widget tree below the frame, so a toolbar nested deeper
    // would be found as well.
    EXPECT_TRUE(Frame().findChildren<QToolBar*>().isEmpty());
    EXPECT_EQ(Frame().windowTitle(), "手簿通讯");
    // The program's own icon, not Qt's.
    EXPECT_FALSE(Frame().windowIcon().isNull());
    // Copies of one QIcon share a cache key, so equal keys mean that the frame uses the
    // application's icon itself and not merely a similar one.
    EXPECT_EQ(Frame().windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(WindowTest, AboutBoxShowsTitleAndVersion) {
    Start();
    QString title;
    QStringList texts;
    // Must be queued before trigger(), which does not return while the modal box is open. The zero
    // timer then fires inside the box's own event loop, reads its texts and closes it.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without a dialog the captured title stays empty, and the expectations at the end fail
        // instead of a null pointer being used here.
        if (!dlg) return;
        title = dlg->windowTitle();
        for (QLabel* l : dlg->findChildren<QLabel*>()) texts << l->text();
        dlg->accept();
    });
    // A disabled action ignores trigger(), so this check tells a disabled command apart from a box
    // with the wrong contents.
    ASSERT_TRUE(Frame().Action(cmd::kAppAbout)->isEnabled());
    Frame().Action(cmd::kAppAbout)->trigger();
    EXPECT_EQ(title, "关于vemocomm");
    EXPECT_TRUE(texts.contains("vemocomm 1.0 版"));
}

TEST_F(WindowTest, LinkCommandsStayDisabledUntilTheirDialogsAreWired) {
    // No argument means an empty LinkDialogs, in which no function is set. The ids below sample
    // the port command, two receive commands and two send commands.
    Start();
    for (int id : {cmd::kSelectPort, cmd::kReceiveControlData, cmd::kReceiveStakeoutData,
                   cmd::kSendKnownPoints, cmd::kSendTextFile})
        EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;
}

TEST_F(WindowTest, EachReceiveCommandOpensItsOwnDialog) {
    std::vector<std::string> opened;
    LinkDialogs dialogs;
    dialogs.selectPort = [&] { opened.push_back("port"); };
    dialogs.receiveControl = [&] { opened.push_back("control"); };
    dialogs.receiveLevel = [&] { opened.push_back("level"); };
    dialogs.receiveDetail = [&] { opened.push_back("detail"); };
    dialogs.receivePier = [&] { opened.push_back("pier"); };
    dialogs.receiveRoad = [&] { opened.push_back("road"); };
    dialogs.receiveStakeout = [&] { opened.push_back("stakeout"); };
    // Start() gets a copy of the struct, but the copied lambdas still refer to the local vector,
    // so what they record arrives here.
    Start(dialogs);
    // Triggered in the same order as the expected names, so two dialogs wired the wrong way round
    // show up as swapped entries and a command firing twice as an extra one.
    for (int id : {cmd::kSelectPort, cmd::kReceiveControlData, cmd::kReceiveLevelData,
                   cmd::kReceiveDetailData, cmd::kReceivePierData, cmd::kReceiveRoadData,
                   cmd::kReceiveStakeoutData}) {
        ASSERT_TRUE(Frame().Action(id)->isEnabled()) << id;
        Frame().Action(id)->trigger();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"port", "control", "level", "detail", "pier",
                                                "road", "stakeout"}));
}

TEST_F(WindowTest, SendCommandsSetTheKindBeforeTheDialogExists) {
    std::vector<int> kindsSeen;
    LinkDialogs dialogs;
    // The send commands share this one callback and differ only in the global nSendKind. The value
    // is read at the moment of the call, so a command that set it afterwards would record the
    // previous kind.
    dialogs.sendData = [&] { kindsSeen.push_back(nSendKind); };
    Start(dialogs);
    // Zero is not among the expected kinds, so a value left from earlier cannot pass for the first
    // command's.
    nSendKind = 0;
    for (int id : {cmd::kSendKnownPoints, cmd::kSendSurveyData, cmd::kSendLevelData,
                   cmd::kSendPlaneTransformData, cmd::kSendHeightTransformData,
                   cmd::kSendStakeoutPoints, cmd::kSendTextFile})
        Frame().Action(id)->trigger();
    // The kinds run on from 23 for the known points to 29 for the text file, in the order the ids
    // are triggered above.
    EXPECT_EQ(kindsSeen, (std::vector<int>{23, 24, 25, 26, 27, 28, 29}));
}

TEST_F(WindowTest, FirstRunStartsInTheStartupFolderAndSavesTheDataPathAtExit) {
    Start();
    EXPECT_EQ(strDataPath, szStartupDir);
    EXPECT_EQ(strCurrentDir, szStartupDir);
    // Changes the global directly; ExitInstance() must come after this, as it writes the path to
    // the profile, and the file is read only then.
    strDataPath = m_home.Dir() + "survey/";
    m_app->ExitInstance();
    std::string ini = ReadBytes(m_home.IniPath());
    EXPECT_NE(ini.find("[Adjust Option]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Recent Data Path=" + m_home.Dir() + "survey/"), std::string::npos) << ini;

    // The next start reads it back.
    m_app.reset();
    // Emptied so that the path found after the second start can only have come from the profile,
    // not from the global's old value.
    strDataPath.clear();
    SetProfileProgram("Vemocomm");
    Start();
    EXPECT_EQ(strDataPath, m_home.Dir() + "survey/");
}

// The table dialog driven through its boxes: focus on the table box proposes
// the file, OK writes the table and names it in a message.
TEST_F(WindowTest, HeightDifferenceDialogWritesTheTable) {
    Start();
    // The way back from B to A carries the opposite sign of the way out, -1.0 against 1.0.
    std::string in = m_home.Write("run.IN1", "A 1\nA B 1.0 1.0\nB A -1.0 1.0\n");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CLevelDiffReportDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        shown = dlg->windowTitle() == "水准高差报表";
        dlg->InputBox()->setText(QString::fromStdString(in));
        dlg->ProjectBox()->setText("某工程");
        // The input path has to be in its box before this one gets the focus, because the proposed
        // name is derived from it: run.IN1 gives run.txt. processEvents() delivers pending events
        // before the text is read.
        dlg->ReportBox()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dlg->ReportBox()->text().toStdString(), m_home.Path("run.txt"));
        dlg->accept();
    });
    Frame().Action(cmd::kReportHeightDifference)->trigger();
    // Stays false when no dialog of the expected class was active or its title differed, so the
    // checks inside the timer cannot be skipped unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::filesystem::exists(m_home.Path("run.txt"))) << m_fake.MessageLog();
    EXPECT_TRUE(m_fake.HasMessage("报表已形成")) << m_fake.MessageLog();
}

TEST_F(WindowTest, CancellingTheTableDialogWritesNothing) {
    Start();
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    Frame().Action(cmd::kReportHeightDifference)->trigger();
    // A finished table is announced by a message, as the test above shows, so an empty log means
    // that the cancelled dialog did not get that far.
    EXPECT_TRUE(m_fake.messages.empty());
}

// Each result report: the chosen file's report opens in the text viewer.
TEST_F(WindowTest, ResultReportsAreShownInTheTextViewer) {
    Start();
    struct Case {
        int id;
        const char* ext;
        const char* result;  // section titles without rows
    };
    for (Case c : {Case{cmd::kReportLevelResult, "1", "MEASURING\nADJUSTED  HEIGHT\n"},
                   Case{cmd::kReportPlaneResult, "2", "no sections here\n"}}) {
        const std::string ext = c.ext;
        m_home.Write("net.cv" + ext, "x\n");
        m_home.Write("net.nm" + ext, "A B\n");
        // Queued as the answer to the command's file dialog. The digit in ext ties the files
        // together: choosing net.OU1, with net.cv1 and net.nm1 beside it, must show net.rt1.
        m_fake.dialogPaths.push_back(m_home.Write("net.OU" + ext, c.result));
        m_fake.shownTextFiles.clear();
        Frame().Action(c.id)->trigger();
        EXPECT_EQ(m_fake.shownTextFiles, std::vector<std::string>{m_home.Path("net.rt" + ext)})
            << m_fake.MessageLog();
    }
}

// Whatever a command throws is told and ends it; the program goes on and
// its next command runs.
TEST_F(WindowTest, ACommandThatThrowsIsToldNotFatal) {
    Start();
    struct Case {
        std::function<void()> run;
        std::string message;
    };
    // Three kinds of throw, three texts: bad_alloc has a message of its own without the command's
    // name, another std::exception adds its what() after the name, and a thrown int, which carries
    // no text, is called an unknown error.
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "内存不足,请关闭一些应用程序后再试!"},
        {[] {
             throw std::runtime_error("系统不能打开从UTF-8到GB18030的编码转换: Invalid argument");
         },
         "命令'水准高差表'没有完成: 系统不能打开从UTF-8到GB18030的编码转换: Invalid argument"},
        {[] { throw 7; }, "命令'水准高差表'没有完成: 出现了未知的错误。"},
    };
    for (const Case& c : cases) {
        m_fake.messages.clear();
        // Replaces the handler of one existing command, so the name quoted in the messages comes
        // from its menu title, whatever is thrown.
        Frame().SetHandler(cmd::kReportHeightDifference, c.run);
        Frame().Action(cmd::kReportHeightDifference)->trigger();
        ASSERT_EQ(m_fake.messages.size(), 1u) << m_fake.MessageLog();
        EXPECT_EQ(m_fake.messages[0].text, c.message);
        EXPECT_EQ(m_fake.messages[0].caption, "vemocomm");
    }
    bool ran = false;
    Frame().SetHandler(cmd::kReportHeightDifference, [&ran] { ran = true; });
    Frame().Action(cmd::kReportHeightDifference)->trigger();
    EXPECT_TRUE(ran);
}

// Each field-book record book: the example field book's book opens in the
// text viewer, written beside it.
TEST_F(WindowTest, FieldBookReportsAreShownInTheTextViewer) {
    Start();
    // Copied into the temporary home because the books are written beside their input, which keeps
    // the example folder unchanged.
    for (const char* name :
         {"recordbook.PG0", "recordbook.pfm", "recordbook.SZ0", "recordbook.sfm", "recordbook.sdm"})
        m_home.Write(std::string("books/") + name,
                     ReadBytes(std::string(VEMO_EXAMPLES "/") + name));
    struct Case {
        int id;
        const char* input;
        const char* book;
    };
    // The same PG0 file serves two commands, told apart by the extension of the book: ta2 for the
    // field book, tab for the station table.
    for (Case c : {Case{cmd::kReportPlaneFieldBook, "recordbook.PG0", "recordbook.ta2"},
                   Case{cmd::kReportStationTable, "recordbook.PG0", "recordbook.tab"},
                   Case{cmd::kReportLevelFieldBook, "recordbook.SZ0", "recordbook.ta1"}}) {
        EXPECT_TRUE(Frame().Action(c.id)->isEnabled()) << c.id;
        m_fake.dialogPaths.push_back(m_home.Path(std::string("books/") + c.input));
        m_fake.shownTextFiles.clear();
        Frame().Action(c.id)->trigger();
        const std::string book = m_home.Path(std::string("books/") + c.book);
        EXPECT_EQ(m_fake.shownTextFiles, std::vector<std::string>{book}) << m_fake.MessageLog();
        EXPECT_FALSE(ReadBytes(book).empty());
    }
    // The log is not cleared between the passes, so this covers the three commands together.
    EXPECT_TRUE(m_fake.messages.empty()) << m_fake.MessageLog();
}

}  // namespace
}  // namespace vemo::comm::test
