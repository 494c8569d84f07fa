// The report commands of the 报表 menu. The report hands its document to the
// desktop itself; the command adds the busy state and the progress window.
#include "vemowin/report/ReportCommands.h"

#include "vemowin/shell/ReportProgressDlg.h"
#include "vemowin/shell/ShellCommands.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

void RunReport(CommandContext& context, ReportFn report) {
    CBusyScope busy(context.app);
    CWindowReportProgress progress(context.frame);
    report(progress);
}

}  // namespace vemo
