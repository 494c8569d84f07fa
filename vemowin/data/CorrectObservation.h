// The observation reduction ("观测值概算") of readPlane: directions and
// distances from the ground to the Gauss-Krüger plane of the settings'
// ellipsoid, after the optional centring of eccentric stations and targets.
#pragma once

// 1 after a full reduction; -1 after a warning, with readPlane unchanged.
int CorrectObservation();
