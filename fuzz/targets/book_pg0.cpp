// A plane field book (.PG0) and its cover file (.pfm), separated by a form
// feed, through the Word record book.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReportFuzz.h"

VEMO_FUZZ_TARGET(book_pg0) {
    const auto files = vemo::fuzz::SplitInput(input, 2);
    workspace.AnswerFileDialog(workspace.WriteInput("net.PG0", files[0]));
    workspace.WriteInput("net.pfm", files[1]);
    vemo::fuzz::QuietReportProgress progress;
    vemo::RunPlaneFieldBookReport(progress);
}
