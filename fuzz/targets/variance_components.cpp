// A plane observation file (.IN2) through the variance-component estimation.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"

VEMO_FUZZ_TARGET(variance_components) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.IN2", input));
    RunVarianceComponentEstimation(vemo::SilentProgress());
}
