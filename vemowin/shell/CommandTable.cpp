/*
 * Keeps one table of the shell's commands and derives the contents of the menu bar from it, so a
 * command's text, menu place, conditions and action are stated in a single entry. AllCommands
 * builds the table on its first call; FindCommand looks up an id in it, and MainMenus groups its
 * entries under the titles of kTopMenus, in table order. ShownInMenu decides from an entry's needs
 * whether a kind of window shows it. The toolbar has its own list of ids and labels. The actions
 * written out here reach the program through the app and frame of the CommandContext.
 */
#include "vemowin/shell/CommandTable.h"

#include <QMdiArea>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/ApproximateFileCommand.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"
#include "vemowin/report/ReportCommands.h"
#include "vemowin/shell/CommandIds.h"
#include "vemowin/shell/FileEditDoc.h"
#include "vemowin/shell/FileEditView.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RunAndShow.h"
#include "vemowin/shell/ShellCommands.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/shell/VemowinView.h"
#include "vemowin/tools/closure/ClosureCommands.h"
#include "vemowin/tools/convert/ConvertCommands.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace vemo {

using namespace cmd;

namespace {

// Marks commands that must not start while another is at work. The adjustment engines let window
// events through while they run, so a menu choice can arrive in the middle of a calculation.
// Entries that leave .busy out, such as New, Save and the zoom commands, take the default of
// CommandInfo.
constexpr auto Refused = WhileBusy::Refused;

// The menus of the bar in order, with the window kinds that show them.
struct TopMenu {
    // Serves both as the text on the bar and as the key by which EntriesOf picks the commands, so
    // it must match the part of CommandInfo::menu before the slash.
    const char* title;
    // Set for 编辑 only. Like documentOnly, it is just copied into the MenuLayout; the entries
    // themselves are built the same way whatever the flag says.
    bool editorOnly = false;
    bool documentOnly = false;
};
// The order here is the order of the menus. A command whose .menu begins with a title that is
// absent here, or spelt differently down to the mnemonic in brackets, lands in no menu, and
// nothing reports it.
const TopMenu kTopMenus[] = {
    {"文件(&F)"}, {"编辑(&E)", true}, {"查看(&V)"},
    {"平差(&A)"}, {"报表(&B)"},       {"工具(&T)"},
    {"设计(&D)"}, {"坐标转换(&C)"},   {"窗口(&W)", false, true},
    {"帮助(&H)"},
};

}  // namespace

