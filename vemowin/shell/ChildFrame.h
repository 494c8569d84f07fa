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

protected:
    void closeEvent(QCloseEvent* e) override;
};

}  // namespace vemo
