// A slope-distance field file (.SV) through the slope reduction.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertCommands.h"

VEMO_FUZZ_TARGET(read_sv) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.SV", input));
    vemo::RunReduceSlope(vemo::SilentProgress());
}
