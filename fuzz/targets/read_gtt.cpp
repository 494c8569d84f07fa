// The break-through report on a whole intermediate file (.gtt).
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_gtt) {
    workspace.WriteInput("net.gtt", input);
    vemo::fuzz::RunBreakthroughCommand(workspace);
}
