/*
 * Draws the lines of a CTextLines and turns keys and mouse into caret moves and selections,
 * without changing the text. The selection is what lies between m_anchor and m_caret, in either
 * order; moves end in MoveCaret, which also scrolls and restarts the blink. A key that would
 * change the text is sent out as editEvent for the receiver to act on. Lay builds a line's layout
 * anew for each use, so painting costs by the rows drawn, not the length of the text. The vertical
 * scroll bar counts lines, the horizontal one pixels.
 */
#include "vemowin/shell/TextPane.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace vemo {

namespace {

// Wider than any line: lines are never wrapped.
constexpr double kUnwrappedPx = 1e7;

enum class Step { Char, Word, Line, Page, LineEdge, DocumentEdge };

}  // namespace

// One movement with its two key sequences: move drops the selection, select extends it, and the
// destination is the same for both.
struct CTextPane::KeyMove {
    QKeySequence::StandardKey move, select;
    Step step;
    bool forward;
};

namespace {

using KeyMove = CTextPane::KeyMove;

// The first matching row wins. Line and block keys share LineEdge because unwrapped lines make
// both ends the same place.
constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Step::Char, true},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Step::Char, false},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Step::Word, true},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Step::Word, false},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Step::Line, true},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Step::Line, false},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Step::Page, true},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Step::Page, false},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Step::LineEdge, true},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Step::LineEdge, false},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Step::LineEdge, true},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Step::LineEdge, false},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Step::DocumentEdge,
     true},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Step::DocumentEdge,
     false},
};

// The underscore counts as part of a word here, so a double click takes "net_12" whole.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

CTextPane::CTextPane(QWidget* parent) : QAbstractScrollArea(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretShown = !m_caretShown;
        // Only the caret's row is repainted, so a blink costs the layout of one line.
        const int row = m_caret.line - FirstLine();
        viewport()->update(0, kMargin + row * LineHeight(), viewport()->width(), LineHeight());
    });
    m_dragScroll.setInterval(50);
    connect(&m_dragScroll, &QTimer::timeout, this, &CTextPane::DragScroll);
}

// The pane keeps the pointer, so the lines must outlive their use here; null empties the pane.
// Caret and anchor return to the start because the old places may not exist in the new text.
void CTextPane::SetLines(const CTextLines* lines) {
    m_lines = lines;
    m_caret = m_anchor = TextPos{};
    // An estimate that saves laying out the whole text: 80 cells at 7.5 pixels make 600.
    // paintEvent raises it when a drawn line proves wider.
    m_widthPx = lines ? static_cast<int>(std::ceil(lines->WidestCells() *
                                                   QFontMetricsF(font()).horizontalAdvance(u'0')))
                      : 0;
    UpdateScrollBars();
    viewport()->update();
}

int CTextPane::LineHeight() const {
    // At least 1, because row calculations divide by it.
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
}

