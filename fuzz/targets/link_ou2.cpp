// A plane result file (.ou2) through the link program's text report (.rt2),
// with a cover file and a name file beside it.
#include "fuzz/FuzzTarget.h"
#include "vemocomm/core/PlaneResultReport.h"

VEMO_FUZZ_TARGET(link_ou2) {
    const std::string ou2 = workspace.WriteInput("net.ou2", input);
    workspace.WriteInput("net.cv2", "Net\n二等\n单位\n2024\n人员\n仪器\n参考系\n117\n0\n三角网\n");
    workspace.WriteInput("net.nm2", "A 甲\nB 乙,注\nP1 点一\n");
    vemo::comm::CPlaneResultReport().CreateReport(ou2);
}
