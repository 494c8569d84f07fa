// The link program's main window: the menu bar with its status-bar prompts
// and the status bar; no toolbar and no document. Every command is a handler,
// built from its menu row, that opens a modal dialog or writes a report; a
// command without a handler stays disabled.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

#include "vemocomm/shell/LinkDialogs.h"

class QLabel;
class QMenu;

namespace vemo::comm {

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(LinkDialogs dialogs = DefaultLinkDialogs());

    // Builds the menus and the status bar.
    bool OnCreate();

    QAction* Action(int id) const;
    // Runs a command's handler; a command without one does nothing.
    void OnCommand(int id);
    // Installs (or, with an empty function, removes) a command's handler and
    // enables its menu item accordingly.
    void SetHandler(int id, std::function<void()> handler);
    // The status bar's indicator panes: "大写", "数字", "滚动".
    std::vector<QLabel*> IndicatorPanes() const { return m_indicators; }

private:
    void CreateHandlers();
    void AddEntries(QMenu* menu, const std::vector<struct MenuEntry>& entries);
    QAction* MakeAction(const struct MenuEntry& entry);
    void CreateStatusBar();

    LinkDialogs m_dialogs;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<QLabel*> m_indicators;
};

}  // namespace vemo::comm
