// The data-file editor: documents shown by several views, reopening a file,
// encodings and line ends kept on saving, the caret line, find and replace.
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <filesystem>

#include "ShellTestSupport.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "tests/support/NonRegularFiles.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/FindReplaceDlg.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/MarqueeStatusBar.h"
#include "vemowin/shell/TextPane.h"

namespace vemo::test {
namespace {

using EditorTest = ShellTest;

QPushButton* ButtonOf(QWidget* dialog, const QString& text) {
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

std::string Text(CFileEditDoc* doc) {
    return doc->PlainText().toStdString();
}

TEST_F(EditorTest, ReopeningAFileClosesItsDocumentWithAllItsWindowsAndShowsTheNewContents) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("nets/net.ou2", "old report\r\n");
    CFileEditDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    m_app->OnWindowNew(doc);
    ASSERT_EQ(WindowCount(), 2);
    EXPECT_EQ(doc->Views().size(), 2u);

    m_home->Write("nets/net.ou2", "new report\r\n");
    // The same file under another spelling of its path.
    CFileEditDoc* fresh = m_app->OpenDocumentFile(m_home->Path("nets/../nets/./net.ou2"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(Text(fresh), "new report\n");
    EXPECT_TRUE(m_fake->messages.empty());
}

TEST_F(EditorTest, AFileWhoseNameDiffersOnlyInCaseIsAnotherFile) {
    ASSERT_TRUE(Start());
    std::string lower = m_home->Write("net.ou2", "lower\n");
    std::string upper = m_home->Write("NET.ou2", "upper\n");
    ASSERT_NE(m_app->OpenDocumentFile(lower), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(upper), nullptr);
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(EditorTest, UnsavedEditsAreNotDroppedWithoutAsking) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.in2", "on disk\n");
    CFileEditDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    QTextCursor(doc->Document()).insertText("edited ");

    m_fake->answers = {MsgAnswer::Cancel};
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    ASSERT_EQ(m_fake->messages.size(), 1u);
    EXPECT_EQ(m_fake->messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(Text(doc), "edited on disk\n");  // kept as it was
    EXPECT_EQ(WindowCount(), 1);

    m_fake->answers = {MsgAnswer::No};
    CFileEditDoc* fresh = m_app->OpenDocumentFile(path);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Text(fresh), "on disk\n");
    EXPECT_EQ(ReadBytes(path), "on disk\n");

    QTextCursor(fresh->Document()).insertText("kept ");
    m_fake->answers = {MsgAnswer::Yes};
    CFileEditDoc* saved = m_app->OpenDocumentFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(ReadBytes(path), "kept on disk\n");
    EXPECT_EQ(Text(saved), "kept on disk\n");
}

TEST_F(EditorTest, AFileThatCannotBeReadIsNamedAndNoWindowOpens) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->OpenDocumentFile(m_home->Path("missing.ou2")), nullptr);
    EXPECT_TRUE(m_fake->HasMessage("missing.ou2"));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_app->Documents().empty());
}

// Nor is a name that is no regular file: a named pipe is not waited on (the
// window would freeze), a device and a folder are not read.
TEST_F(EditorTest, ANameThatIsNoRegularFileIsNamedAtOnceAndNoWindowOpens) {
    ASSERT_TRUE(Start());
    const auto files = nonregular::MakeNonRegularFiles(m_home->Path(""), ".ou2");
    for (const auto& file : files) {
        if (file.path == files[1].path) continue;  // /dev/zero: the editor reads any length
        SCOPED_TRACE(file.what);
        m_fake->messages.clear();
        CFileEditDoc* doc = nullptr;
        EXPECT_TRUE(nonregular::ReturnsWithoutWaiting(
            files[0].path, [&] { doc = m_app->OpenDocumentFile(file.path); }));
        EXPECT_EQ(doc, nullptr);
        const std::string named = CanonicalPath(file.path);  // a link is named by its target
        EXPECT_TRUE(m_fake->HasMessage("打开文件'" + named + "'出错!")) << m_fake->MessageLog();
        EXPECT_EQ(WindowCount(), 0);
    }
}

// A file far larger than the editor can hold (sparse, so it takes no room) is
// refused before it is read, with its size, not after the memory ran out.
TEST_F(EditorTest, AFileTooLargeToEditIsRefusedAtOnceSayingItsSize) {
    ASSERT_TRUE(Start());
    const std::string path = m_home->Write("huge.ou2", "K1 2000.000 1000.000\n");
    std::filesystem::resize_file(path, 40ULL << 30);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    ASSERT_EQ(m_fake->messages.size(), 1u);
    EXPECT_EQ(m_fake->messages[0].text, "文件'" + CanonicalPath(path) +
                                            "'有 40.00 GB, 超过编辑器能打开的 1.00 GB, 无法打开!");
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_app->Documents().empty());
}

