// The adjustment commands of the 平差 menu: choose the observation file, read
// it, compute, and show the report in the editor. The whole command runs in
// the busy state, since the engines let window events through while they
// work.
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/Breakthrough.h"
#include "vemowin/adjust/LevelAdjust.h"
#include "vemowin/adjust/LevelFreeAdjust.h"
#include "vemowin/adjust/PlaneAdjust.h"
#include "vemowin/data/CorrectObservation.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"
#include "vemowin/data/ReadLevelFree.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {
namespace {

// Ordering the observation file before the adjustment is not part of this
// program yet; with the option on the user is told so and the file is
// adjusted as it stands.
void TellOrderingUnavailable() {
    if (!AppSettings().m_bOrderFile) return;
    ShowMessage("本版本尚不能对观测值文件排序，将直接用未排序数据平差。", kAppTitle,
                MsgIcon::Information);
}

std::string ResultPath(const char* extension) {
    return FormatText("%s%s.%s", strDataPath.c_str(), strNetName.c_str(), extension);
}

// Chooses and reads the levelling file into the record and runs the engine on
// it; true when the report was written. The engine has gone (and so put its
// report in place) when this returns.
template <class Engine>
bool AdjustLevelling(CReadLevel& record) {
    if (!record.SelectDataFile("") || !record.ReadData()) return false;
    auto progress = MakeWindowProgress();
    Engine adjust(*progress);
    return adjust.Adjust() != 0;
}

}  // namespace

void CVemowinApp::OnAdjustPlane() {
    CBusyScope busy(*this);
    TellOrderingUnavailable();
    if (!readPlane.SelectDataFile("")) return;
    if (!readPlane.ReadData()) return;
    auto progress = MakeWindowProgress();
    if (AppSettings().m_bCorrectObservation && CorrectObservation(*progress) != 1) {
        ShowMessage("概算出错!", kAppTitle, MsgIcon::Error);
        return;
    }
    SetPathAndReaddataObject(strDataPath, strNetName, &readPlane);
    if (CalculateApproximateXY() == 0) return;
    int written = 0;
    {
        // The report is put in place when the engine closes it, so it is
        // shown only after the engine has gone.
        CPlaneAdjust adjust(*progress, 0);
        written = adjust.Adjust();
    }
    if (written) OpenDocumentFile(ResultPath("ou2"));
}

void CVemowinApp::OnAdjustLevel() {
    CBusyScope busy(*this);
    TellOrderingUnavailable();
    if (AdjustLevelling<CLevelAdjust>(readLevel)) OpenDocumentFile(ResultPath("ou1"));
}

void CVemowinApp::OnAdjustLevelFree() {
    CBusyScope busy(*this);
    if (AdjustLevelling<CLevelFreeAdjust>(readLevelFree)) OpenDocumentFile(ResultPath("ou1"));
}

// The break-through report works from the intermediate file the last plane
// adjustment of the current network left, and shows its report itself.
void CVemowinApp::OnBreakthroughError() {
    CBusyScope busy(*this);
    CalculateBreakthroughError();
}

}  // namespace vemo
