// A levelling result file (.ou1) through the link program's text report
// (.rt1), with a cover file and a name file beside it.
#include "fuzz/FuzzTarget.h"
#include "vemocomm/core/LevelResultReport.h"

VEMO_FUZZ_TARGET(link_ou1) {
    const std::string ou1 = workspace.WriteInput("net.ou1", input);
    workspace.WriteInput("net.cv1", "Net\n二等\n单位\n2024\n人员\n仪器\n参考系\n自由网\n");
    workspace.WriteInput("net.nm1", "A 甲\nB,乙\n");
    vemo::comm::CLevelResultReport().CreateReport(ou1);
}
