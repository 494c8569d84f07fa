#include "vemowin/shell/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "platform/Paths.h"
#include "platform/qt/GuardedCommands.h"
#include "platform/qt/ProgressWindow.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/Read.h"
#include "vemowin/shell/Artwork.h"
#include "vemowin/shell/ChildFrame.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MarqueeStatusBar.h"
#include "vemowin/shell/ReportProgressDlg.h"
#include "vemowin/shell/SplashWnd.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/shell/VemowinView.h"

namespace vemo {

using namespace cmd;

namespace {

// A sub-menu is usable only when one of its items is.
bool AnyEnabled(const QMenu* menu) {
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu() ? AnyEnabled(a->menu()) : a->isEnabled()) return true;
    }
    return false;
}

// The PDF a printout proposes: beside the document's file, or in the data
// folder for a document not yet saved.
std::string PdfPathFor(const CFileEditDoc& doc) {
    QFileInfo file(QString::fromStdString(doc.PathName()));
    if (!doc.PathName().empty())
        return (file.absolutePath() + "/" + file.completeBaseName() + ".pdf").toStdString();
    return strDataPath + doc.Title() + ".pdf";
}

}  // namespace

CMainFrame::CMainFrame(CVemowinApp& app) : m_app(app), m_mdiArea(new QMdiArea(this)) {
    setWindowTitle("VEMO-PLORIN－控制网平差软件 (2.0)");
    setCentralWidget(m_mdiArea);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    connect(&m_app, &CVemowinApp::busyChanged, this, &CMainFrame::UpdateCommandUI);
    connect(&m_app, &CVemowinApp::recentFilesChanged, this, &CMainFrame::RebuildRecentFileMenu);
}

CMainFrame::~CMainFrame() {
    // Closing the child windows on the way out must not reach the actions.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(&m_app, nullptr, this, nullptr);
    // The progress windows go with the frame; they must not reach back into it.
    for (auto* dlg : findChildren<CReportProgressDlg*>()) dlg->DetachOwner();
}

bool CMainFrame::OnCreate() {
    CreateActions();
    CreateRecentFileActions();
    ShowMenus(MenuKind::NoDocument);
    CreateToolBar();
    m_wndStatusBar = new CMarqueeStatusBar(this);
    setStatusBar(m_wndStatusBar);
    CSplashWnd::ShowSplash(this);
    m_wndStatusBar->StartMarquee();
    SetToolBarText();
    RebuildRecentFileMenu();
    return true;
}

void CMainFrame::CreateActions() {
    for (const CommandInfo& c : AllCommands()) {
        auto* action = new QAction(QString::fromUtf8(c.text), this);
        action->setData(c.id);
        action->setObjectName(QString("cmd_%1").arg(c.id));
        QList<QKeySequence> keys;
        for (const QString& k : QString(c.shortcut).split(';', Qt::SkipEmptyParts))
            keys << QKeySequence(k);
        action->setShortcuts(keys);
        // Without a prompt of its own a command shows its menu text in the
        // message pane while it is hovered.
        action->setStatusTip(c.statusTip ? QString::fromUtf8(c.statusTip)
                                         : PlainMenuText(action->text()));
        connect(action, &QAction::triggered, this, [this, id = c.id] { OnCommand(id); });
        action->setCheckable(c.check != Check::None);
        action->setChecked(c.check == Check::StartsOn);
        m_actions[c.id] = action;
    }
}

