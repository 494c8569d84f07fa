// A digital-level file through the DNA conversion.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertCommands.h"
#include "vemowin/tools/convert/RawFileChoice.h"

// The input goes in as the single chosen file of a choice filled in beforehand, so this run sets
// up no file dialog answer.
VEMO_FUZZ_TARGET(read_dna) {
    vemo::CRawFileChoice choice("*.mdt");
    choice.m_strFolder = workspace.Folder();
    choice.m_listChosen = {workspace.WriteInput("net.mdt", input)};
    vemo::RunDnaConvert(vemo::SilentProgress(), choice, "out", false);
}
