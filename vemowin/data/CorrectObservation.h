// The observation reduction ("观测值概算") of a plane record: directions and
// distances from the ground to the Gauss-Krüger plane of the settings'
// ellipsoid, after the optional centring of eccentric stations and targets.
#pragma once

namespace vemo {
class Progress;
}
class CRead;
struct CNetworkFiles;

// Reduces record by the points of "<net>.xyh" of files and, when there is
// one, the centring file "<net>.ct". 1 after a full reduction; -1 after a
// warning, with record unchanged. Reading the points and reducing the
// stations are shown on progress.
int CorrectObservation(vemo::Progress& progress, CRead& record, const CNetworkFiles& files);
