// The commands 工具 > 闭合差计算 > 平面网 and 高程网: choose and read the
// observation file, form the route file when it is missing or the user asks
// for a new one, compute the misclosures, and return the report to show.
#pragma once

#include <optional>
#include <string>

#include "vemodll/Progress.h"

// The path of the .clo report, or nullopt on failure or cancel (after the
// message was shown).
std::optional<std::string> RunPlaneClosure(vemo::Progress& progress);
// The path of the .gco report, or nullopt on failure or cancel.
std::optional<std::string> RunLevelClosure(vemo::Progress& progress);