void CMainFrame::CreateRecentFileActions() {
    // One action for each place of the list, hidden while the place is empty.
    // Opening a recent file changes the list from within that file's item, so
    // the items are renamed, never replaced.
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* a = new QAction(this);
        a->setData(kFileMru1 + i);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { OnCommand(kFileMru1 + i); });
        m_recentActions.push_back(a);
    }
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CMainFrame::BuildMenu(const char* title, const std::vector<MenuEntry>& entries,
                             MenuKind kind, QWidget* parent, MenuSet& set) {
    auto* menu = new QMenu(QString::fromUtf8(title), parent);
    set.byTitle[title] = menu;
    bool pendingSeparator = false;  // put in only between shown items
    for (const MenuEntry& e : entries) {
        if (e.sub.empty() && e.id == 0) {
            pendingSeparator = !menu->isEmpty();
            continue;
        }
        const bool shown = !e.sub.empty() || ShownInMenu(*FindCommand(e.id), kind);
        if (!shown) continue;
        if (pendingSeparator) menu->addSeparator();
        pendingSeparator = false;
        if (!e.sub.empty())
            menu->addMenu(BuildMenu(e.title, e.sub, kind, menu, set));
        else
            menu->addAction(Action(e.id));
    }
    return menu;
}

void CMainFrame::ShowMenus(MenuKind kind) {
    // Each kind of active window has its own menu bar, as the three menu
    // resources had; the actions (and so the toolbar) stay the same. The
    // menus a switch takes off the bar are kept for the next switch back, never
    // deleted: the switch comes while a command runs, and that command may
    // have been chosen from one of them, whose key or mouse handler is still
    // below it on the stack.
    MenuSet& set = m_menuSets[kind];
    if (set.bar.empty()) BuildMenuSet(kind, set);
    menuBar()->clear();
    for (QMenu* menu : set.bar) menuBar()->addMenu(menu);
    m_menuKind = kind;
}

void CMainFrame::BuildMenuSet(MenuKind kind, MenuSet& set) {
    const bool document = kind != MenuKind::NoDocument;
    for (const MenuLayout& menu : MainMenus()) {
        if ((menu.editorOnly && kind != MenuKind::Editor) || (menu.documentOnly && !document))
            continue;
        set.bar.push_back(BuildMenu(menu.title, menu.entries, kind, this, set));
    }
    // The recent files stand between Print Setup and Exit.
    QMenu* file = set.byTitle.at("文件(&F)");
    QAction* separator = file->insertSeparator(Action(kAppExit));
    for (QAction* a : m_recentActions) file->insertAction(separator, a);
    // The window menu lists the open windows below its commands, as MDI
    // programs do.
    if (auto it = set.byTitle.find("窗口(&W)"); it != set.byTitle.end()) {
        QMenu* windows = it->second;
        connect(windows, &QMenu::aboutToShow, this, [this, windows] { FillWindowList(windows); });
    }
}

void CMainFrame::FillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (!a->property("windowList").toBool()) continue;
        menu->removeAction(a);
        a->deleteLater();
    }
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (subs.isEmpty()) return;
    auto mark = [menu](QAction* a) {
        a->setProperty("windowList", true);
        menu->addAction(a);
    };
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    mark(separator);
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs[i];
        auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(sub->windowTitle()), menu);
        a->setCheckable(true);
        a->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
        mark(a);
    }
}

QMenu* CMainFrame::Menu(const char* title) const {
    auto set = m_menuSets.find(m_menuKind);
    if (set == m_menuSets.end()) return nullptr;
    auto it = set->second.byTitle.find(title);
    return it == set->second.byTitle.end() ? nullptr : it->second;
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = addToolBar("工具栏");
    m_wndToolBar->setObjectName("toolbar");
    m_wndToolBar->setIconSize(QSize(kToolImageWidth, kToolImageHeight));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarItem& item : ToolbarItems()) {
        if (item.id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = Action(item.id);
        action->setIcon(QIcon(ToolbarImage(item.id)));
        // The button's caption differs from the menu text; the action is shared.
        action->setIconText(QString::fromUtf8(item.caption));
        m_wndToolBar->addAction(action);
    }
    connect(m_wndToolBar, &QToolBar::visibilityChanged, Action(kViewToolbar), &QAction::setChecked);
}

