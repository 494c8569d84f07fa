/*
 * Runs the placement search on the user's triangles and turns its ending into a yes or no, with a
 * dialog for a refused, incomplete or mirrored result.
 */
#include "vemodll/ApproxBuild.h"

#include "platform/TextFormat.h"
#include "vemodll/ApproxFiles.h"
#include "vemodll/ApproxSearch.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {

bool BuildCoordinates(const std::vector<std::array<int, 3>>& triangles) {
    const Ending end = SearchPlacement(CPlacement(triangles));
    switch (end.kind) {
        case Ending::Kind::Placed:
            // The record may hold another trial's values by now, so the kept coordinates and
            // statuses are put back.
            end.placing->Restore();
            return true;
        case Ending::Kind::Refused:
        case Ending::Kind::Unplaced:
            Platform().ShowListDialog("计算近似坐标失败", end.text, end.list);
            return false;
        case Ending::Kind::Mirror:
            ShowMessage(
                FormatText("点%s的近似坐标可能有镜像解,\n请在文件%s.XY0中给出它的近似坐标!",
                           Record().m_strNames[end.mirror].c_str(), strReaddataName.c_str()),
                kApproxCaption, MsgIcon::Warning);
            return false;
        // Strained and Exhausted fail without a message.
        default:
            return false;
    }
}

}  // namespace vemo::approx
