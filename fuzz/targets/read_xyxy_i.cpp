// Common and converted plane points (.XYXY_I) through the Helmert transformation.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_xyxy_i) {
    workspace.AnswerFileDialog(workspace.WriteInput("net.XYXY_I", input));
    vemo::RunHelmertTransform(vemo::SilentProgress());
}
