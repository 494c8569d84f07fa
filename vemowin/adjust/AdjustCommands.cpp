#include "vemowin/adjust/AdjustCommands.h"

#include <memory>

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/level/LevelFreeAdjust.h"
#include "vemowin/adjust/plane/Breakthrough.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneFreeAdjust.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadFree.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelFree.h"
#include "vemowin/data/ReadLevelOrder.h"
#include "vemowin/data/ReadOrder.h"

namespace {

// The file the adjustment reads. Without "Order File" it is empty, so the
// reader asks for the file. With it the user chooses the file here, and it is
// ordered; the ordered copy is read, or, when the ordering failed and the
// user agrees, the chosen file itself. Nothing when the user cancels or
// declines.
template <class Order>
std::optional<std::string> InputPath() {
    if (!vemo::AppSettings().m_bOrderFile) return std::string();
    auto order = std::make_unique<Order>();
    if (!order->SelectDataFile("")) return std::nullopt;
    if (order->OrderFile()) return order->m_strOrderPath;
    if (vemo::ShowMessage("排序失败，是否直接用未排序数据平差？", vemo::kAppTitle,
                          vemo::MsgIcon::Question, vemo::MsgButtons::YesNo) != vemo::MsgAnswer::Yes)
        return std::nullopt;
    return order->m_strPath;
}

std::string ResultPath(const char* extension) {
    return vemo::FormatText("%s%s.%s", strDataPath.c_str(), strNetName.c_str(), extension);
}

// Runs an engine handed its record, the current network's files and the
// program's options to its end. The report is put in place when the engine
// closes it, so the engine has gone when this returns.
template <class Engine, class Record>
bool RunEngineOn(vemo::Progress& progress, Record& record) {
    Engine adjust(record, CurrentNetwork(), vemo::AppSettings(), progress);
    return adjust.Adjust() != 0;
}

// Chooses and reads the levelling file into the record and adjusts it.
template <class Engine, class Record>
std::optional<std::string> AdjustLevelling(vemo::Progress& progress, Record& record,
                                           const std::string& path = std::string()) {
    if (!record.SelectDataFile(path.c_str()) || !record.ReadData()) return std::nullopt;
    if (!RunEngineOn<Engine>(progress, record)) return std::nullopt;
    return ResultPath("ou1");
}

// Reads the plane file at path (asks for it when empty), reduces the
// observations when the settings ask for it and computes the approximate
// coordinates, in a phase of progress's window. Each step that fails says
// why itself (the approximate coordinates name the points or observations
// that stopped them), so nothing is added to that.
bool PreparePlaneNetwork(vemo::Progress& progress, const std::string& path) {
    if (!readPlane.SelectDataFile(path.c_str()) || !readPlane.ReadData()) return false;
    if (vemo::AppSettings().m_bCorrectObservation &&
        CorrectObservation(progress, readPlane, CurrentNetwork()) != 1) {
        vemo::ShowMessage("概算出错!", vemo::kAppTitle, vemo::MsgIcon::Error);
        return false;
    }
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    return CalculateApproximateXY(vemo::AppSettings().m_bUseDistanceIntersect != 0, progress) != 0;
}

}  // namespace

bool PreparePlaneAnalysis(vemo::Progress& progress) {
    return PreparePlaneNetwork(progress, std::string());
}

std::optional<std::string> RunPlaneAdjustment(vemo::Progress& progress) {
    std::optional<std::string> path = InputPath<CReadOrder>();
    if (!path || !PreparePlaneNetwork(progress, *path)) return std::nullopt;
    if (!RunEngineOn<CPlaneAdjust>(progress, readPlane)) return std::nullopt;
    return ResultPath("ou2");
}

std::optional<std::string> RunVarianceComponentEstimation(vemo::Progress& progress) {
    if (!PreparePlaneAnalysis(progress)) return std::nullopt;
    {
        CVarianceComponentAdjust engine(readPlane, CurrentNetwork(), vemo::AppSettings(), progress);
        if (!engine.EstimateVarianceComponents()) return std::nullopt;
    }
    return ResultPath("ouf");
}

// The .XY0 file gives every point's approximate coordinates: no computation
// of them runs.
std::optional<std::string> RunPlaneFreeAdjustment(vemo::Progress& progress) {
    if (!readPlaneFree.SelectDataFile("") || !readPlaneFree.ReadData()) return std::nullopt;
    if (vemo::AppSettings().m_bCorrectObservation &&
        CorrectObservation(progress, readPlaneFree, CurrentNetwork()) != 1) {
        vemo::ShowMessage("概算出错!", vemo::kAppTitle, vemo::MsgIcon::Error);
        return std::nullopt;
    }
    if (!RunEngineOn<CPlaneFreeAdjust>(progress, readPlaneFree)) return std::nullopt;
    return ResultPath("ou2");
}

std::optional<std::string> RunLevelAdjustment(vemo::Progress& progress) {
    std::optional<std::string> path = InputPath<CReadLevelOrder>();
    if (!path) return std::nullopt;
    return AdjustLevelling<CLevelAdjust>(progress, readLevel, *path);
}

std::optional<std::string> RunLevelFreeAdjustment(vemo::Progress& progress) {
    return AdjustLevelling<CLevelFreeAdjust>(progress, readLevelFree);
}

// The report is quick to write from the intermediate file; it shows no
// progress of its own.
std::optional<std::string> RunBreakthroughError(vemo::Progress&) {
    return CalculateBreakthroughError(CurrentNetwork());
}
