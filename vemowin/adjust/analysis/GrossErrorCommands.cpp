/*
 * Takes each of the two blunder searches from file choice to outcome, leaving at the first step
 * that fails, so the search proper starts only on an observation record that was prepared. Both
 * work on the one global readPlane record.
 */
#include "vemowin/adjust/analysis/GrossErrorCommands.h"

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/analysis/TraverseBlunder.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"

namespace {

// Reduces the observations when the settings ask for it; false (after saying
// so) when the reduction failed.
bool ReduceWhenAsked(vemo::Progress& progress) {
    // With the setting off, the || ends here and the observations stay as read; otherwise only a
    // result of 1 counts as success.
    if (!vemo::AppSettings().m_bCorrectObservation ||
        CorrectObservation(progress, readPlane, CurrentNetwork()) == 1)
        return true;
    vemo::ShowMessage("概算出错!", vemo::kAppTitle, vemo::MsgIcon::Error);
    return false;
}

}  // namespace

bool RunTraverseBlunder(vemo::Progress& progress) {
    if (!readPlane.SelectDataFile("") || !readPlane.ReadData()) return false;
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    if (!ReduceWhenAsked(progress)) return false;
    LocateTraverseBlunder(readPlane);
    // True even when the check itself gave up, for example on a station with fewer than two
    // directions: LocateTraverseBlunder returns nothing and tells the user itself.
    return true;
}

std::optional<std::string> RunLocateGrossErrors(vemo::Progress& progress) {
    if (!PreparePlaneAnalysis(progress)) return std::nullopt;
    const CNetworkFiles files = CurrentNetwork();
    CGrossErrorAdjust engine(readPlane, files, vemo::AppSettings(), progress);
    if (!engine.LocateGrossErrors()) return std::nullopt;
    return files.Path(".ouc");
}
