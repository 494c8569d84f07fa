// The editor's pane for a text that has only been read: caret, selection,
// copy, scrolling, and the hand-over to the editing pane at the first change,
// with the change made where the caret was, in every window on the text.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/Encoding.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/TextPane.h"

namespace vemo::test {
namespace {

class TextPaneTest : public ShellTest {
protected:
    CFileEditView* Open(const std::string& bytes) {
        CFileEditDoc* doc = m_app->OpenDocumentFile(m_home->Write("net.ou2", bytes));
        EXPECT_NE(doc, nullptr);
        CFileEditView* view = Frame().ActiveEditView();
        EXPECT_NE(view, nullptr);
        EXPECT_FALSE(view->IsEditing());
        return view;
    }
    static CTextPane* ReadPane(CFileEditView* view) {
        return qobject_cast<CTextPane*>(view->Pane());
    }
    static QPoint PointOf(CTextPane* pane, int line, int cells) {
        const QFontMetrics fm(pane->font());
        return QPoint(CTextPane::kMargin + cells * fm.horizontalAdvance(u'0') + 1,
                      CTextPane::kMargin + line * fm.height() + fm.height() / 2);
    }
};

TEST_F(TextPaneTest, ATypedKeyReplacesTheSelectionAndEveryWindowBecomesAnEditor) {
    ASSERT_TRUE(Start());
    CFileEditView* view = Open("l1\nl2\nl3\n");
    CFileEditDoc* doc = view->GetDocument();
    m_app->OnWindowNew(doc);
    Frame().MdiArea()->activatePreviousSubWindow();
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Right);
    QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->SelectedText(), "2");
    EXPECT_FALSE(doc->IsEditable());

    QTest::keyClick(pane, Qt::Key_X);
    EXPECT_EQ(doc->PlainText(), "l1\nlx\nl3\n");
    EXPECT_TRUE(doc->IsModified());
    for (CFileEditView* v : doc->Views()) EXPECT_TRUE(v->IsEditing());
    EXPECT_EQ(view->CaretLine(), 1);
    EXPECT_TRUE(view->SelectedText().isEmpty());
    QTest::keyClick(view->Pane(), Qt::Key_Y);  // typing goes on in the editor
    EXPECT_EQ(doc->PlainText(), "l1\nlxy\nl3\n");
    m_fake->answers = {MsgAnswer::No};
}

// The x of each column of pixels in which the rows from top to bottom (not
// included) are all of colour.
std::vector<int> ColumnsOf(const QImage& image, int top, int bottom, const QColor& colour) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        bool all = true;
        for (int y = top; y < bottom && all; ++y) all = image.pixel(x, y) == colour.rgb();
        if (all) columns.push_back(x);
    }
    return columns;
}

bool AllOf(const QImage& image, const QRect& rect, const QColor& colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour.rgb()) return false;
    return true;
}

// The selection shows in the highlight colour and the caret as a column of
// pixels where it stands, and nowhere else; without the focus, no caret.
TEST_F(TextPaneTest, ThePanePaintsTheSelectionAndTheCaret) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    const std::string blanks(16, ' ');
    CFileEditView* view = Open(blanks + "\n" + blanks + "\n");
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->hasFocus());
    const QFontMetricsF fm(pane->font());
    const int height = static_cast<int>(std::ceil(fm.height()));
    const auto xOf = [&fm](int column) {
        return CTextPane::kMargin + fm.horizontalAdvance(QString(column, u' '));
    };
    const auto rowOf = [height](int line) { return CTextPane::kMargin + line * height; };
    // A band of each line's rows clear of the edges the painting may round.
    const auto band = [&](const QImage& image, int line) {
        return ColumnsOf(image, rowOf(line) + 2, rowOf(line) + height - 2,
                         pane->palette().color(QPalette::Text));
    };
    const QColor base = pane->palette().color(QPalette::Base);

    pane->Select(TextPos{0, 2}, TextPos{0, 8});
    QImage image = pane->viewport()->grab().toImage();
    const QColor highlight = pane->palette().color(QPalette::Highlight);
    ASSERT_NE(highlight, base);
    EXPECT_TRUE(AllOf(image,
                      QRect(QPoint(std::ceil(xOf(2)) + 1, rowOf(0) + 2),
                            QPoint(std::floor(xOf(8)) - 2, rowOf(0) + height - 3)),
                      highlight));
    EXPECT_TRUE(
        AllOf(image,
              QRect(QPoint(0, rowOf(0) + 2), QPoint(std::floor(xOf(2)) - 2, rowOf(0) + height - 3)),
              base));
    std::vector<int> caret = band(image, 0);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_NEAR(caret[0], xOf(8), 1);
    EXPECT_TRUE(band(image, 1).empty());

    // The caret alone, on the second line: the first shows neither.
    pane->Select(TextPos{1, 5}, TextPos{1, 5});
    image = pane->viewport()->grab().toImage();
    EXPECT_TRUE(AllOf(
        image, QRect(QPoint(0, rowOf(0)), QPoint(image.width() - 1, rowOf(0) + height - 1)), base));
    caret = band(image, 1);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_NEAR(caret[0], xOf(5), 1);

    pane->clearFocus();
    image = pane->viewport()->grab().toImage();
    EXPECT_TRUE(band(image, 1).empty());
}

