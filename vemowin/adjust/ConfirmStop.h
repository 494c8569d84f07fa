// The question every adjustment engine asks when the user presses cancel on
// its progress window.
#pragma once

namespace vemo {
class ProgressScope;
class ProgressRun;
}  // namespace vemo

// Steps scope to pos; true when cancel was pressed and the user confirms
// stopping the adjustment. On No the run goes on. The question box carries
// the engine's caption.
bool StepOrStopAdjustment(vemo::ProgressScope& scope, int pos, const char* caption);
// The run's last check before its results are written, asked the same way.
bool FinishOrStopAdjustment(vemo::ProgressRun& run, const char* caption);