// The order of the entries is the order within each menu, so moving an entry moves its menu item.
// Designated initializers must follow the member order of CommandInfo, and members left out take
// their defaults. A .menu such as "报表(&B)/平差结果" places the command in a sub-menu. Several commands
// share a text (平面网 occurs in five places), so only the id tells them apart.
const std::vector<CommandInfo>& AllCommands() {
    // Built once, on the first call, and kept until the program ends. FindCommand hands out
    // pointers into this vector, so it must stay unchanged after it is built.
    static const std::vector<CommandInfo> commands = {
        // 文件
        {.id = kFileNew,
         .text = "新建",
         .shortcut = "Ctrl+N",
         .menu = "文件(&F)",
         .run = [](CommandContext& c) { c.app.OnFileNew(); }},
        {.id = kFileOpen,
         .text = "打开...",
         .shortcut = "Ctrl+O",
         .menu = "文件(&F)",
         .busy = Refused,
         .run = [](CommandContext& c) { c.app.OnFileOpen(); }},
        {.id = kFileClose,
         .text = "关闭",
         .menu = "文件(&F)",
         .needs = Needs::Document,
         .run = [](CommandContext& c) { c.frame.OnFileClose(); }},
        {.id = kFileSave,
         .text = "保存",
         .shortcut = "Ctrl+S",
         .menu = "文件(&F)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 // The null test is needed although the entry asks for an editor: ShownInMenu also
                 // passes Needs::Editor commands for a graph window. The other actions on a view
                 // follow the same pattern and do nothing when there is no such view.
                 if (auto* view = c.frame.ActiveEditView()) view->GetDocument()->DoSave(false);
             }},
        {.id = kFileSaveAs,
         .text = "另存为...",
         .menu = "文件(&F)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 // The argument is all that separates this command from Save, which passes false.
                 if (auto* view = c.frame.ActiveEditView()) view->GetDocument()->DoSave(true);
             }},
        {.id = kFilePrint,
         .text = "打印...",
         .shortcut = "Ctrl+P",
         .menu = "文件(&F)",
         .separatorBefore = true,
         .needs = Needs::Document,
         .run = [](CommandContext& c) { c.frame.OnPrint(false); }},
        {.id = kFilePrintPreview,
         .text = "打印预览",
         .menu = "文件(&F)",
         .needs = Needs::Document,
         .run = [](CommandContext& c) { c.frame.OnPrint(true); }},
        {.id = kFilePrintSetup,
         .text = "打印设置...",
         .menu = "文件(&F)",
         .run = [](CommandContext& c) { c.frame.OnPrintSetup(); }},
        // The recent files stand between Print Setup and Exit.
        {.id = kAppExit,
         .text = "退出",
         .menu = "文件(&F)",
         .separatorBefore = true,
         .busy = Refused,
         .run = [](CommandContext& c) { c.frame.close(); }},
        // 编辑
        {.id = kEditUndo,
         .text = "撤消",
         .shortcut = "Ctrl+Z;Alt+Backspace",
         .menu = "编辑(&E)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveEditView()) view->Undo();
             }},
        {.id = kEditCut,
         .text = "剪切",
         .shortcut = "Ctrl+X;Shift+Del",
         .menu = "编辑(&E)",
         .separatorBefore = true,
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveEditView()) view->Cut();
             }},
        {.id = kEditCopy,
         .text = "复制",
         .shortcut = "Ctrl+C;Ctrl+Ins",
         .menu = "编辑(&E)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveEditView()) view->Copy();
             }},
        {.id = kEditPaste,
         .text = "粘贴",
         .shortcut = "Ctrl+V;Shift+Ins",
         .menu = "编辑(&E)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveEditView()) view->Paste();
             }},
        // Delete and Select All are on the editor's pop-up menu only.
        {.id = kEditClear,
         .text = "删除",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 // With no .menu the entry is passed over by EntriesOf, yet FindCommand still
                 // finds it by id, so other menus can use it.
                 if (auto* view = c.frame.ActiveEditView()) view->DeleteSelection();
             }},
        {.id = kEditSelectAll,
         .text = "选择全部",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveEditView()) view->SelectAll();
             }},
        {.id = kEditFind,
         .text = "查找...",
         .menu = "编辑(&E)",
         .separatorBefore = true,
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 // The view is only tested, not used: the search belongs to the frame, and the
                 // argument selects find (false) or replace (true).
                 if (c.frame.ActiveEditView()) c.frame.OnFindReplace(false);
             }},
        {.id = kEditRepeat,
         .text = "查找下一个",
         .menu = "编辑(&E)",
         .needs = Needs::Editor,
         .run = [](CommandContext& c) { c.frame.OnFindNext(); }},
        {.id = kEditReplace,
         .text = "替换...",
         .menu = "编辑(&E)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 if (c.frame.ActiveEditView()) c.frame.OnFindReplace(true);
             }},
        // 查看
        {.id = kViewToolbar,
         .text = "工具栏(&T)",
         .menu = "查看(&V)",
         .check = Check::StartsOn,
         .run = [](CommandContext& c) { c.frame.OnToggleToolBar(); }},
        {.id = kViewStatusBar,
         .text = "状态栏(&S)",
         .menu = "查看(&V)",
         .check = Check::StartsOn,
         .run = [](CommandContext& c) { c.frame.OnToggleStatusBar(); }},
        {.id = kZoomIn,
         .text = "放大",
         .menu = "查看(&V)",
         .separatorBefore = true,
         .needs = Needs::Graph,
         .run =
             [](CommandContext& c) {
                 // The view is fetched anew on each run and must not be kept between commands,
                 // because a child window is deleted with its view when the user closes it.
                 if (auto* view = c.frame.ActiveGraphView()) view->OnZoomIn();
             }},
        {.id = kZoomOut,
         .text = "缩小",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveGraphView()) view->OnZoomOut();
             }},
        {.id = kZoomWindow,
         .text = "窗口",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveGraphView()) view->OnZoomWindow();
             }},
        {.id = kZoomPrevious,
         .text = "前级",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveGraphView()) view->OnZoomPrevious();
             }},
        {.id = kShowEllipses,
         .text = "误差椭圆",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .check = Check::StartsOff,
         .run =
             [](CommandContext& c) {
                 // The call passes no on or off value, so the view has to work out the new state
                 // itself; the entry's .check gives only the starting state.
                 if (auto* view = c.frame.ActiveGraphView()) view->OnShowEllipses();
             }},
        {.id = kShowPointNames,
         .text = "控制点名",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .check = Check::StartsOff,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveGraphView()) view->OnShowNames();
             }},
        {.id = kEqualScale,
         .text = "相同比例",
         .menu = "查看(&V)",
         .needs = Needs::Graph,
         .check = Check::StartsOff,
         .run =
             [](CommandContext& c) {
                 if (auto* view = c.frame.ActiveGraphView()) view->OnEqualScale();
             }},
        // 平差
        {.id = kAdjustPlane,
         .text = "平面网",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunPlaneAdjustment>},
        {.id = kAdjustLevel,
         .text = "高程网",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunLevelAdjustment>},
        {.id = kAdjustPlaneFree,
         .text = "平面自由网",
         .statusTip = "用于平面秩亏自由网平差",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunPlaneFreeAdjustment>},
        {.id = kAdjustLevelFree,
         .text = "高程自由网",
         .statusTip = "用于高程秩亏自由网平差",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunLevelFreeAdjustment>},
        {.id = kLocateGrossErrors,
         .text = "平面网",
         .menu = "平差(&A)/粗差定位定值",
         .busy = Refused,
         .run = RunAndShowCommand<RunLocateGrossErrors>},
        {.id = kTraverseBlunder,
         .text = "附合导线",
         .menu = "平差(&A)/粗差定位定值",
         .busy = Refused,
         .run = RunAndShowCommand<RunTraverseBlunder>},
        {.id = kVarianceComponent,
         .text = "方差分量估计",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunVarianceComponentEstimation>},
        {.id = kOptions,
         .text = "设置与选项",
         .menu = "平差(&A)",
         .separatorBefore = true,
         .busy = Refused,
         .run = RunOptionsCommand},
        {.id = kMakeApproximateFile,
         .text = "生成概算文件",
         .menu = "平差(&A)",
         .busy = Refused,
         .run = RunAndShowCommand<RunMakeApproximateFile>},
        // 报表
        {.id = kPlaneResultReport,
         .text = "平面网",
         .menu = "报表(&B)/平差结果",
         .busy = Refused,
         .run = RunReportCommand<RunPlaneResultReport>},
        {.id = kLevelResultReport,
         .text = "高程网",
         .menu = "报表(&B)/平差结果",
         .busy = Refused,
         .run = RunReportCommand<RunLevelResultReport>},
        {.id = kPlaneFieldBookReport,
         .text = "平面高程网",
         .menu = "报表(&B)/原始观测值",
         .busy = Refused,
         .run = RunReportCommand<RunPlaneFieldBookReport>},
        {.id = kLevelFieldBookReport,
         .text = "高程网",
         .menu = "报表(&B)/原始观测值",
         .busy = Refused,
         .run = RunReportCommand<RunLevelFieldBookReport>},
        // 工具
        {.id = kPlaneClosure,
         .text = "平面网",
         .menu = "工具(&T)/闭合差计算",
         .busy = Refused,
         .run = RunAndShowCommand<RunPlaneClosure>},
        {.id = kLevelClosure,
         .text = "高程网",
         .menu = "工具(&T)/闭合差计算",
         .busy = Refused,
         .run = RunAndShowCommand<RunLevelClosure>},
        {.id = kBreakthroughError,
         .text = "贯通误差影响值计算",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunAndShowCommand<RunBreakthroughError>},
        {.id = kReduceSlope,
         .text = "斜距化平",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunAndShowCommand<RunReduceSlope>},
        {.id = kFieldBookLink,
         .text = "手簿通讯",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunFieldBookLinkCommand},
        {.id = kConvertFieldBook,
         .text = "格式转换",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunConvertFieldBookCommand},
        {.id = kConvertFieldBookLevel,
         .text = "高差转换",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunConvertFieldBookLevelCommand},
        {.id = kDnaConvert,
         .text = "徕   卡DNA格式转换",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunDnaConvertCommand},
        {.id = kGtsConvert,
         .text = "拓普康GTS格式转换",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunGtsConvertCommand},
        {.id = kNetworkGraph,
         .text = "网图显绘",
         .menu = "工具(&T)",
         .separatorBefore = true,
         .busy = Refused,
         .run = [](CommandContext& c) { c.app.OnNetworkGraph(); }},
        {.id = kOverlayAnalysis,
         .text = "叠置分析",
         .menu = "工具(&T)",
         .busy = Refused,
         .run = RunOverlayAnalysisCommand},
        // 设计
        {.id = kGenerateRandom,
         .text = "生成标准随机数",
         .menu = "设计(&D)",
         .busy = Refused,
         .run = RunGenerateRandomNumbersCommand},
        {.id = kSimulatePlane,
         .text = "平面网",
         .menu = "设计(&D)/生成观测值文件",
         .busy = Refused,
         .run = RunAndShowCommand<RunSimulatePlaneObservations>},
        {.id = kSimulateLevel,
         .text = "高程网",
         .menu = "设计(&D)/生成观测值文件",
         .busy = Refused,
         .run = RunAndShowCommand<RunSimulateLevelObservations>},
        {.id = kSimulateGps,
         .text = "GPS网",
         .menu = "设计(&D)/生成观测值文件",
         .busy = Refused,
         .run = RunAndShowCommand<RunSimulateGpsObservations>},
        {.id = kPlaneOptimize,
         .text = "平面网优化设计",
         .menu = "设计(&D)",
         .busy = Refused,
         .run = RunPlaneOptimizeDesignCommand},
        {.id = kSimulatedNet,
         .text = "生成平面模拟网",
         .menu = "设计(&D)",
         .busy = Refused,
         .run = RunGenerateSimulatedNetCommand},
        // 坐标转换 (赫尔默特法 and 仿射变换法 have no prompt of their own)
        {.id = kXyzToBlh,
         .text = "XYZ->BLH",
         .statusTip = "from XYZ to BLH",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunAndShowCommand<RunXyzToBlh>},
        {.id = kBlhToXyz,
         .text = "BLH->XYZ",
         .statusTip = "Transfer BLH to XYZ for the same elipsoid",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunAndShowCommand<RunBlhToXyz>},
        {.id = kBlToXy,
         .text = "BL ->XY",
         .statusTip = "Transfer BL to XY",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunAndShowCommand<RunBlToXy>},
        {.id = kXyToBl,
         .text = "XY ->BL",
         .statusTip = "Transfer XY to BL",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunAndShowCommand<RunXyToBl>},
        {.id = kThreeParameter,
         .text = "三参数法",
         .statusTip = "对两个坐标系统下的平面直角坐标(X,Y)按两个平移和一个旋转参数进行变换",
         .menu = "坐标转换(&C)/XY1->XY2",
         .busy = Refused,
         .run = RunAndShowCommand<RunThreeParameterTransform>},
        {.id = kHelmert,
         .text = "赫尔默特法",
         .menu = "坐标转换(&C)/XY1->XY2",
         .busy = Refused,
         .run = RunAndShowCommand<RunHelmertTransform>},
        {.id = kAffine,
         .text = "仿射变换法",
         .menu = "坐标转换(&C)/XY1->XY2",
         .busy = Refused,
         .run = RunAndShowCommand<RunAffineTransform>},
        {.id = kXyzToXyz,
         .text = "XYZ->XYZ",
         .statusTip = "Transfer from XYZ System1 to XYZ System2",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunAndShowCommand<RunXyzToXyz>},
        {.id = kGeometricTransform,
         .text = "几何转换",
         .statusTip = "通过公共点对两个不同坐标系进行三维几何变换",
         .menu = "坐标转换(&C)",
         .busy = Refused,
         .run = RunGeometricTransformCommand},
        // 窗口
        {.id = kWindowNew,
         .text = "新建窗口",
         .menu = "窗口(&W)",
         .needs = Needs::Editor,
         .run =
             [](CommandContext& c) {
                 // Passes the document and not the view, since one document can have several
                 // views. CChildFrame::closeEvent counts them and asks about unsaved edits only at
                 // the last one.
                 if (auto* view = c.frame.ActiveEditView()) c.app.OnWindowNew(view->GetDocument());
             }},
        {.id = kWindowCascade,
         .text = "层叠",
         .menu = "窗口(&W)",
         .run = [](CommandContext& c) { c.frame.OnCascade(); }},
        {.id = kWindowTile,
         .text = "平铺",
         .menu = "窗口(&W)",
         .run = [](CommandContext& c) { c.frame.MdiArea()->tileSubWindows(); }},
        {.id = kWindowArrange,
         .text = "排列图标",
         .menu = "窗口(&W)",
         .run = [](CommandContext& c) { c.frame.OnArrangeIcons(); }},
        // 帮助
        {.id = kAppAbout,
         .text = "关于VEMO-PLORIN(&A)",
         .menu = "帮助(&H)",
         .run = [](CommandContext& c) { c.app.OnAppAbout(); }},
    };
    return commands;
}

