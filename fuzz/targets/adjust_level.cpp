// The levelling adjustment command end to end on a whole .IN1 file.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(adjust_level) {
    workspace.WriteInput("net.IN1", input);
    vemo::fuzz::RunLevelCommand(workspace);
}