void CMainFrame::SetToolBarText() {
    // Every button gets the size of the widest and tallest captioned button.
    QSize size(0, 0);
    QList<QToolButton*> buttons = m_wndToolBar->findChildren<QToolButton*>();
    for (QToolButton* b : buttons)
        if (b->defaultAction()) size = size.expandedTo(b->sizeHint());
    for (QToolButton* b : buttons)
        if (b->defaultAction()) b->setFixedSize(size);
}

void CMainFrame::RebuildRecentFileMenu() {
    const auto& files = m_app.RecentFiles().Files();
    for (size_t i = 0; i < m_recentActions.size(); ++i) {
        QAction* a = m_recentActions[i];
        a->setVisible(i < files.size());
        if (i < files.size())
            a->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
    }
    UpdateCommandUI();
}

CChildFrame* CMainFrame::AddChild(CFileEditView* view) {
    auto* child = new CChildFrame(view);
    m_mdiArea->addSubWindow(child);
    connect(view, &CFileEditView::caretLineChanged, this, &CMainFrame::OnShowCaretLine);
    connect(view, &CFileEditView::contextMenuAt, this, &CMainFrame::ShowEditPopup);
    PlaceChild(child);
    view->setFocus();
    return child;
}

CChildFrame* CMainFrame::AddChild(CVemowinView* view) {
    auto* child = new CChildFrame(view);
    m_mdiArea->addSubWindow(child);
    child->setWindowTitle(
        QFileInfo(QString::fromStdString(view->GetDocument()->PathName())).fileName());
    PlaceChild(child);
    view->setFocus();
    return child;
}

void CMainFrame::PlaceChild(CChildFrame* child) {
    // A new window takes most of the client area, or all of it when the
    // window it follows is maximised; it opens inside the area whatever the
    // other windows' arrangement, on top and active.
    QMdiSubWindow* previous = m_mdiArea->activeSubWindow();
    if (previous && previous->isMaximized()) {
        child->showMaximized();
    } else {
        child->setGeometry(QRect(QPoint(0, 0), UsableChildSize()));
        child->show();
    }
    child->raise();
    m_mdiArea->setActiveSubWindow(child);
}

QMdiSubWindow* CMainFrame::CurrentSubWindow() const {
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    if (!sub) {
        // Without an active window (the frame itself lost focus) the top one counts.
        auto list = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
        sub = list.isEmpty() ? nullptr : list.back();
    }
    return sub;
}

CFileEditView* CMainFrame::ActiveEditView() const {
    QMdiSubWindow* sub = CurrentSubWindow();
    return sub ? qobject_cast<CFileEditView*>(sub->widget()) : nullptr;
}

CVemowinView* CMainFrame::ActiveGraphView() const {
    QMdiSubWindow* sub = CurrentSubWindow();
    return sub ? qobject_cast<CVemowinView*>(sub->widget()) : nullptr;
}

MenuKind CMainFrame::ActiveMenuKind() const {
    if (ActiveEditView()) return MenuKind::Editor;
    return ActiveGraphView() ? MenuKind::Graph : MenuKind::NoDocument;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* sub) {
    if (MenuKind kind = ActiveMenuKind(); kind != m_menuKind) ShowMenus(kind);
    UpdateCommandUI();
    if (auto* view = sub ? qobject_cast<CFileEditView*>(sub->widget()) : nullptr)
        view->ReportCaretLine();
}

void CMainFrame::UpdateCommandUI() {
    bool busy = m_app.IsBusy();
    bool editor = ActiveEditView() != nullptr;
    CVemowinView* graph = ActiveGraphView();
    // A graph window is printed and closed like an editor, but it is never
    // saved: its document is the .MAP it was read from.
    auto windowThere = [editor, graph](Needs needs) {
        switch (needs) {
            case Needs::Editor:
                return editor;
            case Needs::Document:
                return editor || graph != nullptr;
            case Needs::Graph:
                return graph != nullptr;
            case Needs::Nothing:
                break;
        }
        return true;
    };
    for (const CommandInfo& c : AllCommands()) {
        bool refused = busy && CVemowinApp::IsGuardedWhileBusy(c.id);
        Action(c.id)->setEnabled(c.run && !refused && windowThere(c.needs));
    }
    Action(kShowEllipses)->setChecked(graph && graph->Graph().m_bShowEllipses);
    Action(kShowPointNames)->setChecked(graph && graph->Graph().m_bShowNames);
    Action(kEqualScale)->setChecked(graph && graph->Graph().m_bEqualScale);
    for (QAction* a : m_recentActions) a->setEnabled(!busy);
    // The kept menus too: they come back as they are.
    for (auto& [kind, set] : m_menuSets)
        for (auto& [title, menu] : set.byTitle)
            if (qobject_cast<QMenu*>(menu->parent()))
                menu->menuAction()->setEnabled(AnyEnabled(menu));
}

