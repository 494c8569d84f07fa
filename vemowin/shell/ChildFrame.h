// The MDI child window around one editor view. Closing the last window of a
// document with unsaved edits asks first.
#pragma once

#include <QMdiSubWindow>

namespace vemo {

class CFileEditView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(CFileEditView* view, QWidget* parent = nullptr);

    CFileEditView* View() const;
    // Closing without the question (the document has been dealt with).
    void CloseQuietly();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_bQuiet = false;
};

}  // namespace vemo
