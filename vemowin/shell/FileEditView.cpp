#include "vemowin/shell/FileEditView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QPrinter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "platform/CommandFailure.h"
#include "platform/Platform.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/TextEditPane.h"
#include "vemowin/shell/TextPane.h"

namespace vemo {

namespace {

// Both panes report the caret line and ask for the pop-up menu through the view.
template <class Pane>
void Watch(CFileEditView* view, Pane* pane) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pane, &Pane::customContextMenuRequested, view, [view, pane](const QPoint& at) {
        emit view->contextMenuAt(pane->viewport()->mapToGlobal(at));
    });
    QObject::connect(pane, &Pane::caretLineReported, view, &CFileEditView::ReportCaretLine);
}

QTextDocument::FindFlags Flags(bool matchCase, bool wholeWord, bool down) {
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (!down) flags |= QTextDocument::FindBackward;
    return flags;
}

bool SelectionIs(const QString& selected, const QString& text, bool matchCase) {
    return !selected.isEmpty() &&
           selected.compare(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int PositionOf(const QTextDocument& text, TextPos pos) {
    const QTextBlock block = text.findBlockByNumber(pos.line);
    return block.position() + std::min(pos.column, block.length() - 1);
}

}  // namespace

CFileEditView::CFileEditView(CFileEditDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setFont(EditorFont());
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (doc->IsEditable()) {
        ShowEditor();
    } else {
        m_read = new CTextPane(this);
        m_read->SetLines(doc->Lines());
        Watch(this, m_read);
        // The key that changes the text goes on to the editor that replaces this pane.
        connect(m_read, &CTextPane::selectionPasteAsked, this, [this] {
            Editor()->textCursor().insertText(
                QApplication::clipboard()->text(QClipboard::Selection));
        });
        connect(m_read, &CTextPane::editEvent, this,
                [this](QEvent* e) { QCoreApplication::sendEvent(Editor(), e); });
        m_stack->addWidget(m_read);
        setFocusProxy(m_read);
    }
    connect(doc, &CFileEditDoc::becameEditable, this, &CFileEditView::ShowEditor);
    doc->AddView(this);
}

CFileEditView::~CFileEditView() {
    QPointer<CFileEditDoc> doc = m_doc;
    // The document's other windows are retitled, which takes memory: what
    // fails is told and goes no further.
    if (doc) RunTellingFailure([&] { doc->RemoveView(this); }, "关闭窗口", kAppTitle);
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

void CFileEditView::ShowEditor() {
    if (m_edit || !m_doc) return;
    m_edit = new CTextEditPane(m_doc->Document(), EditorFont(), this);
    Watch(this, m_edit);
    m_stack->addWidget(m_edit);
    m_stack->setCurrentWidget(m_edit);
    setFocusProxy(m_edit);
    if (!m_read) return;
    // The editor takes over where the pane was: same size, caret, selection
    // and scroll, and the focus when the pane had it.
    m_edit->setGeometry(m_read->geometry());
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(PositionOf(*m_edit->document(), m_read->Anchor()));
    cursor.setPosition(PositionOf(*m_edit->document(), m_read->Caret()), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->verticalScrollBar()->setValue(m_read->FirstLine());
    m_edit->horizontalScrollBar()->setValue(m_read->ScrollX());
    if (m_read->hasFocus()) m_edit->setFocus();
    m_read->SetLines(nullptr);
    m_read->hide();
    m_read->deleteLater();  // it may be in the middle of handing on a key
    m_read = nullptr;
}

CTextEditPane* CFileEditView::Editor() {
    if (m_doc) m_doc->Document();  // every view on the document shows its editor
    ShowEditor();
    return m_edit;
}

QWidget* CFileEditView::Pane() const {
    return m_edit ? static_cast<QWidget*>(m_edit) : m_read;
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
    std::unique_ptr<QTextDocument> copy;
    if (m_edit) {
        copy.reset(m_edit->document()->clone());
    } else {
        copy = std::make_unique<QTextDocument>();
        copy->setPlainText(m_doc->PlainText());
    }
    copy->setDefaultFont(PrintFont(*copy, *printer));
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    copy->setDefaultTextOption(option);
    copy->print(printer);
}

int CFileEditView::CaretLine() const {
    return m_edit ? m_edit->textCursor().blockNumber() : m_read->Caret().line;
}

void CFileEditView::ReportCaretLine() {
    emit caretLineChanged(CaretLine());
}

void CFileEditView::Undo() {
    if (m_edit) m_edit->undo();  // a text not yet edited has nothing to undo
}

void CFileEditView::Cut() {
    if (m_edit || m_read->HasSelection()) Editor()->cut();
}

void CFileEditView::Copy() {
    if (m_edit)
        m_edit->copy();
    else
        m_read->Copy();
}

void CFileEditView::Paste() {
    if (m_edit || !QApplication::clipboard()->text().isEmpty()) Editor()->paste();
}

void CFileEditView::DeleteSelection() {
    if (m_edit || m_read->HasSelection()) Editor()->textCursor().removeSelectedText();
}

void CFileEditView::SelectAll() {
    if (m_edit)
        m_edit->selectAll();
    else
        m_read->SelectAll();
}

QString CFileEditView::SelectedText() const {
    return m_edit ? m_edit->textCursor().selectedText() : m_read->SelectedText();
}

bool CFileEditView::FindText(const QString& text, bool matchCase, bool wholeWord, bool down) {
    if (text.isEmpty()) return false;
    const auto flags = Flags(matchCase, wholeWord, down);
    if (m_edit) {
        QTextDocument* document = m_edit->document();
        QTextCursor found = document->find(text, m_edit->textCursor(), flags);
        if (found.isNull()) {
            QTextCursor start(document);
            if (!down) start.movePosition(QTextCursor::End);
            found = document->find(text, start, flags);
        }
        if (found.isNull()) return false;
        m_edit->setTextCursor(found);
        return true;
    }
    const CTextLines& lines = *m_doc->Lines();
    const TextPos caret = m_read->Caret(), anchor = m_read->Anchor();
    auto found = lines.Find(text, down ? std::max(caret, anchor) : std::min(caret, anchor), flags);
    if (!found) found = lines.Find(text, down ? TextPos{} : lines.End(), flags);
    if (!found) return false;
    m_read->Select(found->start, found->end);
    return true;
}

bool CFileEditView::ReplaceSelection(const QString& text, const QString& with, bool matchCase,
                                     bool wholeWord) {
    if (SelectionIs(SelectedText(), text, matchCase)) Editor()->textCursor().insertText(with);
    return FindText(text, matchCase, wholeWord, true);
}

int CFileEditView::ReplaceAll(const QString& text, const QString& with, bool matchCase,
                              bool wholeWord) {
    if (text.isEmpty()) return 0;
    const auto flags = Flags(matchCase, wholeWord, true);
    // A text without the word is left as it is, not made editable.
    if (!m_edit && !m_doc->Lines()->Find(text, TextPos{}, flags)) return 0;
    QTextDocument* document = Editor()->document();
    QTextCursor edit(document);
    edit.beginEditBlock();  // one undo step for the whole replacement
    int count = 0;
    QTextCursor found = document->find(text, 0, flags);
    while (!found.isNull()) {
        found.insertText(with);
        ++count;
        found = document->find(text, found.position(), flags);
    }
    edit.endEditBlock();
    return count;
}

}  // namespace vemo
