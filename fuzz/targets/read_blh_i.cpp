// Geodetic BLH points (.BLH_I) through BLH->XYZ.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_blh_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.BLH_I", input));
    vemo::RunBlhToXyz(vemo::SilentProgress());
}
