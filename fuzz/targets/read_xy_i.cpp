// Gauss-Krueger xy points (.XY_I) through the inverse projection.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_xy_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.XY_I", input));
    vemo::RunXyToBl(vemo::SilentProgress());
}
