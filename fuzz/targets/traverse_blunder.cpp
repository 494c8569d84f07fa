// A plane observation file (.IN2) through the blunder check of one
// connecting traverse.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

VEMO_FUZZ_TARGET(traverse_blunder) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.IN2", input));
    RunTraverseBlunder(vemo::SilentProgress());
}