TEST_F(TextPaneTest, SelectingAndCopyingLeaveTheTextAsItWasRead) {
    ASSERT_TRUE(Start());
    CFileEditView* view = Open("P12 S 100\nP2 L 0\nP3\n");
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "P12 S 100\n");

    // A drag from the first line into the third selects across lines.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, PointOf(pane, 0, 4));
    QTest::mouseMove(pane->viewport(), PointOf(pane, 2, 1));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, PointOf(pane, 2, 1));
    EXPECT_EQ(view->SelectedText(), "S 100\nP2 L 0\nP");
    view->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "S 100\nP2 L 0\nP");
    // A double click takes the word.
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, PointOf(pane, 0, 1));
    EXPECT_EQ(view->SelectedText(), "P12");

    // Undo, and cut or delete with nothing selected, have nothing to change.
    QTest::keyClick(pane, Qt::Key_Right);
    view->Undo();
    view->Cut();
    view->DeleteSelection();
    view->SelectAll();
    EXPECT_EQ(view->SelectedText(), "P12 S 100\nP2 L 0\nP3\n");
    EXPECT_FALSE(view->GetDocument()->IsEditable());
}

// A key that has nothing to change leaves the text as it was read; the same
// key where it has something to change makes the text editable.
TEST_F(TextPaneTest, OnlyAKeyThatChangesTheTextMakesItEditable) {
    struct Case {
        const char* name;
        QKeySequence key;
        bool atEnd;         // the caret at the end of the text, else at its start
        QString clipboard;  // what Paste would put in
        bool changes;
    };
    const Case cases[] = {
        {"undo", QKeySequence::Undo, true, "t", false},
        {"redo", QKeySequence(Qt::ControlModifier | Qt::Key_Y), true, "t", false},
        {"backspace at the start", QKeySequence(Qt::Key_Backspace), false, "t", false},
        {"delete at the end", QKeySequence(Qt::Key_Delete), true, "t", false},
        {"paste of nothing", QKeySequence::Paste, false, "", false},
        {"backspace at the end", QKeySequence(Qt::Key_Backspace), true, "", true},
        {"delete at the start", QKeySequence(Qt::Key_Delete), false, "", true},
        {"paste", QKeySequence::Paste, false, "t", true},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileEditView* view = Open("ab\ncd");
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(view->Pane(), Qt::Key_End, Qt::ControlModifier);
        if (!c.atEnd) QTest::keyClick(view->Pane(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keySequence(view->Pane(), c.key);
        CFileEditDoc* doc = view->GetDocument();
        EXPECT_EQ(view->IsEditing(), c.changes);
        EXPECT_EQ(doc->IsEditable(), c.changes);
        EXPECT_EQ(doc->IsModified(), c.changes);
        EXPECT_EQ(doc->PlainText() != "ab\ncd", c.changes);
        m_fake->answers = {MsgAnswer::No};
    }
}

// An input method opens its window at the caret, as over the editor.
TEST_F(TextPaneTest, AnInputMethodIsToldWhereTheCaretStands) {
    ASSERT_TRUE(Start());
    CFileEditView* view = Open("ab\ncd\nef\n");
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Right);
    const QRect atPane =
        static_cast<QWidget*>(pane)->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    view->GetDocument()->Document();  // the editor takes over at the same place
    auto* editor = qobject_cast<QPlainTextEdit*>(view->Pane());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    const QRect atEditor = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_NEAR(atPane.center().y(), atEditor.center().y(), 3);
    EXPECT_NEAR(atPane.left(), atEditor.left(), 3);
}

TEST_F(TextPaneTest, PasteAndDeleteChangeTheTextWhereTheCaretStands) {
    ASSERT_TRUE(Start());
    CFileEditView* view = Open("ab\ncd\n");
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Up);
    QTest::keyClick(pane, Qt::Key_End);
    QApplication::clipboard()->setText("!");
    view->Paste();
    EXPECT_EQ(view->GetDocument()->PlainText(), "ab\ncd!\n");
    view->Undo();
    EXPECT_EQ(view->GetDocument()->PlainText(), "ab\ncd\n");

    CFileEditView* other = Open("ab\ncd\n");
    QTest::keyClick(other->Pane(), Qt::Key_Right, Qt::ShiftModifier);
    other->DeleteSelection();
    EXPECT_EQ(other->GetDocument()->PlainText(), "b\ncd\n");
    m_fake->answers = {MsgAnswer::No};
}

