#include "vemocomm/shell/MainFrame.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <new>

#include "platform/Platform.h"

#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelDiffTable.h"
#include "vemocomm/core/ReportCommands.h"
#include "vemocomm/shell/CommandIds.h"
#include "vemocomm/shell/LevelDiffReportDlg.h"
#include "vemocomm/shell/MenuTable.h"

namespace vemo::comm {

using namespace cmd;

CMainFrame::CMainFrame(LinkDialogs dialogs) : m_dialogs(std::move(dialogs)) {
    setWindowTitle(kCommTitle);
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
    // The handler may replace itself; run a copy.
    auto handler = it->second;
    try {
        handler();
    } catch (const std::bad_alloc&) {
        // Nothing was written: every report is put in place only when whole.
        ShowMessage("内存不足,请关闭一些应用程序后再试!", kCommTitle, MsgIcon::Warning);
    }
}

void CMainFrame::CreateHandlers() {
    auto wire = [this](int id, const std::function<void()>& dialog, void (CMainFrame::*handler)()) {
        if (dialog) SetHandler(id, [this, handler] { (this->*handler)(); });
    };
    wire(kSelectPort, m_dialogs.selectPort, &CMainFrame::OnSelectPort);
    wire(kReceiveControlData, m_dialogs.receiveControl, &CMainFrame::OnReceiveControlData);
    wire(kReceiveLevelData, m_dialogs.receiveLevel, &CMainFrame::OnReceiveLevelData);
    wire(kReceiveDetailData, m_dialogs.receiveDetail, &CMainFrame::OnReceiveDetailData);
    wire(kReceivePierData, m_dialogs.receivePier, &CMainFrame::OnReceivePierData);
    wire(kReceiveRoadData, m_dialogs.receiveRoad, &CMainFrame::OnReceiveRoadData);
    wire(kReceiveStakeoutData, m_dialogs.receiveStakeout, &CMainFrame::OnReceiveStakeoutData);
    if (m_dialogs.sendData) {
        for (int id : {kSendKnownPoints, kSendSurveyData, kSendLevelData, kSendPlaneTransformData,
                       kSendHeightTransformData, kSendStakeoutPoints, kSendTextFile})
            SetHandler(id, [this, id] { OnSend(id); });
    }
    SetHandler(kReportHeightDifference, [this] { OnReportHeightDifference(); });
    SetHandler(kReportLevelResult, [this] { OnReportLevelResult(); });
    SetHandler(kReportPlaneResult, [this] { OnReportPlaneResult(); });
    SetHandler(kReportPlaneFieldBook, [this] { OnReportPlaneFieldBook(); });
    SetHandler(kReportLevelFieldBook, [this] { OnReportLevelFieldBook(); });
    SetHandler(kReportStationTable, [this] { OnReportStationTable(); });
}

void CMainFrame::OnSelectPort() {
    m_dialogs.selectPort();
}
void CMainFrame::OnReceiveControlData() {
    m_dialogs.receiveControl();
}
void CMainFrame::OnReceiveLevelData() {
    m_dialogs.receiveLevel();
}
void CMainFrame::OnReceiveDetailData() {
    m_dialogs.receiveDetail();
}
void CMainFrame::OnReceivePierData() {
    m_dialogs.receivePier();
}
void CMainFrame::OnReceiveRoadData() {
    m_dialogs.receiveRoad();
}
void CMainFrame::OnReceiveStakeoutData() {
    m_dialogs.receiveStakeout();
}

void CMainFrame::OnSend(int id) {
    // The dialog reads the kind while it is built, so it is set first.
    nSendKind = SendKindOf(id);
    m_dialogs.sendData();
}

void CMainFrame::OnReportHeightDifference() {
    CLevelDiffReportForm form;
    CLevelDiffReportDlg dlg(form);
    if (dlg.exec() != QDialog::Accepted) return;
    CLevelDiffTable table;
    table.CreateReport(form);
}

void CMainFrame::OnReportPlaneResult() {
    if (auto report = RunPlaneResultReport()) Platform().ShowTextFile(*report);
}

void CMainFrame::OnReportLevelResult() {
    if (auto report = RunLevelResultReport()) Platform().ShowTextFile(*report);
}

void CMainFrame::OnReportPlaneFieldBook() {
    if (auto report = RunPlaneFieldBookReport()) Platform().ShowTextFile(*report);
}

void CMainFrame::OnReportLevelFieldBook() {
    if (auto report = RunLevelFieldBookReport()) Platform().ShowTextFile(*report);
}

void CMainFrame::OnReportStationTable() {
    if (auto report = RunStationTable()) Platform().ShowTextFile(*report);
}

}  // namespace vemo::comm
