#include "vemocomm/shell/MainFrame.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "platform/qt/GuardedCommands.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/shell/MenuTable.h"

namespace vemo::comm {

namespace {

template <class Visit>
void ForEachCommand(const std::vector<MenuEntry>& entries, const Visit& visit) {
    for (const MenuEntry& e : entries) {
        if (e.id != 0) visit(e);
        ForEachCommand(e.sub, visit);
    }
}

}  // namespace

CMainFrame::CMainFrame(LinkDialogs dialogs) : m_dialogs(std::move(dialogs)) {
    // The program's name as the user knows it from the main program's menu.
    setWindowTitle("手簿通讯");
}

bool CMainFrame::OnCreate() {
    for (const MenuEntry& top : MenuBar()) {
        if (top.id != 0)
            menuBar()->addAction(MakeAction(top));
        else
            AddEntries(menuBar()->addMenu(top.text), top.sub);
    }
    CreateStatusBar();
    CreateHandlers();
    return true;
}

QAction* CMainFrame::MakeAction(const MenuEntry& entry) {
    auto* action = new QAction(entry.text, this);
    action->setStatusTip(entry.prompt);
    action->setEnabled(false);
    const int id = entry.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

void CMainFrame::AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        if (e.id != 0)
            menu->addAction(MakeAction(e));
        else
            AddEntries(menu->addMenu(e.text), e.sub);
    }
}

void CMainFrame::CreateStatusBar() {
    for (const char* text : {"大写", "数字", "滚动"}) {
        auto* pane = new QLabel(text, this);
        statusBar()->addPermanentWidget(pane);
        m_indicators.push_back(pane);
    }
    statusBar()->show();
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::SetHandler(int id, std::function<void()> handler) {
    const bool enabled = static_cast<bool>(handler);
    if (enabled)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
    if (QAction* action = Action(id)) action->setEnabled(enabled);
}

void CMainFrame::OnCommand(int id) {
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return;
    // The handler may replace itself; run a copy. Whatever it throws ends
    // it here, told: nothing was written (every report is put in place only
    // when whole) and the program goes on.
    auto handler = it->second;
    RunTellingFailure(handler, CommandName(Action(id)), kCommTitle);
}

void CMainFrame::CreateHandlers() {
    ForEachCommand(MenuBar(), [this](const MenuEntry& e) {
        if (e.dialog) {
            const std::function<void()>& dialog = m_dialogs.*e.dialog;
            if (!dialog) return;
            // A send dialog reads the kind while it is built, so it is set first.
            SetHandler(e.id, [dialog, kind = e.sendKind] {
                if (kind != 0) nSendKind = kind;
                dialog();
            });
        } else if (e.run) {
            SetHandler(e.id, [this, run = e.run] { run(*this); });
        }
    });
}

}  // namespace vemo::comm
