// The small plane network of the result-file tests, put into a record as the
// .IN2 reader and the approximate coordinates leave it: two known points A
// and B, unknown points P1 and 隧洞2 at approximate coordinates, three direction
// sets (reduced to their first direction), three distances and one azimuth.
// fixtures/golden_plane.py holds the same network.
#pragma once

#include "platform/Settings.h"
#include "vemowin/data/NetworkFiles.h"

class CRead;

namespace testnet {

void BuildGoldenNetwork(CRead& record);
// Builds the network in a record of its own and runs a plane adjustment on
// it under settings (results among files); the result of Adjust.
int AdjustGoldenNetwork(const CNetworkFiles& files, const vemo::CVemowinSettings& settings);

}  // namespace testnet
