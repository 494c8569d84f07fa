// The fixed files the targets read beside the fuzzed one, and the command
// sequences they run.
#pragma once

#include <string>

#include "fuzz/FuzzTarget.h"

namespace vemo::fuzz {

// A small plane network (degrees, D.MMSS): known A and B, stations A, B and
// P1, unknown P1 and 隧洞2; directions, distances and one azimuth.
extern const char* const kPlaneNetwork;
// The .xyh of that network: every point with coordinates and a height.
extern const char* const kPlaneHeights;
// A levelling loop A → B → C → A for the free network, and its .h0.
extern const char* const kLevelLoop;
extern const char* const kLevelApproxHeights;

// The plane adjustment command on "net.IN2" of the workspace (read, reduce
// when the option asks for it, approximate, adjust). True when the report was
// written.
bool RunPlaneCommand(CWorkspace& workspace);
// The same run with the stake handover sheet (the engine's mode 1), which no
// menu command runs yet.
bool RunPlaneCommandWithStakeSheet(CWorkspace& workspace);
// The levelling command on "net.IN1", with known heights or free (with
// "net.h0"). True when the report was written.
bool RunLevelCommand(CWorkspace& workspace);
bool RunLevelFreeCommand(CWorkspace& workspace);
// The break-through report from "net.gtt".
bool RunBreakthroughCommand(CWorkspace& workspace);

}  // namespace vemo::fuzz
