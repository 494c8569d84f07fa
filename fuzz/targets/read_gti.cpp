// The tunnel guide (.gti) read after the fixed plane network is adjusted, and
// the break-through report made from the intermediate file it gives.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_gti) {
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.gti", input);
    if (vemo::fuzz::RunPlaneCommand(workspace)) vemo::fuzz::RunBreakthroughCommand(workspace);
}
