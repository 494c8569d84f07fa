// The centring elements (.ct) beside the fixed plane network and its point
// file, through the plane command with the observation reduction on.
#include "fuzz/FuzzNetworks.h"
#include "platform/Settings.h"

VEMO_FUZZ_TARGET(read_ct) {
    vemo::AppSettings().m_bCorrectObservation = 1;
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    workspace.WriteInput("net.xyh", vemo::fuzz::kPlaneHeights);
    workspace.WriteInput("net.ct", input);
    vemo::fuzz::RunPlaneCommand(workspace);
}
