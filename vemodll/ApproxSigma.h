// The a-priori standard error of an observation as the approximate
// coordinates use it: the record's sigma, or a default where it gives none.
#pragma once

#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

// Sigma of observation j: metres for a distance, radians for a direction
// or an azimuth.
double ObservationSigma(int j);
// Weight 1 / sigma² of observation j.
double ObservationWeight(int j);

// How far an observation of the given sigma may miss and still agree while
// points are placed: ten sigmas and what coordinates carry along a chain of
// placings, 20″ for a direction (radians), 0.1 mm a metre of its length and
// a millimetre for a distance (metres).
inline double DirectionReach(double sigma) {
    return 10.0 * sigma + 20.0 / kSecondsPerRadian;
}
inline double DistanceReach(double sigma, double length) {
    return 10.0 * sigma + 1e-4 * length + 0.001;
}

}  // namespace vemo::approx
