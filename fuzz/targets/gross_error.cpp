// A plane observation file (.IN2) through the stepwise gross-error search.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

VEMO_FUZZ_TARGET(gross_error) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.IN2", input));
    RunLocateGrossErrors(vemo::SilentProgress());
}
