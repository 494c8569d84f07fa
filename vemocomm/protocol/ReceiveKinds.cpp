/*
 * Supplies the constant tables that steer the receive dialogs, and the path rule their file names
 * are built on. Each table is built on first use and lives until the program ends, so a session
 * can hold a reference to it. A kind's place in its list is also the index the session knows it
 * by, so reordering a list changes both the request order and the indexes.
 */
#include "vemocomm/protocol/ReceiveKinds.h"

namespace vemo::comm {

namespace {

using L = RecordLayout;

// A kind whose files are the base path with ".EXT" and "EXT.BAK".
ReceiveKind Kind(const char* label, uint8_t command, const std::string& ext, L layout,
                 const char* lineEnd = "\n", bool headerRule = false) {
    // For the base path /d/job, "SDX" gives the data file /d/job.SDX but the backup /d/jobSDX.BAK,
    // with no dot before the extension.
    return {label, command, "." + ext, ext + ".BAK", layout, lineEnd, headerRule, "*." + ext};
}

}  // namespace

const ReceiveDialogSetup& ControlDataSetup() {
    // The values after the list are positional: text end, pause before receiver, one file name,
    // line count per kind, levelling. A member added in the middle of the struct would shift them.
    static const ReceiveDialogSetup setup{
        "接收控制数据",
        {Kind("已知点坐标", 0x01, "SDX", L::KnownPoint),
         Kind("原始观测值", 0x02, "PG0", L::Observation, "\n", true),
         Kind("二维中间平差结果", 0x03, "IN2", L::Text), Kind("二维平差结果", 0x04, "OU2", L::Text),
         Kind("一维中间平差结果", 0x05, "IN1", L::Text),
         Kind("一维平差结果", 0x06, "OU1", L::Text)},
        TextEnd::ChecksumFollows,
        false,
        true,
        true,
        false};
    return setup;
}

const ReceiveDialogSetup& LevelDataSetup() {
    // The last kind is written out because its suffixes join the base name without a dot: /d/job
    // gives /d/jobone.SZ0.
    static const ReceiveDialogSetup setup{
        "接收水准数据",
        {Kind("原始观测值", 0x07, "SZ0", L::Observation, "\r\n", true),
         Kind("水准中间平差结果", 0x08, "IN1", L::Text),
         Kind("水准平差结果", 0x09, "OU1", L::Text),
         {"水准原始观测文件", 0x34, "one.SZ0", "one.bak", L::Observation, "\r\n", false, ""}},
        TextEnd::ChecksumFollows,
        false,
        true,
        true,
        true};
    return setup;
}

const ReceiveDialogSetup& DetailDataSetup() {
    static const ReceiveDialogSetup setup{"接收碎部数据",
                                          {Kind("碎部点坐标", 0x0A, "XYZ", L::DetailPoint, "\r\n"),
                                           Kind("碎部交会测量数据", 0x0B, "HVS", L::Intersection),
                                           Kind("碎部点代码", 0x0C, "COD", L::PointCode)}};
    return setup;
}

const ReceiveDialogSetup& StakeoutDataSetup() {
    static const ReceiveDialogSetup setup{"接收工程放样数据",
                                          {Kind("放样点坐标", 0x0D, "SDX", L::StakeoutPoint),
                                           Kind("放样点报表", 0x32, "TAB", L::Text)},
                                          TextEnd::ChecksumFollows,
                                          true};
    return setup;
}

const ReceiveDialogSetup& PierDataSetup() {
    static const ReceiveDialogSetup setup = [] {
        ReceiveDialogSetup s{
            "接收桥墩放样数据",
            {Kind("墩台已知数据", 0x0E, "DXY", L::Pier),
             Kind("墩台工作线主桩点", 0x0F, "PNT", L::Text),
             Kind("墩台放样数据", 0x10, "SET", L::Text), Kind("墩台报表", 0x14, "TAB", L::Text)},
            TextEnd::EtxStops};
        // Index 3 is the TAB kind, so it must follow if the list is reordered. Only the browse
        // pattern changes; the file is still written as .TAB.
        s.kinds[3].browsePattern = "*.tab";
        return s;
    }();
    return setup;
}

const ReceiveDialogSetup& RoadDataSetup() {
    static const ReceiveDialogSetup setup{
        "接收道路测量数据",
        {Kind("道路曲线元素", 0x11, "PM0", L::Text), Kind("道路主桩点坐标", 0x12, "XY0", L::Text),
         Kind("道路切线定义", 0x13, "LIN", L::Text),
         Kind("道路横断面测量数据", 0x16, "SEC", L::Text),
         Kind("线路曲线报表", 0x33, "TAB", L::Text)}};
    return setup;
}

std::string ReceiveBasePath(const std::string& path) {
    size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    // For /data.v2/job.1.SDX the name starts at 9, so the dot in the folder is passed by and the
    // result is /data.v2/job. A name that begins with a dot leaves just the folder part.
    size_t dot = path.find('.', nameStart);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace vemo::comm
