// The main program's profile (Vemowin.ini) read as at start-up, then used by
// the coordinate conversions both ways and by a plane adjustment; the link
// program's line speed read from the same text.
#include "fuzz/FuzzNetworks.h"
#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Settings.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_ini) {
    const vemo::CIniProfile profile(workspace.WriteInput("Vemowin.ini", input));
    std::string dataPath;
    vemo::AppSettings().LoadOptions(profile, workspace.Folder(), dataPath);
    vemo::COptionReader(profile).Whole(vemo::profile::kSerialPortSection, "Baud Rate");

    workspace.AnswerFileDialog(workspace.WriteInput(
        "net.BL_I", "GPS01 30.304444200 110.491644240\nGPS05 31.000000000 112.300000000\n"));
    vemo::RunBlToXy(vemo::SilentProgress());
    workspace.AnswerFileDialog(
        workspace.WriteInput("net.XY_I", "P1 3354000.000 50000.000\nP2 3400000.000 -20000.000\n"));
    vemo::RunXyToBl(vemo::SilentProgress());
    workspace.WriteInput("net.IN2", vemo::fuzz::kPlaneNetwork);
    vemo::fuzz::RunPlaneCommand(workspace);
}