// Returns null for an id without an entry, which includes the recent files (57616 to 57619) and
// the 0 of the toolbar list, so callers must test the result.
const CommandInfo* FindCommand(int id) {
    const auto& all = AllCommands();
    // A linear search that stops at the first match; ids have to be unique for each entry to be
    // reachable.
    auto it =
        std::find_if(all.begin(), all.end(), [id](const CommandInfo& c) { return c.id == id; });
    // Turns the iterator into a pointer to the entry itself. It stays valid because the table is
    // static and does not change.
    return it == all.end() ? nullptr : &*it;
}

namespace {

// The entries a command adds to its menu: a separator first when it asks for one.
void AddCommand(std::vector<MenuEntry>& entries, const CommandInfo& command) {
    // The separator goes into the same list as the command, so for the first command of a sub-menu
    // it would stand inside the sub-menu, not above it.
    if (command.separatorBefore) entries.push_back(MenuEntry{});
    // A command entry has a null title; its text stays in the command table under this id.
    entries.push_back(MenuEntry{command.id, nullptr, {}});
}

// A sub-menu stands where its first command is.
std::vector<MenuEntry>& SubMenu(std::vector<MenuEntry>& entries, const char* title) {
    // The test for an empty sub must come first: separators and plain commands have no sub-entries
    // and no title, and strcmp must not be given a null pointer.
    for (MenuEntry& e : entries)
        if (!e.sub.empty() && std::strcmp(e.title, title) == 0) return e.sub;
    // The new sub-menu starts empty and would not be recognised by the loop above until AddCommand
    // has put its first command in, which the caller does at once.
    entries.push_back(MenuEntry{0, title, {}});
    // The reference points into the last element of entries, so it is good only until entries
    // grows again. The caller uses it up within one statement.
    return entries.back().sub;
}

// Collects the entries of one top menu in a single pass over the table. For "平差(&A)" that gives
// nine: four adjustments, the sub-menu 粗差定位定值 holding two commands, 方差分量估计, a separator, 设置与选项 and
// 生成概算文件.
std::vector<MenuEntry> EntriesOf(std::string_view title) {
    std::vector<MenuEntry> entries;
    for (const CommandInfo& c : AllCommands()) {
        // Has to come before the next two lines, since neither string_view nor strchr accepts a
        // null pointer.
        if (!c.menu) continue;
        std::string_view place(c.menu);
        // Only the first slash divides the place, so there is one level of sub-menus; a second
        // slash would become part of the sub-menu's title.
        const char* slash = std::strchr(c.menu, '/');
        // Compares the whole part before the slash, or the whole place when there is none.
        // "工具(&T)/闭合差计算" is cut to "工具(&T)" and so belongs to that menu.
        if (place.substr(0, slash ? slash - c.menu : place.size()) != title) continue;
        // slash + 1 points to the sub-menu's title inside the .menu literal. The entry keeps this
        // pointer without copying the characters, which works because string literals last as long
        // as the program.
        AddCommand(slash ? SubMenu(entries, slash + 1) : entries, c);
    }
    return entries;
}

}  // namespace

