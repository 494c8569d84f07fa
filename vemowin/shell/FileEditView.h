// A view of the data-file editor: the document's text in a CJK monospace
// font without word wrap, reporting its caret line to the main frame after
// the keys and clicks that move it.
//
// A file that has only been read is shown by a pane that lays out the lines
// in sight and nothing more (CTextPane), so a long report opens at once. The
// first change to the text makes the document editable; every view on it
// then shows a plain-text editor (CTextEditPane) with the same caret,
// selection and scroll, and the key or command that made the change goes on
// to that editor.
#pragma once

#include <QPointer>
#include <QWidget>

class QPrinter;
class QStackedLayout;

namespace vemo {

class CFileEditDoc;
class CTextEditPane;
class CTextPane;

class CFileEditView : public QWidget {
    Q_OBJECT
public:
    explicit CFileEditView(CFileEditDoc* doc, QWidget* parent = nullptr);
    ~CFileEditView() override;

    CFileEditDoc* GetDocument() const { return m_doc; }
    // Zero-based line of the caret.
    int CaretLine() const;
    // Sends the caret line to whoever listens (the main frame's status bar).
    void ReportCaretLine();
    // True once this view shows the plain-text editor.
    bool IsEditing() const { return m_edit != nullptr; }

    // The edit menu's commands.
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    QString SelectedText() const;

    // Searches from the caret; wraps round once. True when found and selected.
    bool FindText(const QString& text, bool matchCase, bool wholeWord, bool down);
    // Replaces the selection when it is the text searched for, then finds the
    // next one; ReplaceAll returns the number of replacements.
    bool ReplaceSelection(const QString& text, const QString& with, bool matchCase, bool wholeWord);
    int ReplaceAll(const QString& text, const QString& with, bool matchCase, bool wholeWord);

    // Prints the whole text in the editor's font (to paper, a PDF file or a
    // preview).
    void PrintTo(QPrinter* printer) const;

    // The pane that shows the text now: the reading pane or the editor.
    QWidget* Pane() const;

    // The editor's font: a CJK monospace face in which a Chinese or a
    // box-drawing character takes two cells, so fixed-width tables line up.
    static QFont EditorFont();

signals:
    void caretLineChanged(int zeroBasedLine);
    // A right click asks for the edit pop-up menu at this global point.
    void contextMenuAt(const QPoint& global);

private:
    // Makes the document editable, which brings every view's editor.
    CTextEditPane* Editor();
    void ShowEditor();
    void WatchPane(QWidget* pane);

    QPointer<CFileEditDoc> m_doc;
    QStackedLayout* m_stack = nullptr;
    CTextPane* m_read = nullptr;  // until the text is edited
    CTextEditPane* m_edit = nullptr;
};

}  // namespace vemo
