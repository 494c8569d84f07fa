// A total-station file through the GTS conversion.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertCommands.h"
#include "vemowin/tools/convert/RawFileChoice.h"

// The conversion gets its file through the choice's list, with the folder set to match, so this
// run sets up no dialog answer.
VEMO_FUZZ_TARGET(read_gts) {
    vemo::CRawFileChoice choice("*.dat");
    choice.m_strFolder = workspace.Folder();
    choice.m_listChosen = {workspace.WriteInput("net.dat", input)};
    vemo::RunGtsConvert(vemo::SilentProgress(), choice, "out");
}
