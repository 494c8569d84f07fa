// Geocentric XYZ points (.XYZ_I) through XYZ->BLH.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_xyz_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.XYZ_I", input));
    vemo::RunXyzToBlh(vemo::SilentProgress());
}
