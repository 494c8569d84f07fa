// The file under an ordered copy's name, judged by its structure as the
// ordering reads it (a piece at a time, from the file) and as one whole text:
// both must say the same, whatever the file holds, and a file that is not
// an ordered one is asked about (answered No) before it would be replaced.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "vemowin/data/OrderedFileCheck.h"

VEMO_FUZZ_TARGET(check_ordered_file) {
    const std::string path = workspace.WriteInput("net", input);
    const bool plane = IsOrderedPlaneText(input), level = IsOrderedLevelText(input);
    workspace.AnswerQuestion(vemo::MsgAnswer::No);
    workspace.AnswerQuestion(vemo::MsgAnswer::No);
    if (MayWriteOrderedFile(path, OrderedFileKind::kPlane) != plane ||
        MayWriteOrderedFile(path, OrderedFileKind::kLevel) != level) {
        std::fprintf(stderr, "the file read a piece at a time is judged unlike its whole text\n");
        std::abort();
    }
}
