// A view of the data-file editor: a plain-text editor on the document's
// shared text, in a CJK monospace font without word wrap, that reports its
// caret line to the main frame after the keys and clicks that move it.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class QPrinter;

namespace vemo {

class CFileEditDoc;

class CFileEditView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CFileEditView(CFileEditDoc* doc, QWidget* parent = nullptr);
    ~CFileEditView() override;

    CFileEditDoc* GetDocument() const { return m_doc; }
    // Zero-based line of the caret (the block it stands in).
    int CaretLine() const;
    // Sends the caret line to whoever listens (the main frame's status bar).
    void ReportCaretLine();

    // Searches from the caret; wraps round once. True when found and selected.
    bool FindText(const QString& text, bool matchCase, bool wholeWord, bool down);
    // Replaces the selection when it is the text searched for, then finds the
    // next one; ReplaceAll returns the number of replacements.
    bool ReplaceSelection(const QString& text, const QString& with, bool matchCase, bool wholeWord);
    int ReplaceAll(const QString& text, const QString& with, bool matchCase, bool wholeWord);

    // Prints the whole text in the editor's font (to paper, a PDF file or a
    // preview).
    void PrintTo(QPrinter* printer) const;

    // The editor's font: a CJK monospace face in which a Chinese or a
    // box-drawing character takes two cells, so fixed-width tables line up.
    static QFont EditorFont();

signals:
    void caretLineChanged(int zeroBasedLine);

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    QPointer<CFileEditDoc> m_doc;
};

}  // namespace vemo
