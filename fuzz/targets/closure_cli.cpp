// A plane closure route file (.cli) beside a fixed network, through the
// misclosure computation (the route file is kept, not formed again).
#include "fuzz/FuzzTarget.h"
#include "vemowin/tools/closure/ClosureCommands.h"

namespace {
// Two known points and a closed traverse K1 → P2 → P1 → P3 → K1.
const char* const kNetwork =
    "1.0 2 2 1\n"
    "K1 1000.000 1000.000\n"
    "K9 1000.000 900.000\n"
    "K1\nP2 L 0.00000\nP3 L 90.00100\nK9 L 270.00000\nP2 S 100.0000\nP3 S 100.0000\n"
    "P3\nK1 L 0.00000\nP1 L 90.00000\nP1 S 100.0000\n"
    "P1\nP3 L 0.00000\nP2 L 90.00000\nP2 S 100.0000\n"
    "P2\nP1 L 0.00000\nK1 L 90.00000\n";
}  // namespace

VEMO_FUZZ_TARGET(closure_cli) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.IN2", kNetwork));
    workspace.WriteInput("net.cli", input);
    workspace.AnswerQuestion(vemo::MsgAnswer::No);
    RunPlaneClosure(vemo::SilentProgress());
}
