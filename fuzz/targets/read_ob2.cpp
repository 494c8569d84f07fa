// A plane observation plan (.ob2) with a blunder list through the simulation.
#include "fuzz/DesignFuzz.h"
#include "vemowin/tools/design/SimulateObservation.h"

VEMO_FUZZ_TARGET(read_ob2) {
    vemo::fuzz::CRandomWorkspace random(workspace);
    workspace.WriteInput("net.ob2", input);
    workspace.WriteInput("netge.inp", "K1,P1,L,3\nP1,K2,S,5\n");
    vemo::CSimulateObservation simulation;
    simulation.SimulatePlaneObservations(workspace.Folder() + "net");
}
