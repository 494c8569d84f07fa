#include "vemowin/adjust/ConfirmStop.h"

#include "vemodll/Progress.h"

bool StepOrStopAdjustment(vemo::ProgressScope& scope, int pos, const char* caption) {
    return scope.StepOrStop(pos, "确认中断平差处理?", caption);
}
