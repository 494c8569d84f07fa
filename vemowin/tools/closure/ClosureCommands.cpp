/*
 * Runs a misclosure command from the choice of data file to the finished report. The order is
 * fixed, because later steps build on earlier ones: read the record, obtain a route file, compute
 * from both. A step that fails or is cancelled ends the command with nullopt. A route file already
 * on disk is reused unless the user wants a new one.
 */
#include "vemowin/tools/closure/ClosureCommands.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/tools/closure/CloseCircle.h"
#include "vemowin/tools/closure/LevelClosure.h"
#include "vemowin/tools/closure/PlaneClosure.h"

namespace {

// True when the route file is to be formed: it is missing, or the user asks
// for a new one.
bool WantNewRouteFile(const std::string& path, const char* question, vemo::MsgButtons buttons) {
    if (!vemo::FileExists(path)) return true;
    return vemo::ShowMessage(question, vemo::kAppTitle, vemo::MsgIcon::Question, buttons) ==
           vemo::MsgAnswer::Yes;
}

}  // namespace

std::optional<std::string> RunPlaneClosure(vemo::Progress& progress) {
    if (!readPlane.SelectDataFile("") || !readPlane.ReadData()) return std::nullopt;
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    const CNetworkFiles files = CurrentNetwork();
    // The correction comes before routes are formed or misclosures computed, and runs just when
    // the option is on; any result but 1 ends the command.
    if (vemo::AppSettings().m_bCorrectObservation &&
        CorrectObservation(progress, readPlane, files) != 1) {
        vemo::ShowMessage("概算出错!", vemo::kAppTitle, vemo::MsgIcon::Error);
        return std::nullopt;
    }
    const std::string routes = files.Path(".cli");
    if (WantNewRouteFile(routes, "闭合环和导线线路文件已存在，重新形成？",
                         vemo::MsgButtons::YesNoDefaultNo)) {
        CPlaneCloseCircle finder(readPlane, progress);
        // Cancelled is treated like Failed, so the computation does not go on with a route file
        // whose search was cut short.
        if (finder.WriteRouteFile(routes) != RouteSearch::Written) return std::nullopt;
    }
    CPlaneClosure closure(readPlane, files);
    if (!closure.CalculatePlaneClosure()) return std::nullopt;
    return closure.ReportFile();
}

std::optional<std::string> RunLevelClosure(vemo::Progress& progress) {
    if (!readLevel.SelectDataFile("") || !readLevel.ReadData()) return std::nullopt;
    const CNetworkFiles files = CurrentNetwork();
    const std::string routes = files.Path(".gci");
    if (WantNewRouteFile(routes, "水准线线路文件已存在，重新形成？", vemo::MsgButtons::YesNo)) {
        CLevelCloseCircle finder(readLevel, progress);
        if (finder.WriteRouteFile(routes) != RouteSearch::Written) return std::nullopt;
    }
    CLevelClosure closure(readLevel, files);
    if (!closure.CalculateHeightClosure()) return std::nullopt;
    return closure.ReportFile();
}
