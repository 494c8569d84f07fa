// The two plan files the design commands read besides the simulations'
// own: a plane scheme (.FA2) turned into the observation plan (.ob2), and a
// GPS-network scheme (.GFA) simulated into an observation file.
#pragma once

#include <string>

namespace vemo {

// Writes the plan ob2Path from the scheme; false after the message (then no
// plan is written).
bool ConvertSchemeToOb(const std::string& fa2Path, const std::string& ob2Path);

// Simulates the azimuths and distances of the scheme into in2Path, drawing
// one number of "random.dat" per observation; false after the message (then
// no file is written).
bool SimulateGpsObservations(const std::string& gfaPath, const std::string& in2Path);

}  // namespace vemo
