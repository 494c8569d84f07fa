// The user's approximate coordinates (.XY0) beside the fixed plane network,
// through the plane command.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_xy0) {
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.XY0", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
