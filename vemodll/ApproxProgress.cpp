#include "vemodll/ApproxProgress.h"

#include <algorithm>

#include "vemodll/ApproxFiles.h"
#include "vemodll/Progress.h"

namespace vemo::approx {
namespace {

ProgressScope* g_phase = nullptr;
int g_shown = 0;  // the most points placed so far: trials go back, the count does not

// The adjustment's own question: the approximate coordinates are the first
// step of every command that adjusts.
constexpr const char* kStopQuestion = "确认中断平差处理?";

}  // namespace

CProgressPhase::CProgressPhase(ProgressScope* phase) {
    g_phase = phase;
    g_shown = 0;
}

CProgressPhase::~CProgressPhase() {
    g_phase = nullptr;
}

void ShowPlaced(int placed) {
    g_shown = std::max(g_shown, placed);
    if (g_phase && g_phase->StepOrStop(g_shown, kStopQuestion, kApproxCaption)) throw Cancelled{};
}

void CheckCancel() {
    ShowPlaced(g_shown);
}

}  // namespace vemo::approx
