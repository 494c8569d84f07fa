// A levelling field book (.SZ0), its code tables (.sdm) and its cover file
// (.sfm), separated by form feeds, through the Word record book.
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReportFuzz.h"

VEMO_FUZZ_TARGET(book_sz0) {
    const auto files = vemo::fuzz::SplitInput(input, 3);
    workspace.AnswerFileDialog(workspace.WriteInput("net.SZ0", files[0]));
    workspace.WriteInput("net.sdm", files[1]);
    workspace.WriteInput("net.sfm", files[2]);
    vemo::fuzz::QuietReportProgress progress;
    vemo::RunLevelFieldBookReport(progress);
}
