// What a new user meets in the main window: Qt's own dialogs in Chinese,
// printouts that keep whole lines, new windows inside the area and active,
// a closing notice while a computation runs, message boxes that show their
// caption, status prompts, and sub-menus that open only onto usable items.
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <filesystem>

#include "ShellTestSupport.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/Translations.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"

namespace vemo::test {
namespace {

using UsabilityTest = ShellTest;

TEST(Translations, QtStandardButtonsSpeakChinese) {
    // A null result stands for missing Qt translations and skips the test; otherwise the caller
    // owns the translator and has to delete it.
    QTranslator* translator = InstallQtTranslations(TestApp());
    if (!translator) GTEST_SKIP() << "Qt's Chinese translations are not installed";
    // Context and source text must both match Qt's catalogue, since translate() hands back the
    // source text "Cancel" when it finds no entry.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    // An installed translator serves the whole application, so it is taken out before it is
    // deleted and leaves no Chinese texts for later tests in the same process.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST_F(UsabilityTest, ANewWindowAfterTilingOpensInsideTheAreaOnTopAndActive) {
    ASSERT_TRUE(Start());
    Frame().resize(1200, 800);
    // Three windows give the tiling something to divide; the one under test is the fourth, opened
    // afterwards.
    for (int i = 0; i < 3; ++i) m_app->OnFileNew();
    Frame().Action(cmd::kWindowTile)->trigger();
    m_app->OnFileNew();
    QMdiArea* area = Frame().MdiArea();
    QMdiSubWindow* active = area->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active, area->subWindowList(QMdiArea::CreationOrder).back());
    // Both rectangles are in the viewport's coordinates, so they compare directly; on failure the
    // window's position is printed.
    EXPECT_TRUE(area->viewport()->rect().contains(active->geometry()))
        << active->geometry().x() << "," << active->geometry().y();
    // StackingOrder lists the windows from bottom to top, so the last entry is the one in front.
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).back(), active);
}

TEST_F(UsabilityTest, CascadeGivesEveryWindowAUsableSizeInsideTheArea) {
    ASSERT_TRUE(Start());
    Frame().resize(1200, 800);
    for (int i = 0; i < 4; ++i) m_app->OnFileNew();
    Frame().Action(cmd::kWindowCascade)->trigger();
    const QRect area = Frame().MdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : Frame().MdiArea()->subWindowList()) {
        // The minimum is capped by the area itself: in an area 350 wide a sub-window has to be 350
        // wide, not 400.
        EXPECT_GE(sub->width(), std::min(400, area.width()));
        EXPECT_GE(sub->height(), std::min(300, area.height()));
        EXPECT_TRUE(area.contains(sub->geometry()));
    }
}

TEST_F(UsabilityTest, ClosingDuringAComputationSaysSoAtOnce) {
    ASSERT_TRUE(Start());
    {
        // Declared before the progress window and therefore destroyed after it: the busy state
        // outlasts the window.
        CBusyScope busy(*m_app);
        CProgressWindow progress(&Frame());
        progress.SetTitle("计算协因数阵");
        // The request is made while the program is busy, so the frame has to stay up and announce
        // the closing; the close itself must be complete once this block's destructors have run,
        // as no events are processed before the last check.
        Frame().close();
        EXPECT_TRUE(Frame().isVisible());
        const QString notice = QString::fromUtf8(CProgressWindow::ClosingNotice());
        EXPECT_TRUE(Frame().statusBar()->currentMessage().contains(notice));
        // The notice is appended to the running phase's title and does not replace it.
        EXPECT_EQ(progress.Window()->windowTitle(), "计算协因数阵" + notice);
    }
    // The computation has ended: the program closes as asked.
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(UsabilityTest, AMessageBoxIsWideEnoughForItsCaption) {
    ASSERT_TRUE(Start());
    const std::string caption = "平面网平差计算 VEMO-PLORIN－控制网平差软件";
    auto box = MakeMessageBox("完毕!", caption, MsgIcon::Information, MsgButtons::Ok);
    // Shown before it is measured, because a message box settles its size when it is shown. The
    // message is far shorter than the caption, so a width fitted to the message alone would fail.
    box->show();
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QString::fromStdString(caption)));
    box->close();
}

