// The plane adjustment command end to end on a whole .IN2 file.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(adjust_plane) {
    workspace.WriteInput("net.IN2", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
