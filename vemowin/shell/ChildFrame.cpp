/*
 * Hosts one view in an MDI child window that deletes itself on closing, with closeEvent as the
 * place to stop it.
 */
#include "vemowin/shell/ChildFrame.h"

#include <QCloseEvent>

#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"

namespace vemo {

CChildFrame::CChildFrame(QWidget* view, QWidget* parent) : QMdiSubWindow(parent) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
}

CFileEditView* CChildFrame::View() const {
    return qobject_cast<CFileEditView*>(widget());
}

void CChildFrame::closeEvent(QCloseEvent* e) {
    CFileEditView* view = View();
    CFileEditDoc* doc = view ? view->GetDocument() : nullptr;
    // False for a graph window, and while other views still show the document.
    bool lastView = doc && doc->Views().size() == 1;
    if (lastView && !doc->SaveModified()) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
}

}  // namespace vemo
