/*
 * Runs the adjustment commands without a user and holds the fixed texts that stand beside a fuzzed
 * file. The dialog-driven runners first queue a path in the workspace, then call the command, and
 * reduce the optional it returns to whether it holds a value. The stake-sheet run goes through the
 * steps itself on the shared readPlane. Input files must be written before a runner is called.
 */
#include "fuzz/FuzzNetworks.h"

#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace vemo::fuzz {

const char* const kPlaneNetwork =
    "2.0 2 2 1\n"
    "A 3000.0 2000.0\n"
    "B 3100.0 3200.0\n"
    "A\n"
    "B L 0\n"
    "P1 L 292.172246\n"
    "隧洞2 L 336.412606\n"
    "P1 S 996.2450\n"
    "B\n"
    "隧洞2 L 0\n"
    "P1 L 290.095170\n"
    "A L 242.021836\n"
    "隧洞2 S 761.5756\n"
    "P1\n"
    "A L 0\n"
    "B L 295.501718\n"
    "隧洞2 L 259.355681\n"
    "隧洞2 S 1209.3413\n"
    "隧洞2 A 97.073226\n";

const char* const kPlaneHeights =
    "A 3000.0 2000.0 100.0 1.5\n"
    "B 3100.0 3200.0 120.0 1.5\n"
    "P1 3950.0 2300.0 110.0\n"
    "隧洞2 3800.0 3500.0 105.0\n";

// The height differences sum to 1.002 + 2.001 - 3.001 = 0.002, so the loop leaves a small
// misclosure to adjust.
const char* const kLevelLoop =
    "A B 1.002 1.0\n"
    "B C 2.001 1.5\n"
    "C A -3.001 2.0\n";

const char* const kLevelApproxHeights =
    "A 10.0\n"
    "B 11.0\n"
    "C 13.0 0\n";

bool RunPlaneCommand(CWorkspace& workspace) {
    workspace.AnswerFileDialog(workspace.Folder() + "net.IN2");
    return RunPlaneAdjustment(SilentProgress()).has_value();
}

bool RunPlaneCommandWithStakeSheet(CWorkspace& workspace) {
    const std::string path = workspace.Folder() + "net.IN2";
    // ReadData runs only once the file was selected; the later steps all work on readPlane, so
    // their order matters.
    if (!readPlane.SelectDataFile(path.c_str()) || !readPlane.ReadData()) return false;
    if (AppSettings().m_bCorrectObservation &&
        CorrectObservation(SilentProgress(), readPlane, CurrentNetwork()) != 1)
        return false;
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    if (CalculateApproximateXY(AppSettings().m_bUseDistanceIntersect != 0) == 0) return false;
    CPlaneAdjust adjust(readPlane, CurrentNetwork(), AppSettings(), SilentProgress(), 1);
    return adjust.Adjust() != 0;
}

bool RunLevelCommand(CWorkspace& workspace) {
    workspace.AnswerFileDialog(workspace.Folder() + "net.IN1");
    return RunLevelAdjustment(SilentProgress()).has_value();
}

bool RunLevelFreeCommand(CWorkspace& workspace) {
    workspace.AnswerFileDialog(workspace.Folder() + "net.IN1");
    return RunLevelFreeAdjustment(SilentProgress()).has_value();
}

// Queues no dialog answer, so the workspace stays unnamed.
bool RunBreakthroughCommand(CWorkspace&) {
    return RunBreakthroughError(SilentProgress()).has_value();
}

}  // namespace vemo::fuzz
