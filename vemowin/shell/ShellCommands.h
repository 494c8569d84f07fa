// The functions of the command rows (CommandTable.cpp) that ask something in
// a dialog of the shell first, or show their result in a window of their
// own. A command that needs nothing but its progress window has no function
// here: its row runs the command below the shell through RunAndShowCommand.
#pragma once

#include <optional>
#include <string>

#include "vemowin/shell/CommandTable.h"

namespace vemo {

class IReportProgress;

// 平差 > 设置与选项 (OptionsSheet.cpp).
void RunOptionsCommand(CommandContext& context);

// The 报表 menu: the report hands its document to the desktop itself; the
// command adds the busy state and the report progress window
// (ReportCommands.cpp).
using ReportFn = std::optional<std::string> (*)(IReportProgress& progress);
void RunReport(CommandContext& context, ReportFn report);
template <ReportFn Report>
void RunReportCommand(CommandContext& context) {
    RunReport(context, Report);
}

// 工具: the field-book link program, and the raw-file conversions that ask
// their parameters or run inside their own dialogs (FrameCommands.cpp,
// ConvertMenuCommands.cpp).
void RunFieldBookLinkCommand(CommandContext& context);
void RunConvertFieldBookCommand(CommandContext& context);
void RunConvertFieldBookLevelCommand(CommandContext& context);
void RunDnaConvertCommand(CommandContext& context);
void RunGtsConvertCommand(CommandContext& context);

// The 设计 menu and 叠置分析 (DesignHandlers.cpp).
void RunGenerateRandomNumbersCommand(CommandContext& context);
void RunGenerateSimulatedNetCommand(CommandContext& context);
void RunOverlayAnalysisCommand(CommandContext& context);
void RunPlaneOptimizeDesignCommand(CommandContext& context);

// 坐标转换 > 几何转换, a dialog of its own (CoordinateCommands.cpp).
void RunGeometricTransformCommand(CommandContext& context);

}  // namespace vemo
