// A plane result file (.ou2) through the plane result document.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReportFuzz.h"
#include "vemowin/report/ReportCommands.h"

VEMO_FUZZ_TARGET(read_ou2) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.ou2", input));
    vemo::fuzz::QuietReportProgress progress;
    vemo::RunPlaneResultReport(progress);
}
