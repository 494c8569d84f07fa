// A levelling plan (.ob1) through the simulation.
#include "fuzz/DesignFuzz.h"
#include "vemowin/tools/design/DesignCommands.h"

VEMO_FUZZ_TARGET(read_ob1) {
    vemo::fuzz::CRandomWorkspace random(workspace);
    workspace.AnswerFileDialog(workspace.WriteInput("net.ob1", input));
    vemo::RunSimulateLevelObservations(vemo::SilentProgress());
}
