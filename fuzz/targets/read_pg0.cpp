// A plane field book (.PG0) through the field-book conversion.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertCommands.h"
#include "vemowin/tools/convert/ConvertParams.h"

VEMO_FUZZ_TARGET(read_pg0) {
    vemo::CConvertParams params(0);
    params.m_strRawFile = workspace.WriteInput("net.PG0", input);
    params.m_strOutputName = workspace.Folder() + "out";
    vemo::RunConvertFieldBook(vemo::SilentProgress(), params);
}