// The layouts hold the commands for every kind of window; leaving out those that do not suit the
// current one is a separate step, for which ShownInMenu gives the answer.
const std::vector<MenuLayout>& MainMenus() {
    // The lambda runs once, on the first call, and lets the finished vector be const. It calls
    // AllCommands through EntriesOf, so the command table is complete before any menu is made.
    static const std::vector<MenuLayout> menus = [] {
        std::vector<MenuLayout> built;
        for (const TopMenu& top : kTopMenus)
            built.push_back({top.title, EntriesOf(top.title), top.editorOnly, top.documentOnly});
        return built;
    }();
    return menus;
}

// Judges a command by its needs alone and does not look at the editorOnly and documentOnly flags
// of the menu it stands in.
bool ShownInMenu(const CommandInfo& command, MenuKind kind) {
    switch (command.needs) {
        case Needs::Editor:
        case Needs::Document:
            // Editor and document commands are treated alike, so 保存 also appears in the menu of a
            // graph window, and both sorts vanish when no document is open.
            return kind != MenuKind::NoDocument;
        case Needs::Graph:
            // Stricter than the case above: 放大 and the other graph commands are absent from an
            // editor's menu as well.
            return kind == MenuKind::Graph;
        case Needs::Nothing:
            break;
    }
    // Reached by commands that need nothing, such as 新建 and 退出, which appear whatever window is
    // active.
    return true;
}

