// The MDI child window around one view (an editor or a network graph).
// Closing the last window of an editor document with unsaved edits asks first.
#pragma once

#include <QMdiSubWindow>

namespace vemo {

class CFileEditView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* view, QWidget* parent = nullptr);

    // The editor view; null for a graph window.
    CFileEditView* View() const;

protected:
    void closeEvent(QCloseEvent* e) override;
};

}  // namespace vemo
