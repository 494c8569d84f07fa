// The approximate heights of a free levelling network (.h0) beside a fixed
// loop, through the free levelling command.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_h0) {
    workspace.WriteInput("net.IN1", vemo::fuzz::kLevelLoop);
    workspace.WriteInput("net.h0", input);
    vemo::fuzz::RunLevelFreeCommand(workspace);
}
