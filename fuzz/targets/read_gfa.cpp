// A GPS-network scheme (.GFA) through the simulation.
#include "fuzz/DesignFuzz.h"
#include "vemowin/tools/design/DesignCommands.h"

VEMO_FUZZ_TARGET(read_gfa) {
    vemo::fuzz::CRandomWorkspace random(workspace);
    workspace.AnswerFileDialog(workspace.WriteInput("net.GFA", input));
    vemo::RunSimulateGpsObservations(vemo::SilentProgress());
}