// Line ends of every kind, a no-break space and bytes no encoding reads are
// shown as the editor shows them, and go back to disk as they came.
TEST_F(TextPaneTest, ATextSavedWithoutEditingKeepsItsBytes) {
    ASSERT_TRUE(Start());
    const std::string fixtures = VEMO_FIXTURES "/";
    const std::string files[] = {
        Utf8ToGb18030("平差坐标\r\n\r\nK1  100.0\tx\r\n"),
        ReadBytes(fixtures + "unedited-gb18030.txt"),
        ReadBytes(fixtures + "unedited-gb18030-2byte.txt"),
        ReadBytes(fixtures + "unedited-utf8-bom.txt"),
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        CFileEditView* view = Open(bytes);
        CFileEditDoc* doc = view->GetDocument();
        ASSERT_TRUE(doc->DoSave(false));
        EXPECT_EQ(ReadBytes(m_home->Path("net.ou2")), bytes);
        m_fake->dialogPaths = {m_home->Path("copy.ou2")};
        ASSERT_TRUE(doc->DoSave(true));
        EXPECT_EQ(ReadBytes(m_home->Path("copy.ou2")), bytes);
        EXPECT_FALSE(view->IsEditing());
        EXPECT_FALSE(doc->IsModified());
    }
    // Once edited, the text is written in the file's encoding with the line
    // end its first line had.
    CFileEditView* view = Open(ReadBytes(fixtures + "unedited-utf8-bom.txt"));
    QTest::keyClick(view->Pane(), Qt::Key_X);
    ASSERT_TRUE(view->GetDocument()->DoSave(false));
    EXPECT_EQ(ReadBytes(m_home->Path("net.ou2")),
              "\xEF\xBB\xBFx平差坐标\r\nK1 100.0\r\nK2\r\n\xEF\xBF\xBD\xEF\xBF\xBD K3\r\n点名\r\n");
}

TEST_F(TextPaneTest, TheCaretIsScrolledIntoSightAlongALongLine) {
    ASSERT_TRUE(Start());
    CFileEditView* view = Open(std::string(300, 'a') + "\nb\n");
    CTextPane* pane = ReadPane(view);
    ASSERT_NE(pane, nullptr);
    pane->resize(200, 100);
    EXPECT_GT(pane->horizontalScrollBar()->maximum(), 0);
    QTest::keyClick(pane, Qt::Key_End);
    EXPECT_GT(pane->horizontalScrollBar()->value(), 0);
    // The editor that takes over stands where the pane stood.
    const int scrolled = pane->horizontalScrollBar()->value();
    QTest::keyClick(pane, Qt::Key_Z);
    auto* editor = qobject_cast<QAbstractScrollArea*>(view->Pane());
    ASSERT_NE(editor, nullptr);
    EXPECT_NEAR(editor->horizontalScrollBar()->value(), scrolled, 20);
    EXPECT_EQ(view->GetDocument()->PlainText(), QString(300, u'a') + "z\nb\n");
    m_fake->answers = {MsgAnswer::No};
}

}  // namespace
}  // namespace vemo::test
