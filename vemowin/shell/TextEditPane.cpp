#include "vemowin/shell/TextEditPane.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "vemowin/shell/TextPane.h"

namespace vemo {

CTextEditPane::CTextEditPane(QTextDocument* text, const QFont& font, QWidget* parent)
    : QPlainTextEdit(parent) {
    // The font and the wrapping go on the pane's own empty text before it
    // takes the shared one, which holds both already (see CFileEditDoc):
    // either set afterwards would go over every line of a long report again.
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setDocument(text);
}

CTextEditPane::~CTextEditPane() {
    // The shared text may go before this pane does.
    setDocument(nullptr);
}

void CTextEditPane::keyReleaseEvent(QKeyEvent* e) {
    if (KeyReportsCaretLine(e->key())) emit caretLineReported();
    QPlainTextEdit::keyReleaseEvent(e);
}

void CTextEditPane::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit caretLineReported();
    QPlainTextEdit::mouseReleaseEvent(e);
}

void CTextEditPane::focusInEvent(QFocusEvent* e) {
    emit caretLineReported();
    QPlainTextEdit::focusInEvent(e);
}

// Qt's own insertion reads the first format of what it is given without
// looking whether there is one, and an X clipboard whose owner has gone
// (nothing copied since the session began, or the copying program closed)
// offers none: a paste then crashed the program.
bool CTextEditPane::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void CTextEditPane::insertFromMimeData(const QMimeData* source) {
    if (canInsertFromMimeData(source)) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace vemo
