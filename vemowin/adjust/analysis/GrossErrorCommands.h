// The commands of 平差 > 粗差定位定值 below the window: each chooses and reads
// the plane observation file through the platform and looks for blunders in
// it. The shell adds the busy state; tests call the same functions with a
// scripted platform.
#pragma once

#include <optional>
#include <string>

namespace vemo {
class Progress;
}

// One connecting traverse: its misclosures and the blunder they point to,
// shown in message boxes. False when it stopped before the check (cancelled
// file choice, a file that could not be read, a failed reduction).
bool RunTraverseBlunder(vemo::Progress& progress);
// The stepwise gross-error search over a plane network: the report
// "<net>.ouc" to show, and "<net>c.in2" without the gross errors when some
// were found. Nothing when it stopped (the user was told, or cancelled).
std::optional<std::string> RunLocateGrossErrors(vemo::Progress& progress);
