// The main window: an MDI frame with the menu bar, a toolbar with captions
// under its buttons, and the status bar with the scrolling text and the
// editor's caret line. Menus follow the kind of the active window; a menu
// item and its toolbar button share one action, which carries the command id.
// Each kind's menus are built once and kept while the frame lives.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <map>
#include <memory>
#include <string>

#include "vemowin/shell/CommandTable.h"
#include "vemowin/shell/FindReplaceDlg.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace vemo {

class CChildFrame;
class CFileEditView;
class CMarqueeStatusBar;
class CReportProgressDlg;
class CVemowinView;
class CVemowinApp;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CVemowinApp& app);
    ~CMainFrame() override;

    // Builds the bars, shows the splash and starts the scrolling text.
    bool OnCreate();

    QAction* Action(int id) const;
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    CMarqueeStatusBar* StatusBar() const { return m_wndStatusBar; }
    QMenu* Menu(const char* title) const;
    const QPrinter& Printer() const { return m_printer; }

    // Puts a view in a new child window and activates it.
    CChildFrame* AddChild(CFileEditView* view);
    CChildFrame* AddChild(CVemowinView* view);
    CFileEditView* ActiveEditView() const;
    CVemowinView* ActiveGraphView() const;
    MenuKind ActiveMenuKind() const;

    // Shows "当前行:%d" for the zero-based caret line.
    void OnShowCaretLine(int zeroBasedLine);
    // The report writers' progress: a percentage and a step text; -1 closes
    // the window.
    void ShowReportProgress(int nPercent, const std::string& text);
    CReportProgressDlg* ReportProgressDlg() const { return m_pReportProgressDlg; }

    // Enables the actions for the active window and the busy state.
    void UpdateCommandUI();
    void RebuildRecentFileMenu();
    // Lists the open windows at the end of the window menu.
    void FillWindowList(QMenu* menu);
    // Runs the command's row, unless a running computation refuses it.
    void OnCommand(int id);

    // The frame's own commands.
    void OnFileClose();
    void OnPrintSetup();
    void OnPrint(bool preview);
    void OnFindReplace(bool replace);
    // Find next: the last search again, or the find dialog before the first.
    void OnFindNext();
    void OnCascade();
    void OnArrangeIcons();
    void OnToggleToolBar();
    void OnToggleStatusBar();

    // Find and find next on the active editor; false when not found.
    bool FindNext(const FindSettings& settings);
    const FindSettings& LastFind() const { return m_find; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The menus of one kind of active window: the top menus in their order,
    // and every menu and sub-menu by its title.
    struct MenuSet {
        std::vector<QMenu*> bar;
        std::map<std::string, QMenu*> byTitle;
    };

    void CreateActions();
    void CreateRecentFileActions();
    void ShowMenus(MenuKind kind);
    void BuildMenuSet(MenuKind kind, MenuSet& set);
    void CreateToolBar();
    void SetToolBarText();
    QMenu* BuildMenu(const char* title, const std::vector<MenuEntry>& entries, MenuKind kind,
                     QWidget* parent, MenuSet& set);
    void OnSubWindowActivated(QMdiSubWindow* sub);
    // The active child window, or the top one while the frame has no focus.
    QMdiSubWindow* CurrentSubWindow() const;
    // Places a new child window in the client area, on top and active.
    void PlaceChild(CChildFrame* child);
    // Three quarters of the client area, never more than all of it.
    QSize UsableChildSize() const;
    void ShowEditPopup(const QPoint& global);

    CVemowinApp& m_app;
    QMdiArea* m_mdiArea;
    CMarqueeStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<MenuKind, MenuSet> m_menuSets;
    MenuKind m_menuKind = MenuKind::NoDocument;
    std::vector<QAction*> m_recentActions;  // one for each place of the list
    CReportProgressDlg* m_pReportProgressDlg = nullptr;
    QPointer<CFindReplaceDlg> m_findDlg;
    FindSettings m_find;
    QPrinter m_printer;
    friend class CReportProgressDlg;
};

}  // namespace vemo