void CMainFrame::OnShowCaretLine(int zeroBasedLine) {
    m_wndStatusBar->ShowCaretLine(zeroBasedLine);
}

void CMainFrame::OnCommand(int id) {
    if (m_app.IsBusy() && CVemowinApp::IsGuardedWhileBusy(id)) return;
    // Whatever a command throws (memory too short for a file or a network, a
    // converter the system cannot open) ends it here: a run's results are
    // discarded, the previous results stay byte for byte, and the program
    // goes on with every window as it was.
    const std::string name = CommandName(IsRecentFileCommand(id) ? Action(kFileOpen) : Action(id));
    RunTellingFailure(
        [&] {
            if (IsRecentFileCommand(id)) return m_app.OnOpenRecentFile(id - kFileMru1);
            if (const CommandInfo* command = FindCommand(id); command && command->run) {
                CommandContext context{m_app, *this};
                command->run(context);
            }
        },
        name, kAppTitle);
    UpdateCommandUI();
}

void CMainFrame::OnFileClose() {
    if (m_mdiArea->activeSubWindow()) m_mdiArea->activeSubWindow()->close();
}

void CMainFrame::OnPrintSetup() {
    QPageSetupDialog dlg(&m_printer, this);
    dlg.exec();
}

void CMainFrame::OnToggleToolBar() {
    m_wndToolBar->setVisible(!m_wndToolBar->isVisible());
}

void CMainFrame::OnToggleStatusBar() {
    m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible());
    Action(kViewStatusBar)->setChecked(m_wndStatusBar->isVisible());
}

void CMainFrame::OnFindNext() {
    if (!ActiveEditView()) return;
    if (m_find.text.isEmpty())
        OnFindReplace(false);
    else
        FindNext(m_find);
}

bool CMainFrame::FindNext(const FindSettings& s) {
    m_find = s;
    CFileEditView* view = ActiveEditView();
    if (view && view->FindText(s.text, s.matchCase, s.wholeWord, s.down)) return true;
    QApplication::beep();
    return false;
}

void CMainFrame::OnFindReplace(bool replace) {
    if (m_findDlg) m_findDlg->close();
    CFileEditView* view = ActiveEditView();
    FindSettings start = m_find;
    if (view && !view->SelectedText().isEmpty()) start.text = view->SelectedText();
    m_findDlg = new CFindReplaceDlg(replace, start, this);
    connect(m_findDlg, &CFindReplaceDlg::findNext, this,
            [this] { FindNext(m_findDlg->Settings()); });
    connect(m_findDlg, &CFindReplaceDlg::replaceOne, this, [this] {
        m_find = m_findDlg->Settings();
        if (CFileEditView* v = ActiveEditView())
            if (!v->ReplaceSelection(m_find.text, m_find.replaceWith, m_find.matchCase,
                                     m_find.wholeWord))
                QApplication::beep();
    });
    connect(m_findDlg, &CFindReplaceDlg::replaceAll, this, [this] {
        m_find = m_findDlg->Settings();
        if (CFileEditView* v = ActiveEditView())
            v->ReplaceAll(m_find.text, m_find.replaceWith, m_find.matchCase, m_find.wholeWord);
    });
    // Closed by Escape, its close button or 取消, the window hands the keys
    // back to the text it searched.
    connect(m_findDlg, &QDialog::finished, this, [this] {
        if (CFileEditView* v = ActiveEditView()) {
            activateWindow();
            v->setFocus(Qt::ActiveWindowFocusReason);
        }
    });
    m_findDlg->show();
}

