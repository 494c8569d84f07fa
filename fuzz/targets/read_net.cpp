// The user's triangle file (.net) beside the fixed plane network, through
// the plane command.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_net) {
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.net", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
