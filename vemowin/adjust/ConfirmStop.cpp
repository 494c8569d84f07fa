/*
 * Puts one shared stop question to the user, both at each progress step and at the final check
 * before results.
 */
#include "vemowin/adjust/ConfirmStop.h"

#include "vemodll/Progress.h"

namespace {

constexpr const char* kStopQuestion = "确认中断平差处理?";

}  // namespace

bool StepOrStopAdjustment(vemo::ProgressScope& scope, int pos, const char* caption) {
    return scope.StepOrStop(pos, kStopQuestion, caption);
}

bool FinishOrStopAdjustment(vemo::ProgressRun& run, const char* caption) {
    return run.FinishOrStop(kStopQuestion, caption);
}
