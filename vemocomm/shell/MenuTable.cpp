/*
 * Holds the whole menu as one constant tree, together with the functions its rows run. A row is
 * either a sub-menu, a command naming a member of LinkDialogs, or a command with a function of its
 * own. The frame walks the tree to build its menus and handlers, and the lookup by id searches the
 * same tree.
 */
#include "vemocomm/shell/MenuTable.h"

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "vemocomm/core/LevelDiffTable.h"
#include "vemocomm/core/ReportCommands.h"
#include "vemocomm/shell/AboutDlg.h"
#include "vemocomm/shell/CommandIds.h"
#include "vemocomm/shell/LevelDiffReportDlg.h"
#include "vemocomm/shell/MainFrame.h"

namespace vemo::comm {

using namespace cmd;

namespace {

// A report written from a chosen file opens in the text viewer.
template <std::optional<std::string> (*Report)()>
void ShowReport(CMainFrame&) {
    // The report is a template argument, so each one yields a plain function that fits the row's
    // run pointer. An empty result opens nothing.
    if (auto report = Report()) Platform().ShowTextFile(*report);
}

// The dialog fills the form by reference, so the form is declared first and outlives it. A
// cancelled dialog leaves here before any table is made, and its form is dropped.
void WriteHeightDifferenceTable(CMainFrame&) {
    CLevelDiffReportForm form;
    CLevelDiffReportDlg dlg(form);
    if (dlg.exec() != QDialog::Accepted) return;
    CLevelDiffTable table;
    table.CreateReport(form);
}

void ShowAbout(CMainFrame& frame) {
    CAboutDlg dlg(&frame);
    dlg.exec();
}

// Names a member rather than holding a function, because this table is shared while each frame has
// its own LinkDialogs to look the member up in.
MenuEntry Receive(int id, const char* text, std::function<void()> LinkDialogs::*dialog) {
    return {.id = id, .text = text, .dialog = dialog};
}

// The send rows share one dialog and differ only in kind: "已知点数据" puts 23 in nSendKind before the
// dialog is built. The kind must not be 0, as the frame would then leave the previous value in
// place.
MenuEntry Send(int id, const char* text, int kind) {
    return {.id = id, .text = text, .dialog = &LinkDialogs::sendData, .sendKind = kind};
}

// Leaves the dialog member null; the frame tests that first and would otherwise ignore run.
MenuEntry Command(int id, const char* text, const char* prompt, void (*run)(CMainFrame&)) {
    return {.id = id, .text = text, .prompt = prompt, .run = run};
}

}  // namespace

const std::vector<MenuEntry>& MenuBar() {
    // Built on the first call and constant from then on, so pointers to its entries stay valid
    // until the program ends.
    static const std::vector<MenuEntry> bar = {
        {.id = kSelectPort, .text = "选择串行口(&X)", .dialog = &LinkDialogs::selectPort},
        {.text = "接收数据(&R)",
         .sub =
             {
                 Receive(kReceiveControlData, "控制数据", &LinkDialogs::receiveControl),
                 Receive(kReceiveLevelData, "水准数据", &LinkDialogs::receiveLevel),
                 Receive(kReceiveDetailData, "碎部数据", &LinkDialogs::receiveDetail),
                 Receive(kReceivePierData, "桥墩数据", &LinkDialogs::receivePier),
                 Receive(kReceiveRoadData, "道路数据", &LinkDialogs::receiveRoad),
                 Receive(kReceiveStakeoutData, "放样数据", &LinkDialogs::receiveStakeout),
             }},
        {.text = "发送数据(&T)",
         .sub =
             {
                 Send(kSendKnownPoints, "已知点数据", 23),
                 Send(kSendSurveyData, "二三维测量数据", 24),
                 Send(kSendLevelData, "水准测量数据", 25),
                 Send(kSendPlaneTransformData, "二维转换数据", 26),
                 Send(kSendHeightTransformData, "一维转换数据", 27),
                 Send(kSendStakeoutPoints, "放样点坐标", 28),
                 Send(kSendTextFile, "任意文本文件", 29),
             }},
        {.text = "报表处理(&A)",
         .sub =
             {
                 {.text = "平差结果",
                  .sub =
                      {
                          Command(kReportPlaneResult, "平面网", "生成平面网平差结果报表",
                                  ShowReport<RunPlaneResultReport>),
                          Command(kReportLevelResult, "高程网", "生成高程网的平差结果报表",
                                  ShowReport<RunLevelResultReport>),
                      }},
                 {.text = "原始观测值",
                  .sub =
                      {
                          Command(kReportPlaneFieldBook, "平面高程网",
                                  "生成平面网及高程网的原始观测值报表",
                                  ShowReport<RunPlaneFieldBookReport>),
                          Command(kReportLevelFieldBook, "高  程  网", "生成高程网原始观测值报表",
                                  ShowReport<RunLevelFieldBookReport>),
                          Command(kReportStationTable, "平高网测站平差值", "生成平高网测站平差值",
                                  ShowReport<RunStationTable>),
                      }},
                 Command(kReportHeightDifference, "水准高差表", "打印往返测水准高差报表",
                         WriteHeightDifferenceTable),
             }},
        {.text = "帮助(&H)",
         .sub =
             {
                 Command(kAppAbout, "关于vemocomm(&A)...", "显示程序信息，版本号和版权", ShowAbout),
             }},
    };
    return bar;
}

namespace {
const MenuEntry* FindIn(const std::vector<MenuEntry>& entries, int id) {
    for (const MenuEntry& e : entries) {
        // Sub-menus carry id 0, so 0 must never match; otherwise a search for 0 would return
        // "接收数据". The search goes depth first: 32786 is found through "报表处理", then "平差结果".
        if (e.id == id && id != 0) return &e;
        if (const MenuEntry* found = FindIn(e.sub, id)) return found;
    }
    return nullptr;
}
}  // namespace

const MenuEntry* FindMenuCommand(int id) {
    return FindIn(MenuBar(), id);
}

}  // namespace vemo::comm
