#include "vemocomm/shell/MenuTable.h"

#include "vemocomm/shell/CommandIds.h"

namespace vemo::comm {

using namespace cmd;

const std::vector<MenuEntry>& MenuBar() {
    static const std::vector<MenuEntry> bar = {
        {kSelectPort, "选择串行口(&X)", "", {}},
        {0,
         "接收数据(&R)",
         "",
         {
             {kReceiveControlData, "控制数据", "", {}},
             {kReceiveLevelData, "水准数据", "", {}},
             {kReceiveDetailData, "碎部数据", "", {}},
             {kReceivePierData, "桥墩数据", "", {}},
             {kReceiveRoadData, "道路数据", "", {}},
             {kReceiveStakeoutData, "放样数据", "", {}},
         }},
        {0,
         "发送数据(&T)",
         "",
         {
             {kSendKnownPoints, "已知点数据", "", {}},
             {kSendSurveyData, "二三维测量数据", "", {}},
             {kSendLevelData, "水准测量数据", "", {}},
             {kSendPlaneTransformData, "二维转换数据", "", {}},
             {kSendHeightTransformData, "一维转换数据", "", {}},
             {kSendStakeoutPoints, "放样点坐标", "", {}},
             {kSendTextFile, "任意文本文件", "", {}},
         }},
        {0,
         "报表处理(&A)",
         "",
         {
             {0,
              "平差结果",
              "",
              {
                  {kReportPlaneResult, "平面网", "生成平面网平差结果报表", {}},
                  {kReportLevelResult, "高程网", "生成高程网的平差结果报表", {}},
              }},
             {0,
              "原始观测值",
              "",
              {
                  {kReportPlaneFieldBook, "平面高程网", "生成平面网及高程网的原始观测值报表", {}},
                  {kReportLevelFieldBook, "高  程  网", "生成高程网原始观测值报表", {}},
                  {kReportStationTable, "平高网测站平差值", "生成平高网测站平差值", {}},
              }},
             {kReportHeightDifference, "水准高差表", "打印往返测水准高差报表", {}},
         }},
        {0,
         "帮助(&H)",
         "",
         {
             {kAppAbout, "关于vemocomm(&A)...", "显示程序信息，版本号和版权", {}},
         }},
    };
    return bar;
}

namespace {
const MenuEntry* FindIn(const std::vector<MenuEntry>& entries, int id) {
    for (const MenuEntry& e : entries) {
        if (e.id == id && id != 0) return &e;
        if (const MenuEntry* found = FindIn(e.sub, id)) return found;
    }
    return nullptr;
}
}  // namespace

const MenuEntry* FindMenuCommand(int id) {
    return FindIn(MenuBar(), id);
}

int SendKindOf(int id) {
    switch (id) {
        case kSendKnownPoints:
            return 23;
        case kSendSurveyData:
            return 24;
        case kSendLevelData:
            return 25;
        case kSendPlaneTransformData:
            return 26;
        case kSendHeightTransformData:
            return 27;
        case kSendStakeoutPoints:
            return 28;
        case kSendTextFile:
            return 29;
        default:
            return 0;
    }
}

}  // namespace vemo::comm