int CTextPane::VisibleLines() const {
    // Counts whole rows only; a row cut off at the bottom is left out. The minimum of 1 keeps the
    // page keys moving in a very low window.
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

int CTextPane::FirstLine() const {
    return verticalScrollBar()->value();
}

int CTextPane::ScrollX() const {
    return horizontalScrollBar()->value();
}

void CTextPane::UpdateScrollBars() {
    const int lines = m_lines ? m_lines->Count() : 0;
    const int page = VisibleLines();
    verticalScrollBar()->setRange(0, std::max(0, lines - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    const int room = viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(0, m_widthPx + 2 * kMargin - room));
    horizontalScrollBar()->setPageStep(room);
    horizontalScrollBar()->setSingleStep(QFontMetrics(font()).horizontalAdvance(u'0'));
}

// Lays the line out as a single row starting at (0, 0), so x positions taken from it leave out the
// margin and the scrolling. m_lines must be set and the line must exist.
void CTextPane::Lay(QTextLayout& layout, int line) const {
    layout.setText(m_lines->Line(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setLineWidth(kUnwrappedPx);
        row.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

void CTextPane::paintEvent(QPaintEvent* e) {
    if (!m_lines) return;
    QPainter painter(viewport());
    const int height = LineHeight(), first = FirstLine();
    // Only the rows the paint asks for are laid out (the caret's blink asks for one).
    const int top = std::max(first, first + (e->rect().top() - kMargin) / height);
    const int last = std::min({m_lines->Count(), first + VisibleLines() + 2,
                               first + (e->rect().bottom() - kMargin) / height + 1});
    const double x0 = kMargin - ScrollX();
    // Ordered here because a selection made backward has its caret before its anchor.
    const TextPos from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    int widest = m_widthPx;
    for (int line = top; line < last; ++line) {
        QTextLayout layout;
        Lay(layout, line);
        QList<QTextLayout::FormatRange> marks;
        if (from.line <= line && line <= to.line && from != to) {
            const int start = line == from.line ? from.column : 0;
            const int end = line == to.line ? to.column : static_cast<int>(layout.text().size());
            marks.push_back({start, end - start, selected});
        }
        const QPointF at(x0, kMargin + (line - first) * height);
        layout.draw(&painter, at, marks);
        if (line == m_caret.line && hasFocus() && m_caretShown)
            layout.drawCursor(&painter, at, m_caret.column, 1);
        widest = std::max(widest, static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth())));
    }
    if (widest > m_widthPx) {  // the estimate fell short: let the scroll bar reach it
        m_widthPx = widest;
        UpdateScrollBars();
    }
}

void CTextPane::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

// x is measured from the start of the line's text, as CaretX returns it; callers take off the
// margin and add the scrolling first.
TextPos CTextPane::OnLineAtX(int line, double x) const {
    QTextLayout layout;
    Lay(layout, line);
    return TextPos{line, layout.lineAt(0).xToCursor(x)};
}

double CTextPane::CaretX(TextPos pos) const {
    QTextLayout layout;
    Lay(layout, pos.line);
    return layout.lineAt(0).cursorToX(pos.column);
}

TextPos CTextPane::PlaceAt(QPoint point) const {
    // Integer division rounds toward zero, so a point just above the text would land in row 0.
    // With 16-pixel rows, 5 pixels above the margin gives 0 - 1 = -1, the line before the first
    // visible one, which lets a drag go upward.
    const int row = (point.y() - kMargin) / LineHeight() - (point.y() < kMargin ? 1 : 0);
    // Points beyond the text go to its first or last line. The clamp needs at least one line.
    const int line = std::clamp(FirstLine() + row, 0, m_lines->Count() - 1);
    return OnLineAtX(line, point.x() - kMargin + ScrollX());
}

// Steps over a line's end to the start of the next line, or back from column 0 to the end of the
// line before; at either end of the text the place is returned unchanged. Within a line the layout
// picks the position, so a character made of two UTF-16 units is not split.
TextPos CTextPane::Neighbour(TextPos pos, bool forward, bool word) const {
    QTextLayout layout;
    Lay(layout, pos.line);
    const int length = static_cast<int>(layout.text().size());
    const auto mode = word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    if (forward) {
        if (pos.column < length)
            return TextPos{pos.line, layout.nextCursorPosition(pos.column, mode)};
        return pos.line + 1 < m_lines->Count() ? TextPos{pos.line + 1, 0} : pos;
    }
    if (pos.column > 0) return TextPos{pos.line, layout.previousCursorPosition(pos.column, mode)};
    if (pos.line == 0) return pos;
    return TextPos{pos.line - 1, static_cast<int>(m_lines->Line(pos.line - 1).size())};
}

TextPos CTextPane::Moved(const KeyMove& m) const {
    const int sign = m.forward ? 1 : -1;
    switch (m.step) {
        case Step::Char:
        case Step::Word:
            return Neighbour(m_caret, m.forward, m.step == Step::Word);
        case Step::Line:
        case Step::Page: {
            const int by = m.step == Step::Line ? 1 : VisibleLines();
            const int line = std::clamp(m_caret.line + sign * by, 0, m_lines->Count() - 1);
            // On the first or last line, a further step outward leaves the caret's column alone
            // too.
            return line == m_caret.line ? m_caret : OnLineAtX(line, m_goalX);
        }
        case Step::LineEdge:
            return TextPos{m_caret.line,
                           m.forward ? static_cast<int>(m_lines->Line(m_caret.line).size()) : 0};
        case Step::DocumentEdge:
            return m.forward ? m_lines->End() : TextPos{};
    }
    return m_caret;
}

bool CTextPane::Move(QKeyEvent* e) {
    const KeyMove* m =
        std::find_if(std::begin(kKeyMoves), std::end(kKeyMoves),
                     [e](const KeyMove& k) { return e->matches(k.move) || e->matches(k.select); });
    if (m == std::end(kKeyMoves)) return false;
    const TextPos to = Moved(*m);
    // Scrolls by as many lines as the caret will move, so it keeps its row on screen where the
    // range allows. This must come before MoveCaret, while m_caret is still the old place.
    if (m->step == Step::Page)
        verticalScrollBar()->setValue(FirstLine() + (to.line - m_caret.line));
    // Up, Down and the page keys keep to the column the caret came from.
    MoveCaret(to, e->matches(m->select), m->step == Step::Line || m->step == Step::Page);
    return true;
}

// Keeping the anchor extends the selection, otherwise it collapses to the caret. Keeping m_goalX
// lets Down pass from column 40 through a 5-character line and return to about the same x on the
// next long one. m_caret is set first because the scrolling reads it.
void CTextPane::MoveCaret(TextPos to, bool keepAnchor, bool keepGoalX) {
    m_caret = to;
    if (!keepAnchor) m_anchor = to;
    if (!keepGoalX) m_goalX = CaretX(to);
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
}

void CTextPane::Select(TextPos anchor, TextPos caret) {
    m_anchor = anchor;
    MoveCaret(caret, true);
}

void CTextPane::SelectAll() {
    // The caret ends up at the last place, so the view scrolls there.
    if (m_lines) Select(TextPos{}, m_lines->End());
}

QString CTextPane::SelectedText() const {
    if (!m_lines) return QString();
    return m_lines->Between(std::min(m_caret, m_anchor), std::max(m_caret, m_anchor));
}

void CTextPane::Copy() const {
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

void CTextPane::EnsureCaretVisible() {
    const int first = FirstLine(), page = VisibleLines();
    if (m_caret.line < first)
        verticalScrollBar()->setValue(m_caret.line);
    else if (m_caret.line >= first + page)
        verticalScrollBar()->setValue(m_caret.line - page + 1);
    // Counted from the unscrolled left edge with the margin included, so it compares directly with
    // the scroll bar's value.
    const double x = CaretX(m_caret) + kMargin;
    const int room = viewport()->width();
    if (x < ScrollX() + kMargin)
        horizontalScrollBar()->setValue(static_cast<int>(x) - kMargin);
    else if (x > ScrollX() + room - kMargin)
        horizontalScrollBar()->setValue(static_cast<int>(std::ceil(x)) - room + kMargin);
}

void CTextPane::RestartBlink() {
    // Shown at once after a move, so the caret stays visible while a key is held down.
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a whole on-and-off cycle: 1000 ms toggles the caret every 500. With
    // zero or less the timer stops and the caret stays steadily visible.
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
}

bool CTextPane::event(QEvent* e) {
    // Tab is a character in a text file, not a move to the next control.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// Undo and Redo find nothing to undo in a text not yet edited; Cut, Paste,
// Backspace and Delete change nothing where they have nothing to take or to
// put in, and the text is then left as it was read.
CTextPane::KeyEdit CTextPane::EditOf(QKeyEvent* e) const {
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return KeyEdit::Nothing;
    const auto changes = [](bool change) { return change ? KeyEdit::Change : KeyEdit::Nothing; };
    if (e->matches(QKeySequence::Cut)) return changes(HasSelection());
    if (e->matches(QKeySequence::Paste))
        return changes(!QApplication::clipboard()->text().isEmpty());
    switch (e->key()) {
        case Qt::Key_Backspace:
            return changes(HasSelection() || m_caret != TextPos{});
        case Qt::Key_Delete:
            return changes(HasSelection() || m_caret != m_lines->End());
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            return KeyEdit::Change;
        default:
            break;
    }
    const QString text = e->text();
    // A key typed with Ctrl or Meta is not text, and neither is one whose text is a control
    // character, such as Escape; both go on to the base class.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    return typed ? KeyEdit::Change : KeyEdit::NotAnEdit;
}

void CTextPane::keyPressEvent(QKeyEvent* e) {
    if (!m_lines) return QAbstractScrollArea::keyPressEvent(e);
    if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (!Move(e)) {
        switch (EditOf(e)) {
            case KeyEdit::NotAnEdit:
                return QAbstractScrollArea::keyPressEvent(e);
            case KeyEdit::Change:
                // The event lives only as long as this call, so the receiver must handle it
                // directly and not through a queued connection.
                emit editEvent(e);
                break;
            // The key is still accepted below, so an edit with nothing to change does not travel
            // on to the parent.
            case KeyEdit::Nothing:
                break;
        }
    }
    e->accept();
}

// CTextEditPane asks this too, so both panes report the caret line for the same keys.
bool KeyReportsCaretLine(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

void CTextPane::keyReleaseEvent(QKeyEvent* e) {
    // Reported at the release, when the press has already moved the caret.
    if (KeyReportsCaretLine(e->key())) emit caretLineReported();
    QAbstractScrollArea::keyReleaseEvent(e);
}

void CTextPane::inputMethodEvent(QInputMethodEvent* e) {
    // Composing counts as an edit from the first preedit text, before anything is committed.
    if (m_lines && (!e->commitString().isEmpty() || !e->preeditString().isEmpty()))
        emit editEvent(e);
    e->accept();
}

// Where an input method puts its window: under the caret.
QVariant CTextPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (!m_lines || (query != Qt::ImCursorRectangle && query != Qt::ImAnchorRectangle))
        return QAbstractScrollArea::inputMethodQuery(query);
    const int row = m_caret.line - FirstLine();
    const int x = static_cast<int>(CaretX(m_caret)) + kMargin - ScrollX();
    // The rectangle is worked out in viewport coordinates and then shifted into those of the pane,
    // since the viewport lies inside the pane's frame.
    return QRect(x, kMargin + row * LineHeight(), 1, LineHeight())
        .translated(viewport()->geometry().topLeft());
}

void CTextPane::mousePressEvent(QMouseEvent* e) {
    QClipboard* clipboard = QApplication::clipboard();
    if (m_lines && e->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
        !clipboard->text(QClipboard::Selection).isEmpty()) {
        // The caret goes to the click before the signal, so the receiver finds the place to paste
        // at in the caret.
        MoveCaret(PlaceAt(e->position().toPoint()), false);
        emit selectionPasteAsked();
        return;
    }
    if (!m_lines || e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    // Shift keeps the anchor, so the click extends the selection.
    MoveCaret(PlaceAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
    m_dragging = true;
}

void CTextPane::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return QAbstractScrollArea::mouseMoveEvent(e);
    const QPoint at = e->position().toPoint();
    MoveCaret(PlaceAt(at), true);
    // Outside the text the selection goes on growing as the lines scroll.
    if (viewport()->rect().contains(at))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start();
}

void CTextPane::DragScroll() {
    // A mouse held still sends no move events, so the timer reads the pointer's position itself.
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (at.y() < 0)
        verticalScrollBar()->setValue(FirstLine() - 1);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->setValue(FirstLine() + 1);
    // Placed after the scrolling, so the caret lands on the line now under the pointer.
    MoveCaret(PlaceAt(at), true);
}

void CTextPane::mouseReleaseEvent(QMouseEvent* e) {
    // Offered once at the end of a drag, which spares the desktop a new selection at each mouse
    // move.
    if (m_dragging) OfferSelection();
    m_dragging = false;
    m_dragScroll.stop();
    if (e->button() == Qt::LeftButton && m_lines) emit caretLineReported();
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void CTextPane::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_lines || e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(e);
    const TextPos at = PlaceAt(e->position().toPoint());
    const QString text = m_lines->Line(at.line);
    // Grows both ways from the click: in "a net_12 b", column 4 spreads to start 2 and end 8.
    int start = at.column, end = at.column;
    while (start > 0 && IsWordChar(text.at(start - 1))) --start;
    while (end < text.size() && IsWordChar(text.at(end))) ++end;
    if (start == end && end < text.size()) ++end;  // not in a word: the character itself
    Select(TextPos{at.line, start}, TextPos{at.line, end});
    OfferSelection();
    // Moving on with the button still down leaves the selected word as it is.
    m_dragging = false;
}

void CTextPane::OfferSelection() const {
    // Text selected with the mouse is the desktop's selection, for a middle click elsewhere.
    QClipboard* clipboard = QApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void CTextPane::focusInEvent(QFocusEvent* e) {
    RestartBlink();
    viewport()->update();
    emit caretLineReported();
    QAbstractScrollArea::focusInEvent(e);
}

void CTextPane::focusOutEvent(QFocusEvent* e) {
    // Without focus paintEvent leaves the caret out, so there is nothing to blink.
    m_blink.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(e);
}

}  // namespace vemo