// A file is saved in the encoding and with the line ends it was read in.
TEST_F(EditorTest, SavingKeepsTheFilesEncodingAndLineEnds) {
    struct Case {
        const char* name;
        std::string bytes;     // as on disk
        std::string expected;  // after "X" was typed at the start and the file saved
    };
    const std::string box = "┌──┐ 点名";
    const Case cases[] = {
        {"gb18030 crlf", Utf8ToGb18030(box + "\r\nB\r\n"), Utf8ToGb18030("X" + box + "\r\nB\r\n")},
        {"utf-8 lf", box + "\nB\n", "X" + box + "\nB\n"},
        {"utf-8 without final line end", "A\nB", "XA\nB"},
        {"utf-8 with bom", "\xEF\xBB\xBF" + box + "\r\n", "\xEF\xBB\xBFX" + box + "\r\n"},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = m_home->Write("file.txt", c.bytes);
        CFileEditDoc* doc = m_app->OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        QTextCursor(doc->Document()).insertText("X");
        ASSERT_TRUE(doc->DoSave(false));
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
}

TEST_F(EditorTest, GbTextShowsAsChineseInADoubleWidthMonospaceFont) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.ou2", Utf8ToGb18030("平差坐标及其精度\r\n└─┘ab\r\n"));
    CFileEditDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Text(doc), "平差坐标及其精度\n└─┘ab\n");
    CFileEditView* view = Frame().ActiveEditView();
    ASSERT_NE(view, nullptr);
    QFontMetricsF fm(view->font());
    // Columns counted in GB18030 bytes line up: a Chinese or box-drawing
    // character takes the room of two ASCII characters.
    EXPECT_DOUBLE_EQ(fm.horizontalAdvance("平"), 2 * fm.horizontalAdvance("a"));
    EXPECT_DOUBLE_EQ(fm.horizontalAdvance("─"), 2 * fm.horizontalAdvance("a"));
    const QFontInfo chosen(view->font());
    auto sameFont = [&chosen](const QFont& font) {
        const QFontInfo shown(font);
        EXPECT_EQ(shown.family(), chosen.family());
        EXPECT_EQ(shown.pointSize(), chosen.pointSize());
        EXPECT_EQ(shown.bold(), chosen.bold());
    };
    sameFont(view->Pane()->font());
    // Once edited the text is laid out in that font and unwrapped, in every
    // window on it.
    m_app->OnWindowNew(doc);
    ASSERT_EQ(doc->Views().size(), 2u);
    view->SelectAll();
    view->Cut();
    view->Undo();
    for (CFileEditView* v : doc->Views()) {
        auto* editor = qobject_cast<QPlainTextEdit*>(v->Pane());
        ASSERT_NE(editor, nullptr);
        sameFont(editor->document()->defaultFont());
        EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(editor->document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
    }
    EXPECT_EQ(Text(doc), "平差坐标及其精度\n└─┘ab\n");
}

QString LinePane(CMainFrame& frame) {
    return frame.StatusBar()->LinePane()->text();
}

// The caret line is reported alike whether the text has been edited or not.
TEST_F(EditorTest, TheCaretLineShowsAfterTheReportingKeysClicksAndActivation) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.in2", "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\n");
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "only read");
        CFileEditDoc* doc = m_app->OpenDocumentFile(path);
        CFileEditView* view = Frame().ActiveEditView();
        ASSERT_NE(view, nullptr);
        if (edited) doc->Document();
        EXPECT_EQ(view->IsEditing(), edited);
        EXPECT_EQ(LinePane(Frame()), "当前行:1");

        QWidget* pane = view->Pane();
        QTest::keyClick(pane, Qt::Key_Down);
        QTest::keyClick(pane, Qt::Key_Down);
        EXPECT_EQ(LinePane(Frame()), "当前行:3");
        // Left and Right across a line break move the caret but do not report.
        QTest::keyClick(pane, Qt::Key_End);
        QTest::keyClick(pane, Qt::Key_Right);
        EXPECT_EQ(view->CaretLine(), 3);
        EXPECT_EQ(LinePane(Frame()), "当前行:3");
        // Page Down reports where it took the caret.
        QTest::keyClick(pane, Qt::Key_PageDown);
        EXPECT_GT(view->CaretLine(), 3);
        EXPECT_EQ(LinePane(Frame()), QString("当前行:%1").arg(view->CaretLine() + 1));
        QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
        // Return breaks the line: the text becomes editable on the way.
        QTest::keyClick(view->Pane(), Qt::Key_Down);
        QTest::keyClick(view->Pane(), Qt::Key_Return);
        EXPECT_TRUE(view->IsEditing());
        EXPECT_EQ(LinePane(Frame()), "当前行:3");
        EXPECT_EQ(Text(doc), "l1\n\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\n");
        pane = view->Pane();
        // From line 9 to line 10 the pane grows with its text.
        for (int i = 0; i < 6; ++i) QTest::keyClick(pane, Qt::Key_Down);
        int narrow = Frame().StatusBar()->LinePane()->sizeHint().width();
        QTest::keyClick(pane, Qt::Key_Down);
        EXPECT_EQ(LinePane(Frame()), "当前行:10");
        EXPECT_GT(Frame().StatusBar()->LinePane()->sizeHint().width(), narrow);
        m_fake->answers = {MsgAnswer::No};  // the next round drops the edit
    }
}