void CMainFrame::OnPrint(bool preview) {
    std::function<void(QPrinter*)> print;
    std::string title, pdf;
    if (CFileEditView* view = ActiveEditView()) {
        print = [view](QPrinter* printer) { view->PrintTo(printer); };
        title = view->GetDocument()->Title();
        pdf = PdfPathFor(*view->GetDocument());
    } else if (CVemowinView* graph = ActiveGraphView()) {
        print = [graph](QPrinter* printer) { graph->PrintTo(printer); };
        title = TitleOf(graph->GetDocument()->PathName());
        pdf = DirectoryOf(graph->GetDocument()->PathName()) + title + ".pdf";
    } else {
        return;
    }
    m_printer.setDocName(QString::fromStdString(title));
    // Print to PDF proposes a file beside the data, not in the home folder.
    m_printer.setOutputFileName(QString::fromStdString(pdf));
    if (preview) {
        QPrintPreviewDialog dlg(&m_printer, this);
        connect(&dlg, &QPrintPreviewDialog::paintRequested, this, print);
        dlg.exec();
    } else {
        QPrintDialog dlg(&m_printer, this);
        if (dlg.exec() == QDialog::Accepted) print(&m_printer);
    }
}

QSize CMainFrame::UsableChildSize() const {
    const QSize area = m_mdiArea->viewport()->size();
    return QSize(std::min(area.width(), std::max(400, area.width() * 3 / 4)),
                 std::min(area.height(), std::max(300, area.height() * 3 / 4)));
}

void CMainFrame::OnCascade() {
    // Each window three quarters of the area, stepped down by a title bar,
    // so every title stays readable and every window usable.
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    const QSize size = UsableChildSize();
    const QSize area = m_mdiArea->viewport()->size();
    const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    int at = 0;
    for (QMdiSubWindow* sub : subs) {
        if (sub->isMinimized()) continue;
        if (sub->isMaximized()) sub->showNormal();
        if (at + size.height() > area.height() || at + size.width() > area.width()) at = 0;
        sub->setGeometry(QRect(QPoint(at, at), size));
        sub->raise();
        at += step;
    }
}

void CMainFrame::OnArrangeIcons() {
    // Minimised windows line up along the bottom of the client area.
    int x = 0;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, m_mdiArea->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void CMainFrame::ShowEditPopup(const QPoint& global) {
    QMenu popup;
    for (int id : {kEditUndo, 0, kEditCut, kEditCopy, kEditPaste, kEditClear, 0, kEditSelectAll, 0,
                   kEditFind, kEditRepeat, kEditReplace}) {
        if (id == 0)
            popup.addSeparator();
        else
            popup.addAction(Action(id));
    }
    popup.exec(global);
}

void CMainFrame::ShowReportProgress(int nPercent, const std::string& text) {
    if (nPercent == -1) {
        if (m_pReportProgressDlg) m_pReportProgressDlg->Close();
        return;
    }
    if (!m_pReportProgressDlg) {
        m_pReportProgressDlg = new CReportProgressDlg(this);
        m_pReportProgressDlg->show();
        m_pReportProgressDlg->move(geometry().center() - m_pReportProgressDlg->rect().center());
    }
    m_pReportProgressDlg->SetProgress(nPercent, text);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    if (m_app.IsBusy()) {
        m_app.RequestQuit();
        m_wndStatusBar->showMessage(QString::fromUtf8(CProgressWindow::ClosingNotice()));
        CProgressWindow::SetClosingNotice(true);
        e->ignore();
        return;
    }
    CProgressWindow::SetClosingNotice(false);
    if (!m_app.SaveAllModified()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

}  // namespace vemo