TEST_F(UsabilityTest, EveryCommandHasAStatusPromptAndSubMenusFollowTheirItems) {
    ASSERT_TRUE(Start());
    for (const CommandInfo& c : AllCommands())
        EXPECT_FALSE(Frame().Action(c.id)->statusTip().isEmpty()) << c.text;
    EXPECT_EQ(Frame().Action(cmd::kFileOpen)->statusTip(), "打开");
    EXPECT_EQ(Frame().Action(cmd::kAdjustLevelFree)->statusTip(), "用于高程秩亏自由网平差");
    // Counts the sub-menus checked, so that the test cannot pass by finding none.
    int submenus = 0;
    for (QMenu* top : Frame().findChildren<QMenu*>()) {
        // A menu whose parent is another menu is a sub-menu; those with any other parent are
        // passed over.
        auto* parent = qobject_cast<QMenu*>(top->parent());
        if (!parent) continue;
        ++submenus;
        bool any = false;
        // Separators don't count: a sub-menu holding a separator and two disabled items gives
        // false, and its own entry must then be disabled too.
        for (QAction* a : top->actions()) any = any || (!a->isSeparator() && a->isEnabled());
        EXPECT_EQ(top->menuAction()->isEnabled(), any) << top->title().toStdString();
    }
    EXPECT_GT(submenus, 0);
}

// Word boxes of a PDF as pdftotext -bbox gives them: the page width and the
// right edge of every word, in points.
struct PdfWords {
    // Stays 0 when the output holds no page, which the caller checks before comparing edges.
    double pageWidth = 0;
    // Parallel to text: the same index in both means the same word.
    std::vector<double> right;
    std::vector<QString> text;
};

PdfWords ReadPdfWords(const QString& pdf) {
    QProcess run;
    run.start("pdftotext", {"-bbox", pdf, "-"});
    // Waits at most 30 seconds; if the tool fails, the output may be empty and the caller's checks
    // on the result report it.
    run.waitForFinished(30000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    PdfWords words;
    // Takes the first page's width, against which the words of all pages are then measured.
    auto page = QRegularExpression("<page width=\"([0-9.]+)\"").match(html);
    if (page.hasMatch()) words.pageWidth = page.captured(1).toDouble();
    // Group 1 is the right edge (xMax), group 2 the word itself, left in its HTML-escaped form.
    QRegularExpression word(
        "<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        words.right.push_back(m.captured(1).toDouble());
        words.text.push_back(m.captured(2));
    }
    return words;
}

TEST_F(UsabilityTest, APrintedReportKeepsItsWidestLineInsideThePage) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_TRUE(Start());
    const std::string report = std::string(VEMO_EXAMPLES) + "/../tests/adjust/fixtures/golden.ou2";
    std::string copy = m_home->Path("golden.ou2");
    // The test opens a copy in its temporary folder, so the fixture stays out of reach of the
    // program.
    std::filesystem::copy_file(report, copy);
    ASSERT_NE(m_app->OpenDocumentFile(copy), nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(m_home->Path("golden.pdf"));
    printer.setOutputFileName(pdf);
    Frame().ActiveEditView()->PrintTo(&printer);
    const PdfWords words = ReadPdfWords(pdf);
    // Without these two checks the loop below would pass on an empty word list.
    ASSERT_GT(words.pageWidth, 0);
    ASSERT_FALSE(words.right.empty());
    for (size_t i = 0; i < words.right.size(); ++i)
        EXPECT_LE(words.right[i], words.pageWidth) << words.text[i].toStdString();
    // The last column of the widest table (the side's azimuth, T) is printed.
    EXPECT_NE(std::find(words.text.begin(), words.text.end(), "T(dms)"), words.text.end());
}

TEST_F(UsabilityTest, PrintToPdfProposesAFileBesideTheDocument) {
    ASSERT_TRUE(Start());
    std::string file = m_home->Write("net.ou2", "text\r\n");
    ASSERT_NE(m_app->OpenDocumentFile(file), nullptr);
    // The printer is set before its dialog opens; the dialog is closed at once.
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own event loop, since trigger() doesn't return until the modal
        // dialog is closed; that is why the timer is set first.
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    Frame().Action(cmd::kFilePrintPreview)->trigger();
    // Same folder and base name with the extension exchanged: net.ou2 gives net.pdf, and the name
    // remains set after the dialog is dismissed.
    EXPECT_EQ(Frame().Printer().outputFileName().toStdString(), m_home->Path("net.pdf"));
}

}  // namespace
}  // namespace vemo::test
