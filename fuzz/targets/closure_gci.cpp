// A levelling closure route file (.gci) beside a fixed network, through the
// misclosure computation (the route file is kept, not formed again).
#include "fuzz/FuzzTarget.h"
#include "vemowin/tools/closure/ClosureCommands.h"

namespace {
// Known A and B; a line A → P1 → P2 → B and a loop A → P1 → P2 → A.
const char* const kNetwork =
    "A 100.000\n"
    "B 110.000\n"
    "A P1 2.0040 1.0\n"
    "P1 P2 3.0000 1.0\n"
    "P2 B 4.9990 2.0\n"
    "P2 A -5.0000 1.0\n";
}  // namespace

VEMO_FUZZ_TARGET(closure_gci) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.IN1", kNetwork));
    workspace.WriteInput("net.gci", input);
    workspace.AnswerQuestion(vemo::MsgAnswer::No);
    RunLevelClosure(vemo::SilentProgress());
}
