// The a-priori standard error of an observation as the approximate
// coordinates use it: the record's sigma, or a default where it gives none.
#pragma once

namespace vemo::approx {

// Sigma of observation j: metres for a distance, radians for a direction
// or an azimuth.
double ObservationSigma(int j);
// Weight 1 / sigma² of observation j.
double ObservationWeight(int j);

}  // namespace vemo::approx