// A click reports the line clicked on; activating a window shows its line.
TEST_F(EditorTest, AClickAndAnActivationReportTheirLine) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.in2", "l1\nl2\nl3\n");
    CFileEditDoc* doc = m_app->OpenDocumentFile(path);
    CFileEditView* view = Frame().ActiveEditView();
    ASSERT_NE(view, nullptr);
    auto* pane = qobject_cast<QAbstractScrollArea*>(view->Pane());
    ASSERT_NE(pane, nullptr);
    const int lineHeight = QFontMetrics(pane->font()).height();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                      QPoint(20, CTextPane::kMargin + lineHeight * 3 / 2));
    EXPECT_EQ(view->CaretLine(), 1);
    EXPECT_EQ(LinePane(Frame()), "当前行:2");

    m_app->OnWindowNew(doc);
    EXPECT_EQ(LinePane(Frame()), "当前行:1");
    Frame().MdiArea()->activatePreviousSubWindow();
    EXPECT_EQ(LinePane(Frame()), "当前行:2");
}

TEST_F(EditorTest, FindWrapsRoundAndReplaceAllIsOneUndoStep) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.in2", "P1 L 0\nP2 S 10\np1 L 5\n");
    CFileEditDoc* doc = m_app->OpenDocumentFile(path);
    CFileEditView* view = Frame().ActiveEditView();
    ASSERT_NE(view, nullptr);

    QTest::keyClick(view->Pane(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(view->FindText("P2", true, false, true));  // wraps to the start
    EXPECT_EQ(view->CaretLine(), 1);
    EXPECT_EQ(view->SelectedText(), "P2");
    EXPECT_FALSE(view->FindText("p2", true, false, true));
    EXPECT_TRUE(view->FindText("p2", false, false, true));
    // Searching and a replacement that finds nothing leave the text as it was read.
    EXPECT_EQ(view->ReplaceAll("P9", "Q9", false, false), 0);
    EXPECT_FALSE(doc->IsEditable());

    EXPECT_EQ(view->ReplaceAll("p1", "Q1", false, false), 2);
    EXPECT_EQ(Text(doc), "Q1 L 0\nP2 S 10\nQ1 L 5\n");
    view->Undo();
    EXPECT_EQ(Text(doc), "P1 L 0\nP2 S 10\np1 L 5\n");
}

// However the find window is closed, the keys go to the text again.
TEST_F(EditorTest, ClosingTheFindWindowGivesTheKeysBackToTheText) {
    enum class Closed { Escape, CloseButton, Cancel };
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    std::string path = m_home->Write("net.in2", "P1 L 0\nP2 S 10\np1 L 5\nP4\n");
    for (Closed how : {Closed::Escape, Closed::CloseButton, Closed::Cancel}) {
        SCOPED_TRACE(static_cast<int>(how));
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        CFileEditView* view = Frame().ActiveEditView();
        ASSERT_NE(view, nullptr);
        Frame().Action(cmd::kEditFind)->trigger();
        auto* dlg = Frame().findChild<CFindReplaceDlg*>();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        QPointer<CFindReplaceDlg> alive = dlg;
        dlg->findChild<QLineEdit*>()->setText("P2");
        ButtonOf(dlg, "查找下一个")->click();
        EXPECT_EQ(view->CaretLine(), 1);
        switch (how) {
            case Closed::Escape:
                QTest::keyClick(dlg, Qt::Key_Escape);
                break;
            case Closed::CloseButton:
                dlg->close();
                break;
            case Closed::Cancel:
                ButtonOf(dlg, "取消")->click();
                break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&alive] { return alive.isNull(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::keyClick(Frame().windowHandle(), Qt::Key_Down);
        EXPECT_EQ(view->CaretLine(), 2);
        QTest::keyClick(Frame().windowHandle(), Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(view->CaretLine(), 0);
    }
}

TEST_F(EditorTest, TheTextPrintsToAPdfFile) {
    ASSERT_TRUE(Start());
    std::string path = m_home->Write("net.ou2", Utf8ToGb18030("平差坐标及其精度\r\nK1 100.0\r\n"));
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string pdf = m_home->Path("net.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    Frame().ActiveEditView()->PrintTo(&printer);
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
}

TEST_F(EditorTest, ANewDocumentIsSavedUnderTheChosenName) {
    ASSERT_TRUE(Start());
    CFileEditDoc* doc = m_app->OnFileNew();
    EXPECT_EQ(doc->Title(), "Vemowi1");
    QTextCursor(doc->Document()).insertText("点 1\n");
    std::string target = m_home->Path("new.in2");
    m_fake->dialogPaths = {target};
    ASSERT_TRUE(doc->DoSave(false));
    EXPECT_EQ(ReadBytes(target), Utf8ToGb18030("点 1\r\n"));
    EXPECT_EQ(doc->Title(), "new.in2");
}

}  // namespace
}  // namespace vemo::test
