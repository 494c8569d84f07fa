// The observation reduction ("观测值概算") of readPlane: directions and
// distances from the ground to the Gauss-Krüger plane of the settings'
// ellipsoid, after the optional centring of eccentric stations and targets.
#pragma once

namespace vemo {
class Progress;
}
class CRead;

// 1 after a full reduction; -1 after a warning, with readPlane unchanged.
// Reading the points and reducing the stations are shown on progress.
int CorrectObservation(vemo::Progress& progress);
// The same on another record (the free plane network's).
int CorrectObservation(vemo::Progress& progress, CRead& record);
