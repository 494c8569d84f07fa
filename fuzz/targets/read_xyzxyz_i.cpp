// Common and converted 3-D points (.XYZXYZ_I) through the seven-parameter transformation.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_xyzxyz_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.XYZXYZ_I", input));
    vemo::RunXyzToXyz(vemo::SilentProgress());
}
