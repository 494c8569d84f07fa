// A levelling field book (.SZ0) through the height-difference conversion.
#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/convert/ConvertCommands.h"
#include "vemowin/tools/convert/ConvertParams.h"

VEMO_FUZZ_TARGET(read_sz0) {
    vemo::CConvertParams params(1);
    params.m_strRawFile = workspace.WriteInput("net.SZ0", input);
    params.m_strOutputName = workspace.Folder() + "out";
    vemo::RunConvertFieldBookLevel(vemo::SilentProgress(), params);
}
