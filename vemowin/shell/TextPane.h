// The editor's pane for a text that has not been edited: it lays out only the
// lines it shows, straight from the document's lines, so a report of any
// length opens at once. Caret, selection, copy and the keys and clicks that
// move them work as in the editing pane; a key that changes the text is
// handed on (editEvent), and the view then puts the editing pane in its place.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include "vemowin/shell/TextLines.h"

class QTextLayout;

namespace vemo {

// The keys after which either pane reports the caret line.
bool KeyReportsCaretLine(int key);

class CTextPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CTextPane(QWidget* parent = nullptr);

    // The lines shown; null shows nothing. They belong to the document.
    void SetLines(const CTextLines* lines);

    TextPos Caret() const { return m_caret; }
    TextPos Anchor() const { return m_anchor; }
    bool HasSelection() const { return m_caret != m_anchor; }
    QString SelectedText() const;
    // Selects from anchor to caret and scrolls the caret into sight.
    void Select(TextPos anchor, TextPos caret);
    void SelectAll();
    void Copy() const;
    // The first line shown and the horizontal scroll in pixels.
    int FirstLine() const;
    int ScrollX() const;

    // The editing pane's gap between its frame and the text, kept here so the
    // text stays in place when one pane takes over from the other.
    static constexpr int kMargin = 4;

    // A key that moves the caret: a row of the pane's key table.
    struct KeyMove;

signals:
    // A key or typed text that would change the text; the view passes the
    // event on to the editing pane.
    void editEvent(QEvent* e);
    // After the keys and clicks that report the caret line, and on focus.
    void caretLineReported();
    // A middle click put the caret where the desktop's selection goes in.
    void selectionPasteAsked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    int LineHeight() const;
    int VisibleLines() const;
    void UpdateScrollBars();
    void Lay(QTextLayout& layout, int line) const;
    // The place under a point of the viewport.
    TextPos PlaceAt(QPoint point) const;
    double CaretX(TextPos pos) const;
    TextPos OnLineAtX(int line, double x) const;
    bool Move(QKeyEvent* e);
    // What a key that is not a move would do in the editing pane.
    enum class KeyEdit { NotAnEdit, Nothing, Change };
    KeyEdit EditOf(QKeyEvent* e) const;
    TextPos Moved(const KeyMove& move) const;
    TextPos Neighbour(TextPos pos, bool forward, bool word) const;
    void MoveCaret(TextPos to, bool keepAnchor, bool keepGoalX = false);
    void EnsureCaretVisible();
    void RestartBlink();
    void DragScroll();
    void OfferSelection() const;

    const CTextLines* m_lines = nullptr;
    TextPos m_caret, m_anchor;
    double m_goalX = 0;  // pixels: Up and Down keep to this column
    int m_widthPx = 0;   // widest line laid out or estimated so far
    bool m_caretShown = true;
    bool m_dragging = false;
    QTimer m_blink, m_dragScroll;
};

}  // namespace vemo
