// The reduction's point file (.xyh) beside the fixed plane network, through
// the plane command with the observation reduction on.
#include "fuzz/FuzzNetworks.h"
#include "platform/Settings.h"

VEMO_FUZZ_TARGET(read_xyh) {
    vemo::AppSettings().m_bCorrectObservation = 1;
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.xyh", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
