// The adjustment commands of the 平差 menu: the command runs in the busy
// state, since the engines let window events through while they work, and
// its report opens in the editor.
#include "vemowin/adjust/AdjustCommands.h"

#include "vemodll/Progress.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

void CVemowinApp::OnAdjustPlane() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunPlaneAdjustment(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnAdjustLevel() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunLevelAdjustment(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnAdjustPlaneFree() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunPlaneFreeAdjustment(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnAdjustLevelFree() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunLevelFreeAdjustment(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnBreakthroughError() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunBreakthroughError(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnVarianceComponent() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunVarianceComponentEstimation(*progress)) OpenDocumentFile(*path);
}

}  // namespace vemo
