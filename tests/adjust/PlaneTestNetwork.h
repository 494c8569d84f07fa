// The small plane network of the result-file tests, put into readPlane as the
// .IN2 reader and the approximate coordinates leave it: two known points A
// and B, unknown points P1 and 隧洞2 at approximate coordinates, three direction
// sets (reduced to their first direction), three distances and one azimuth.
// fixtures/golden_plane.py holds the same network.
#pragma once

namespace testnet {

void BuildGoldenNetwork();
// Builds the network and runs a plane adjustment on it (results in
// strDataPath under strNetName); the result of Adjust.
int AdjustGoldenNetwork();

}  // namespace testnet
