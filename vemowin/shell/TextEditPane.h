// The editor's pane once the text is edited: a plain-text editor on the
// document's shared text, unwrapped, that says when the keys and clicks that
// report the caret line have moved it.
#pragma once

#include <QPlainTextEdit>

namespace vemo {

class CTextEditPane : public QPlainTextEdit {
    Q_OBJECT
public:
    CTextEditPane(QTextDocument* text, const QFont& font, QWidget* parent = nullptr);
    ~CTextEditPane() override;

signals:
    void caretLineReported();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // Text only, and nothing from a source that holds none.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace vemo
