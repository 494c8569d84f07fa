// Geodetic BL points (.BL_I) through the Gauss-Krueger projection.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_bl_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.BL_I", input));
    vemo::RunBlToXy(vemo::SilentProgress());
}
