// The information request (.IFI) answered after the fixed plane network is
// adjusted.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_ifi) {
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.IFI", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
