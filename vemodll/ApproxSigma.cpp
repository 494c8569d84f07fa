/*
 * Brings recorded sigmas to metres or radians and derives weights from them.
 */
#include "vemodll/ApproxSigma.h"

#include "vemodll/ApproxState.h"

namespace vemo::approx {

// A distance given as 0.5 yields 0.005 metres, one given as 0 yields 0.001.
double ObservationSigma(int j) {
    const double given = Record().m_dSigma[j];
    return Record().m_cObsType[j] == 'S'
               ? (given > 0.0 ? given * 0.01 : 0.001)  // centimetres → metres
               : (given > 0.0 ? given : 1.0) / kSecondsPerRadian;
}

double ObservationWeight(int j) {
    const double sigma = ObservationSigma(j);
    return 1.0 / (sigma * sigma);
}

}  // namespace vemo::approx
