// A plane result file (.ou2) through the plane result document.
#include "fuzz/FuzzTarget.h"
#include "vemowin/report/ReportCommands.h"

namespace {
struct QuietReportProgress : vemo::IReportProgress {
    void ShowProgress(int, const std::string&) override {}
};
}  // namespace

VEMO_FUZZ_TARGET(read_ou2) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.ou2", input));
    QuietReportProgress progress;
    vemo::RunPlaneResultReport(progress);
}
