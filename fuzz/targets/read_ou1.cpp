// A levelling result file (.ou1) through the levelling result document.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReportFuzz.h"
#include "vemowin/report/ReportCommands.h"

VEMO_FUZZ_TARGET(read_ou1) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.ou1", input));
    vemo::fuzz::QuietReportProgress progress;
    vemo::RunLevelResultReport(progress);
}
