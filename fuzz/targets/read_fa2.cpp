// A plane design scheme (.FA2) through its plan (.ob2) and the simulation.
#include "fuzz/DesignFuzz.h"
#include "vemowin/tools/design/DesignCommands.h"

VEMO_FUZZ_TARGET(read_fa2) {
    vemo::fuzz::CRandomWorkspace random(workspace);
    workspace.AnswerFileDialog(workspace.WriteInput("net.FA2", input));
    vemo::RunSimulatePlaneObservations(vemo::SilentProgress());
}
