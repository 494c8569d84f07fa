// Free plane networks for the free engine's tests: a free record filled as
// the reader leaves it (datum weights, coordinates reduced by the
// mean of the weighted points), and independent references built in the
// test code: the minimal-datum solution of the same observations by the
// dense solver of PlaneNetwork.h, moved onto the free datum by an
// S-transformation.
#pragma once

#include <vector>

#include "tests/adjust/PlaneNetwork.h"

class CReadFree;

namespace freetest {

// Loads net (every point unknown, approximate coordinates shifted by shift
// metres in the pattern of LoadNetwork) into record, with the datum
// weights given (all 1 when empty) and the points moved by (x0, y0) metres.
void LoadFreeNetwork(CReadFree& record, const planetest::Network& net, double shift,
                     std::vector<float> weights = {}, double x0 = 0.0, double y0 = 0.0);

// The reference solution with the free datum of the weights w.
struct FreeReference {
    std::vector<double> X, Y;            // adjusted, reduced by the same mean
    std::vector<std::vector<double>> Q;  // 2u × 2u cofactors, cm²
    double pvv = 0.0;
    int redundancy = 0;
    bool ok = false;
};

// Minimal datum: point 0 held at its approximate place, the azimuth 0 → 1
// held unless the network has azimuths, the side 0 → 1 held unless it has
// distances; then the S-transformation onto the weighted points with the
// datum rows (translations, and the rotation and the scale the network
// leaves open) of the adjusted coordinates.
FreeReference ReferenceSolution(const planetest::Network& net, double shift,
                                const std::vector<float>& weights);

// Datum rows E (2u × d, columns: X shift, Y shift, rotation, scale as
// needed) at the coordinates X, Y (metres).
std::vector<std::vector<double>> DatumBasis(const std::vector<double>& X,
                                            const std::vector<double>& Y, bool rotation,
                                            bool scale);

}  // namespace freetest
