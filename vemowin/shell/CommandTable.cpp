#include "vemowin/shell/CommandTable.h"

#include <algorithm>

#include "vemowin/shell/CommandIds.h"

namespace vemo {

using namespace cmd;

const std::vector<CommandInfo>& AllCommands() {
    static const std::vector<CommandInfo> commands = {
        {kFileNew, "新建", "Ctrl+N"},
        {kFileOpen, "打开...", "Ctrl+O"},
        {kFileClose, "关闭", ""},
        {kFileSave, "保存", "Ctrl+S"},
        {kFileSaveAs, "另存为...", ""},
        {kFilePrint, "打印...", "Ctrl+P"},
        {kFilePrintPreview, "打印预览", ""},
        {kFilePrintSetup, "打印设置...", ""},
        {kAppExit, "退出", ""},
        {kEditUndo, "撤消", "Ctrl+Z;Alt+Backspace"},
        {kEditCut, "剪切", "Ctrl+X;Shift+Del"},
        {kEditCopy, "复制", "Ctrl+C;Ctrl+Ins"},
        {kEditPaste, "粘贴", "Ctrl+V;Shift+Ins"},
        {kEditClear, "删除", ""},
        {kEditSelectAll, "选择全部", ""},
        {kEditFind, "查找...", ""},
        {kEditRepeat, "查找下一个", ""},
        {kEditReplace, "替换...", ""},
        {kWindowNew, "新建窗口", ""},
        {kWindowCascade, "层叠", ""},
        {kWindowTile, "平铺", ""},
        {kWindowArrange, "排列图标", ""},
        {kViewToolbar, "工具栏(&T)", ""},
        {kViewStatusBar, "状态栏(&S)", ""},
        {kZoomIn, "放大", ""},
        {kZoomOut, "缩小", ""},
        {kZoomWindow, "窗口", ""},
        {kZoomPrevious, "前级", ""},
        {kShowEllipses, "误差椭圆", ""},
        {kShowPointNames, "控制点名", ""},
        {kEqualScale, "相同比例", ""},
        {kAdjustPlane, "平面网", ""},
        {kAdjustLevel, "高程网", ""},
        {kAdjustPlaneFree, "平面自由网", ""},
        {kAdjustLevelFree, "高程自由网", ""},
        {kLocateGrossErrors, "平面网", ""},
        {kTraverseBlunder, "附合导线", ""},
        {kVarianceComponent, "方差分量估计", ""},
        {kOptions, "设置与选项", ""},
        {kMakeApproximateFile, "生成概算文件", ""},
        {kPlaneResultReport, "平面网", ""},
        {kLevelResultReport, "高程网", ""},
        {kPlaneFieldBookReport, "平面高程网", ""},
        {kLevelFieldBookReport, "高程网", ""},
        {kPlaneClosure, "平面网", ""},
        {kLevelClosure, "高程网", ""},
        {kBreakthroughError, "贯通误差影响值计算", ""},
        {kReduceSlope, "斜距化平", ""},
        {kFieldBookLink, "手簿通讯", ""},
        {kConvertFieldBook, "格式转换", ""},
        {kConvertFieldBookLevel, "高差转换", ""},
        {kDnaConvert, "徕   卡DNA格式转换", ""},
        {kGtsConvert, "拓普康GTS格式转换", ""},
        {kNetworkGraph, "网图显绘", ""},
        {kOverlayAnalysis, "叠置分析", ""},
        {kGenerateRandom, "生成标准随机数", ""},
        {kSimulatePlane, "平面网", ""},
        {kSimulateLevel, "高程网", ""},
        {kSimulateGps, "GPS网", ""},
        {kPlaneOptimize, "平面网优化设计", ""},
        {kSimulatedNet, "生成平面模拟网", ""},
        {kXyzToBlh, "XYZ->BLH", ""},
        {kBlhToXyz, "BLH->XYZ", ""},
        {kBlToXy, "BL ->XY", ""},
        {kXyToBl, "XY ->BL", ""},
        {kThreeParameter, "三参数法", ""},
        {kHelmert, "赫尔默特法", ""},
        {kAffine, "仿射变换法", ""},
        {kXyzToXyz, "XYZ->XYZ", ""},
        {kGeometricTransform, "几何转换", ""},
        {kAppAbout, "关于VEMO-PLORIN(&A)", ""},
    };
    return commands;
}

const CommandInfo* FindCommand(int id) {
    const auto& all = AllCommands();
    auto it =
        std::find_if(all.begin(), all.end(), [id](const CommandInfo& c) { return c.id == id; });
    return it == all.end() ? nullptr : &*it;
}

namespace {
MenuEntry C(int id) {
    return MenuEntry{id, nullptr, {}};
}
MenuEntry Sep() {
    return MenuEntry{};
}
MenuEntry Sub(const char* title, std::vector<MenuEntry> entries) {
    return MenuEntry{0, title, std::move(entries)};
}
}  // namespace

const std::vector<MenuSpec>& MainMenus() {
    // The recent files are put in by the frame after kFilePrintSetup's separator.
    static const std::vector<MenuSpec> menus = {
        {"文件(&F)",
         {C(kFileNew), C(kFileOpen), C(kFileClose), C(kFileSave), C(kFileSaveAs), Sep(),
          C(kFilePrint), C(kFilePrintPreview), C(kFilePrintSetup), Sep(), C(kAppExit)}},
        {"编辑(&E)",
         {C(kEditUndo), Sep(), C(kEditCut), C(kEditCopy), C(kEditPaste), Sep(), C(kEditFind),
          C(kEditRepeat), C(kEditReplace)},
         true},
        {"查看(&V)",
         {C(kViewToolbar), C(kViewStatusBar), Sep(), C(kZoomIn), C(kZoomOut), C(kZoomWindow),
          C(kZoomPrevious), C(kShowEllipses), C(kShowPointNames), C(kEqualScale)}},
        {"平差(&A)",
         {C(kAdjustPlane), C(kAdjustLevel), C(kAdjustPlaneFree), C(kAdjustLevelFree),
          Sub("粗差定位定值", {C(kLocateGrossErrors), C(kTraverseBlunder)}), C(kVarianceComponent),
          Sep(), C(kOptions), C(kMakeApproximateFile)}},
        {"报表(&B)",
         {Sub("平差结果", {C(kPlaneResultReport), C(kLevelResultReport)}),
          Sub("原始观测值", {C(kPlaneFieldBookReport), C(kLevelFieldBookReport)})}},
        {"工具(&T)",
         {Sub("闭合差计算", {C(kPlaneClosure), C(kLevelClosure)}), C(kBreakthroughError),
          C(kReduceSlope), C(kFieldBookLink), C(kConvertFieldBook), C(kConvertFieldBookLevel),
          C(kDnaConvert), C(kGtsConvert), Sep(), C(kNetworkGraph), C(kOverlayAnalysis)}},
        {"设计(&D)",
         {C(kGenerateRandom),
          Sub("生成观测值文件", {C(kSimulatePlane), C(kSimulateLevel), C(kSimulateGps)}),
          C(kPlaneOptimize), C(kSimulatedNet)}},
        {"坐标转换(&C)",
         {C(kXyzToBlh), C(kBlhToXyz), C(kBlToXy), C(kXyToBl),
          Sub("XY1->XY2", {C(kThreeParameter), C(kHelmert), C(kAffine)}), C(kXyzToXyz),
          C(kGeometricTransform)}},
        {"窗口(&W)",
         {C(kWindowNew), C(kWindowCascade), C(kWindowTile), C(kWindowArrange)},
         false,
         true},
        {"帮助(&H)", {C(kAppAbout)}},
    };
    return menus;
}

bool IsDocumentCommand(int id) {
    return id == kFileClose || id == kFileSave || id == kFileSaveAs || id == kFilePrint ||
           id == kFilePrintPreview;
}

bool IsGraphCommand(int id) {
    return id >= kZoomIn && id <= kEqualScale;
}

const std::vector<ToolbarItem>& ToolbarItems() {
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
