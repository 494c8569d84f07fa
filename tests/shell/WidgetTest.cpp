// The small windows of the shell: About box and its link label, the
// scrolling status-bar text, the report progress window, file-dialog filters.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ShellTestSupport.h"
#include "platform/Encoding.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtPlatform.h"
#include "vemodll/Progress.h"
#include "vemowin/shell/AboutDlg.h"
#include "vemowin/shell/Artwork.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/MarqueeStatusBar.h"
#include "vemowin/shell/ReportProgressDlg.h"
#include "vemowin/shell/SuperLink.h"

namespace vemo::test {
namespace {

using WidgetTest = ShellTest;

TEST_F(WidgetTest, ALinkTakesWebAndMailAddressesAndRefusesAnythingElse) {
    TestApp();
    struct Case {
        const char* text;
        bool accepted;
        const char* link;
    };
    const Case cases[] = {
        {"http://vemo.example/contact@me", true, "http://vemo.example/contact@me"},
        {"support@vemo.example", true, "mailto:support@vemo.example"},
        {"call us", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSuperLink link("x");
        m_fake->messages.clear();
        EXPECT_EQ(link.SetLink(c.text), c.accepted);
        EXPECT_EQ(link.Link(), c.link);
        EXPECT_EQ(m_fake->HasMessage("Error: wrong superlink format"), !c.accepted);
    }
}

TEST_F(WidgetTest, TheContactLineChangesColourAndOpensTheMailProgramWhenClicked) {
    ASSERT_TRUE(Start());
    CAboutDlg about(&Frame());
    about.show();
    CSuperLink* contact = about.ContactLink();
    EXPECT_EQ(contact->Link(), std::string("mailto:") + CAboutDlg::kContact);
    EXPECT_EQ(contact->TextColor(), CSuperLink::kNormal);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(contact, &enter);
    EXPECT_EQ(contact->TextColor(), CSuperLink::kHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(contact, &leave);
    EXPECT_EQ(contact->TextColor(), CSuperLink::kNormal);

    QTest::mouseClick(contact, Qt::LeftButton);
    ASSERT_EQ(m_fake->desktopOpened.size(), 1u);
    EXPECT_EQ(m_fake->desktopOpened[0], contact->Link());
    // Once visited it stays cyan, over it or not.
    QApplication::sendEvent(contact, &enter);
    EXPECT_EQ(contact->TextColor(), CSuperLink::kVisited);
    QApplication::sendEvent(contact, &leave);
    EXPECT_EQ(contact->TextColor(), CSuperLink::kVisited);

    // The welcome line is coloured text only: clicks pass through it.
    EXPECT_TRUE(about.WelcomeLink()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(about.WelcomeLink()->Link().empty());
}

TEST_F(WidgetTest, ADoubleClickOnTheAboutBoxClosesIt) {
    ASSERT_TRUE(Start());
    CAboutDlg about(&Frame());
    about.show();
    QTest::mouseDClick(&about, Qt::LeftButton, {}, QPoint(about.width() - 5, about.height() - 5));
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(AboutPicture().size(), QSize(kAboutPictureWidth, kAboutPictureHeight));
}

TEST_F(WidgetTest, TheStatusBarTextScrollsTwoBytesATickAndWrapsAfterOnePass) {
    ASSERT_TRUE(Start());
    CMarqueeStatusBar* bar = Frame().StatusBar();
    EXPECT_TRUE(bar->MarqueeRunning());
    EXPECT_EQ(bar->MarqueePane()->width(), bar->fontMetrics().horizontalAdvance(QString(84, ' ')));

    bar->OnTimer();
    QString first = bar->MarqueePane()->text();
    int offset = CMarqueeStatusBar::MarqueeOffset();
    bar->OnTimer();
    EXPECT_EQ(CMarqueeStatusBar::MarqueeOffset(), offset + 2);
    // Each tick drops the first (double-byte) character.
    EXPECT_EQ(bar->MarqueePane()->text(), first.mid(1));

    // A click restarts the timer but carries on from where the text stood.
    int before = CMarqueeStatusBar::MarqueeOffset();
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_TRUE(bar->MarqueeRunning());
    EXPECT_EQ(CMarqueeStatusBar::MarqueeOffset(), before);

    // After one pass over the text the offset starts again.
    int passBytes = Gb18030Width(bar->MarqueePane()->text().toStdString());
    bool wrapped = false;
    for (int i = 0; i < passBytes && !wrapped; ++i) {
        bar->OnTimer();
        wrapped = CMarqueeStatusBar::MarqueeOffset() == 2;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(WidgetTest, ReportProgressClampsKeepsTheLastMessageAndCloses) {
    ASSERT_TRUE(Start());
    Frame().ShowReportProgress(-1, "");  // nothing to close
    EXPECT_EQ(Frame().ReportProgressDlg(), nullptr);

    Frame().ShowReportProgress(-5, "封面");
    CReportProgressDlg* dlg = Frame().ReportProgressDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->BarValue(), 0);
    EXPECT_EQ(dlg->PercentText(), "0%");
    Frame().ShowReportProgress(250, "");
    EXPECT_EQ(Frame().ReportProgressDlg(), dlg);  // one window for the whole report
    EXPECT_EQ(dlg->BarValue(), 100);
    EXPECT_EQ(dlg->PercentText(), "100%");
    EXPECT_EQ(dlg->MessageText(), "封面");

    // Escape only hides it; the closing call still ends it.
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    Frame().ShowReportProgress(37, "表格");
    EXPECT_EQ(dlg->PercentText(), "37%");
    Frame().ShowReportProgress(-1, "");
    EXPECT_EQ(Frame().ReportProgressDlg(), nullptr);
    Frame().ShowReportProgress(10, "");
    EXPECT_NE(Frame().ReportProgressDlg(), nullptr);
}

TEST_F(WidgetTest, TheProgressWindowShowsItsTextAndBarAndCountsCancel) {
    TestApp();
    CProgressWindow window(nullptr);
    window.SetTitle("平差计算");
    window.SetText("37%");
    window.SetBar(101);  // callers may pass one past the end
    QDialog* dlg = window.Window();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "平差计算");
    EXPECT_EQ(dlg->findChild<QProgressBar*>()->value(), 100);
    QStringList labels;
    for (QLabel* l : dlg->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("完成百分比"));
    EXPECT_TRUE(labels.contains("37%"));
    EXPECT_FALSE(window.TakeCancelPress());
    QPushButton* cancel = dlg->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(window.TakeCancelPress());
    EXPECT_FALSE(window.TakeCancelPress());  // each press is reported once
    window.Close();
    EXPECT_EQ(window.Window(), nullptr);
    EXPECT_TRUE(window.Closed());

    // A window asked to hide when idle stays when it is used before the
    // program waits for events, leaves the screen when it waits, and shows
    // again for a later phase.
    CProgressWindow phases(nullptr);
    phases.HideWhenIdle();
    phases.SetTitle("组成法方程");
    QCoreApplication::processEvents();
    EXPECT_TRUE(phases.Window()->isVisible());
    phases.HideWhenIdle();
    QCoreApplication::processEvents();
    ASSERT_FALSE(phases.Closed());
    EXPECT_FALSE(phases.Window()->isVisible());
    phases.SetTitle("计算协因数阵");
    EXPECT_TRUE(phases.Window()->isVisible());

    // Closed by its frame: a cancel press, and the window stays, so that the
    // run can be stopped again after No; while cancel is withheld, nothing.
    CProgressWindow closedByUser(nullptr);
    for (bool offered : {true, false}) {
        closedByUser.OfferCancel(offered);
        closedByUser.Window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(closedByUser.Closed());
        EXPECT_TRUE(closedByUser.Window()->isVisible());
        EXPECT_EQ(closedByUser.TakeCancelPress(), offered);
    }
}

// The phases of one computation share a window; a message box after the last
// phase ("平差完毕!") stands alone on the screen, and a later phase shows the
// window again.
TEST_F(WidgetTest, NoProgressWindowStandsBehindAMessageAfterTheLastPhase) {
    TestApp();
    CQtPlatform qt;
    SetPlatform(&qt);
    auto shownProgressWindows = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() && w->findChild<QProgressBar*>() != nullptr;
        return shown;
    };
    auto progress = MakeWindowProgress(std::chrono::milliseconds{0});
    for (const char* title : {"组成法方程 VEMO-PLORIN", "输出计算成果 VEMO-PLORIN"}) {
        ProgressScope scope(*progress, title, 0, 1);
        EXPECT_FALSE(scope.Step(0));  // nobody pressed 取消
        EXPECT_EQ(shownProgressWindows(), 1);
    }
    int shownBehindTheMessage = -1;
    QTimer::singleShot(20, [&] {
        shownBehindTheMessage = shownProgressWindows();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    ShowMessage("平差完毕!", "VEMO-PLORIN", MsgIcon::Information);
    EXPECT_EQ(shownBehindTheMessage, 0);
    {
        ProgressScope scope(*progress, "计算协因数阵 VEMO-PLORIN", 0, 1);
        EXPECT_EQ(shownProgressWindows(), 1);
    }
    progress.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownProgressWindows(), 0);
    SetPlatform(m_fake.get());
}

TEST_F(WidgetTest, ResultsShownThroughThePlatformOpenInTheEditor) {
    TestApp();
    // Without a scripted platform the application installs the Qt one.
    m_app = std::make_unique<CVemowinApp>();
    ASSERT_TRUE(m_app->InitInstance({"vemowin", "--no-splash"}));
    std::string path = m_home->Write("net.gto", "result\n");
    Platform().OpenDocumentFile(path);
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(WindowCount(), 1);
}

TEST(QtNameFiltersTest, DescriptionsStayAndStarDotStarShowsEveryFile) {
    QStringList got = QtNameFilters(
        {{"平面观测文件(*.IN2)", "*.IN2"}, {"观测文件", "*.IN1;*.IN2"}, {"所有文件(*.*)", "*.*"}});
    EXPECT_EQ(got, (QStringList{"平面观测文件(*.IN2)", "观测文件(*.IN1 *.IN2)", "所有文件(*)"}));
}

TEST_F(WidgetTest, TheOpenDialogShowsFilesWhateverTheCaseOfTheirExtension) {
    TestApp();
    m_home->Write("nets/lower.in2", "");
    m_home->Write("nets/upper.IN2", "");
    m_home->Write("nets/other.in1", "");
    auto dlg = MakeFileDialog(true, "输入平面观测文件 VEMO-PLORIN",
                              {{"平面观测文件(*.IN2)", "*.IN2"}, {"所有文件(*.*)", "*.*"}},
                              m_home->Path("nets"));
    auto* model = dlg->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QString dir = QString::fromStdString(m_home->Path("nets"));
    // The model fills from another thread; wait until it holds what the filter lets through.
    auto shown = [&](int count) {
        // A wait that runs out is told by the comparison of the names.
        static_cast<void>(
            QTest::qWaitFor([&] { return model->rowCount(model->index(dir)) == count; }));
        QStringList names;
        QModelIndex parent = model->index(dir);
        for (int i = 0; i < model->rowCount(parent); ++i)
            names << model->fileName(model->index(i, 0, parent));
        names.sort();
        return names;
    };
    EXPECT_EQ(shown(2), (QStringList{"lower.in2", "upper.IN2"}));
    dlg->selectNameFilter("所有文件(*)");
    EXPECT_EQ(shown(3), (QStringList{"lower.in2", "other.in1", "upper.IN2"}));
}

}  // namespace
}  // namespace vemo::test
