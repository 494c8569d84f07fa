#include "vemowin/shell/FileEditView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "vemowin/shell/FileEditDoc.h"

namespace vemo {

CFileEditView::CFileEditView(CFileEditDoc* doc, QWidget* parent)
    : QPlainTextEdit(parent), m_doc(doc) {
    // The font and the wrapping go on the view's own empty text before it
    // takes the shared one, which holds both already (see CFileEditDoc):
    // either set afterwards would go over every line of a long report again.
    setFont(EditorFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setDocument(doc->Document());
    setContextMenuPolicy(Qt::CustomContextMenu);
    doc->AddView(this);
}

CFileEditView::~CFileEditView() {
    // Detach from the shared text first: the document may go with its last view.
    QPointer<CFileEditDoc> doc = m_doc;
    setDocument(nullptr);
    if (doc) doc->RemoveView(this);
}

QFont CFileEditView::EditorFont() {
    QFont font;
    font.setFamilies(
        {"Noto Sans Mono CJK SC", "Noto Sans Mono CJK", "WenQuanYi Zen Hei Mono", "Monospace"});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(11);
    // The text has always shown bold in this editor.
    font.setBold(true);
    return font;
}

namespace {

// The editor's font, made smaller when the widest line would not fit the
// printable width: report tables are never wrapped or cut.
QFont PrintFont(const QTextDocument& text, QPrinter& printer) {
    QFont font = CFileEditView::EditorFont();
    const QFontMetricsF metrics(font, &printer);
    double widest = 0;
    for (QTextBlock b = text.begin(); b.isValid(); b = b.next())
        widest = std::max(widest, metrics.horizontalAdvance(b.text()));
    // QTextDocument::print lays the page out with 2 cm margins.
    const double margins = 2 * 2.0 / 2.54 * printer.resolution();
    const double room =
        printer.pageLayout().paintRectPixels(printer.resolution()).width() - margins;
    // A little to spare for the rounding of font sizes.
    if (widest > 0 && widest > room) font.setPointSizeF(font.pointSizeF() * room / widest * 0.97);
    return font;
}

}  // namespace

void CFileEditView::PrintTo(QPrinter* printer) const {
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(PrintFont(*copy, *printer));
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    copy->setDefaultTextOption(option);
    copy->print(printer);
}

int CFileEditView::CaretLine() const {
    return textCursor().blockNumber();
}

void CFileEditView::ReportCaretLine() {
    emit caretLineChanged(CaretLine());
}

void CFileEditView::keyReleaseEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            ReportCaretLine();
            break;
        default:
            break;
    }
    QPlainTextEdit::keyReleaseEvent(e);
}

void CFileEditView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) ReportCaretLine();
    QPlainTextEdit::mouseReleaseEvent(e);
}

void CFileEditView::focusInEvent(QFocusEvent* e) {
    ReportCaretLine();
    QPlainTextEdit::focusInEvent(e);
}

namespace {

QTextDocument::FindFlags Flags(bool matchCase, bool wholeWord, bool down) {
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (!down) flags |= QTextDocument::FindBackward;
    return flags;
}

bool SelectionIs(const QTextCursor& c, const QString& text, bool matchCase) {
    return c.hasSelection() &&
           c.selectedText().compare(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CFileEditView::FindText(const QString& text, bool matchCase, bool wholeWord, bool down) {
    if (text.isEmpty()) return false;
    auto flags = Flags(matchCase, wholeWord, down);
    QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) {
        QTextCursor start(document());
        if (!down) start.movePosition(QTextCursor::End);
        found = document()->find(text, start, flags);
    }
    if (found.isNull()) return false;
    setTextCursor(found);
    return true;
}

bool CFileEditView::ReplaceSelection(const QString& text, const QString& with, bool matchCase,
                                     bool wholeWord) {
    QTextCursor c = textCursor();
    if (SelectionIs(c, text, matchCase)) c.insertText(with);
    return FindText(text, matchCase, wholeWord, true);
}

int CFileEditView::ReplaceAll(const QString& text, const QString& with, bool matchCase,
                              bool wholeWord) {
    if (text.isEmpty()) return 0;
    auto flags = Flags(matchCase, wholeWord, true);
    QTextCursor edit(document());
    edit.beginEditBlock();  // one undo step for the whole replacement
    int count = 0;
    QTextCursor found = document()->find(text, 0, flags);
    while (!found.isNull()) {
        found.insertText(with);
        ++count;
        found = document()->find(text, found.position(), flags);
    }
    edit.endEditBlock();
    return count;
}

}  // namespace vemo
