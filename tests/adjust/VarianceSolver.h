// An independent iterated-Helmert (REML) estimate of the variance components
// of a plane network, written here without the engine's code: directions with
// an explicit orientation unknown per station (no elimination), distances,
// weights 1/σ², a dense normal matrix solved by Gaussian elimination and its
// full inverse for the redundancy numbers r_i = 1 − p_i·a_i·N⁻¹·a_i'.
// Components: directions of group g are 2g − 2, distances 2g − 1; group 0 and
// fixed observations belong to none. Only directions and observed distances
// (σ above 0.001, not merged) take part; the networks of these tests have no
// azimuths and no reciprocal distances.
#pragma once

#include <vector>

class CRead;

namespace planetest {

struct HelmertEstimate {
    std::vector<double> c;           // per component: [pvv]/[r]; 0 where [r] is 0
    std::vector<double> pvv, r;      // per component
    std::vector<double> redundancy;  // per direction and observed distance, station order
    std::vector<double> sigma;       // per observation of the record: the sigmas used
    std::vector<double> X, Y;        // adjusted coordinates, metres
    double rSum = 0.0;               // Σ r_i
    int redundancyDegree = 0;        // rows minus unknowns
};

// One estimate with the record's current sigmas (record untouched), from the
// approximate coordinates held in the record.
HelmertEstimate EstimateOnce(const CRead& record, const std::vector<double>& sigma);

// Iterated estimates: after each, the sigmas of every component with [r] > 0
// are multiplied by √c; stops when every such |c − 1| ≤ tolerance or after
// maxEstimates. Returns every estimate in order (the last one's sigma are the
// sigmas it used).
std::vector<HelmertEstimate> IterateHelmert(const CRead& record, double tolerance,
                                            int maxEstimates);

}  // namespace planetest
