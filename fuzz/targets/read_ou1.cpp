// A levelling result file (.ou1) through the levelling result document.
#include "fuzz/FuzzTarget.h"
#include "vemowin/report/ReportCommands.h"

namespace {
struct QuietReportProgress : vemo::IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};
}  // namespace

VEMO_FUZZ_TARGET(read_ou1) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.ou1", input));
    QuietReportProgress progress;
    vemo::RunLevelResultReport(progress);
}
