// The free network's approximate coordinates and datum weights (.XY0)
// beside a fixed free plane network, through the free plane command.
#include "fuzz/FuzzNetworks.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"

namespace {

// A ring D1 to D5 around D6 with no coordinate lines. Angles are written degrees.minutes-seconds:
// triangle D1 D2 D6 gives 47°35'42.8" + 75°01'39.9" + 57°22'39.1", under 2" from 180°, so an
// edited direction must still fit its triangles.
const char* const kFreeNetwork =
    "1.0 2 2\n"
    "D1\n"
    "D2 L 0.000080\n"
    "D6 L 47.354360\n"
    "D5 L 87.214701\n"
    "D2 S 454.0488\n"
    "D2\n"
    "D3 L 359.595940\n"
    "D6 L 51.385716\n"
    "D1 L 126.403704\n"
    "D3 S 571.3980\n"
    "D3\n"
    "D4 L 0.000120\n"
    "D6 L 62.334903\n"
    "D2 L 106.274938\n"
    "D4 S 487.5611\n"
    "D4\n"
    "D5 L 359.595870\n"
    "D6 L 46.171201\n"
    "D3 L 101.151912\n"
    "D5 S 525.9149\n"
    "D5\n"
    "D1 L 359.595890\n"
    "D6 L 56.231430\n"
    "D4 L 118.143055\n"
    "D1 S 621.7521\n"
    "D6\n"
    "D1 L 359.595840\n"
    "D2 L 57.223753\n"
    "D3 L 141.494131\n"
    "D4 L 204.174278\n"
    "D5 L 276.091552\n"
    "D1 S 520.7955\n"
    "D3 S 450.2164\n"
    "D4 S 487.9843\n";

}  // namespace

VEMO_FUZZ_TARGET(read_free_xy0) {
    workspace.WriteInput("net.IN2", kFreeNetwork);
    workspace.WriteInput("net.XY0", input);
    // The dialog gets the observation file's path, not the fuzzed one's; both must already be
    // written, under the same base name.
    workspace.AnswerFileDialog(workspace.Folder() + "net.IN2");
    RunPlaneFreeAdjustment(vemo::SilentProgress());
}
