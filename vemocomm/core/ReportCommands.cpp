/*
 * Puts an open dialog in front of the report writers. A command asks for its input file, stops
 * with nullopt when none is chosen, and otherwise hands the path to a report object made for that
 * one call. The dialogs share strCurrentDir, so the folder picked for one report is where the next
 * command starts.
 */
#include "vemocomm/core/ReportCommands.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "vemocomm/core/CommGlobals.h"
#include "vemocomm/core/LevelFieldBookReport.h"
#include "vemocomm/core/LevelResultReport.h"
#include "vemocomm/core/PlaneFieldBookReport.h"
#include "vemocomm/core/PlaneResultReport.h"

namespace vemo::comm {
namespace {

// The chosen file, whose folder becomes the current one; nullopt on cancel.
std::optional<std::string> ChooseReportInput(const std::string& title, const FileFilter& type) {
    auto chosen = Platform().OpenFileDialog(title, {type, {"所有文件(*.*)", "*.*"}}, strCurrentDir);
    // An empty path counts as a cancel too; strCurrentDir then keeps its old folder.
    if (!chosen || chosen->empty()) return std::nullopt;
    // Set before the report is attempted, so the folder moves even when the report is then not
    // written.
    strCurrentDir = DirectoryOf(*chosen);
    return chosen;
}

std::optional<std::string> ChoosePlaneFieldBook() {
    return ChooseReportInput("输入平面高程网原始观测值文件 VEMOWIN98",
                             {"平面高程网原始观测值文件(*.PG0)", "*.PG0"});
}

}  // namespace

std::optional<std::string> RunPlaneResultReport() {
    auto input = ChooseReportInput("输入平面网平差结果文件 VEMOWIN98",
                                   {"平面网平差结果文件(*.OU2)", "*.OU2"});
    if (!input) return std::nullopt;
    CPlaneResultReport report;
    // A nullopt from the report passes through unchanged, so the caller cannot tell it from a
    // cancelled dialog.
    return report.CreateReport(*input);
}

std::optional<std::string> RunLevelResultReport() {
    auto input = ChooseReportInput("输入高程网平差结果文件 VEMOWIN98",
                                   {"高程网平差结果文件(*.OU1)", "*.OU1"});
    if (!input) return std::nullopt;
    CLevelResultReport report;
    return report.CreateReport(*input);
}

std::optional<std::string> RunPlaneFieldBookReport() {
    auto input = ChoosePlaneFieldBook();
    if (!input) return std::nullopt;
    CPlaneFieldBookReport report;
    return report.CreateReport(*input);
}

std::optional<std::string> RunStationTable() {
    auto input = ChoosePlaneFieldBook();
    if (!input) return std::nullopt;
    // Takes the same kind of input and the same class as RunPlaneFieldBookReport; only the method
    // called differs.
    CPlaneFieldBookReport report;
    return report.CreateStationTable(*input);
}

std::optional<std::string> RunLevelFieldBookReport() {
    auto input = ChooseReportInput("输入高程网原始观测值文件 VEMOWIN98",
                                   {"高程网原始观测值文件(*.SZ0)", "*.SZ0"});
    if (!input) return std::nullopt;
    CLevelFieldBookReport report;
    return report.CreateReport(*input);
}

}  // namespace vemo::comm
