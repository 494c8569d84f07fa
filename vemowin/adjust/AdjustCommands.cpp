#include "vemowin/adjust/AdjustCommands.h"

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/Breakthrough.h"
#include "vemowin/adjust/LevelAdjust.h"
#include "vemowin/adjust/LevelFreeAdjust.h"
#include "vemowin/adjust/PlaneAdjust.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelFree.h"

namespace {

// Ordering the observation file before the adjustment is not part of this
// program yet; with the option on the user is told so and the file is
// adjusted as it stands.
void TellOrderingUnavailable() {
    if (!vemo::AppSettings().m_bOrderFile) return;
    vemo::ShowMessage("本版本尚不能对观测值文件排序，将直接用未排序数据平差。", vemo::kAppTitle,
                      vemo::MsgIcon::Information);
}

std::string ResultPath(const char* extension) {
    return vemo::FormatText("%s%s.%s", strDataPath.c_str(), strNetName.c_str(), extension);
}

// Runs an engine to its end. The report is put in place when the engine
// closes it, so the engine has gone when this returns.
template <class Engine, class... Args>
bool RunEngine(vemo::Progress& progress, Args... args) {
    Engine adjust(progress, args...);
    return adjust.Adjust() != 0;
}

// Chooses and reads the levelling file into the record and adjusts it.
template <class Engine>
std::optional<std::string> AdjustLevelling(vemo::Progress& progress, CReadLevel& record) {
    if (!record.SelectDataFile("") || !record.ReadData()) return std::nullopt;
    if (!RunEngine<Engine>(progress)) return std::nullopt;
    return ResultPath("ou1");
}

}  // namespace

std::optional<std::string> RunPlaneAdjustment(vemo::Progress& progress) {
    TellOrderingUnavailable();
    if (!readPlane.SelectDataFile("") || !readPlane.ReadData()) return std::nullopt;
    if (vemo::AppSettings().m_bCorrectObservation && CorrectObservation(progress) != 1) {
        vemo::ShowMessage("概算出错!", vemo::kAppTitle, vemo::MsgIcon::Error);
        return std::nullopt;
    }
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    if (CalculateApproximateXY(vemo::AppSettings().m_bUseDistanceIntersect != 0) == 0)
        return std::nullopt;
    if (!RunEngine<CPlaneAdjust>(progress, 0)) return std::nullopt;
    return ResultPath("ou2");
}

std::optional<std::string> RunLevelAdjustment(vemo::Progress& progress) {
    TellOrderingUnavailable();
    return AdjustLevelling<CLevelAdjust>(progress, readLevel);
}

std::optional<std::string> RunLevelFreeAdjustment(vemo::Progress& progress) {
    return AdjustLevelling<CLevelFreeAdjust>(progress, readLevelFree);
}

// The report is quick to write from the intermediate file; it shows no
// progress of its own.
std::optional<std::string> RunBreakthroughError(vemo::Progress&) {
    return CalculateBreakthroughError();
}