// The labels are separate from the menu texts and may differ, as 存盘 does from 保存, so a changed
// text in the command table does not reach the toolbar. A new id also needs a picture in
// Artwork.cpp, where ToolbarImage falls back to a dot for ids it does not know.
const std::vector<ToolbarItem>& ToolbarItems() {
    // The order is that of the buttons. Items with id 0 stand for no command and divide the list
    // into groups, so 0 must not become a command id.
    static const std::vector<ToolbarItem> items = {
        {kFileNew, "新建"},      {kFileOpen, "打开"},
        {kFileSave, "存盘"},     {0, ""},
        {kEditCut, "剪切"},      {kEditCopy, "复制"},
        {kEditPaste, "粘贴"},    {0, ""},
        {kFilePrint, "打印"},    {0, ""},
        {kAdjustPlane, "平面"},  {kAdjustLevel, "高程"},
        {kNetworkGraph, "网图"}, {0, ""},
        {kZoomIn, "放大"},       {kZoomOut, "缩小"},
        {kZoomWindow, "窗口"},   {kZoomPrevious, "还原"},
        {kShowEllipses, "椭圆"}, {kShowPointNames, "点名"},
        {kEqualScale, "等比"},   {kAppAbout, "关于"},
    };
    return items;
}

}  // namespace vemo
