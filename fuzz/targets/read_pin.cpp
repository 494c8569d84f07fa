// The stake list (.PIN) of the stake handover sheet, after the fixed plane
// network is adjusted.
#include "fuzz/FuzzNetworks.h"

VEMO_FUZZ_TARGET(read_pin) {
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.PIN", input);
    vemo::fuzz::RunPlaneCommandWithStakeSheet(workspace);
}
