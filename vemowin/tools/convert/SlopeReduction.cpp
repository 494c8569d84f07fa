#include "vemowin/tools/convert/SlopeReduction.h"

#include <cmath>

#include "vemodll/VemoDll.h"

namespace vemo {

double ReduceSlopeDistance(double S, double z, double p, double t, double K, double F, double c0,
                           double s, double k, double i, double v, double* dh, double q,
                           double earthRadius) {
    // A second-face reading is folded onto the first face; an angle near the
    // zenith is no usable reading and is taken as horizontal.
    if (z > 180.0) z = 360.0 - z;
    if (z <= 10.0) z = 90.0;
    const double S1 = S + c0 * 0.001 + S * s * 1e-6;
    const double S2 = S1 + S1 * (K - p * F * 0.0001 / (1.0 + 0.00366 * t)) * 1e-6;
    const double zRad = z * PI / 180.0;
    // Curvature and refraction turn the zenith angle by (sin z − k)·S/2R radians.
    const double z2 = zRad - (std::sin(zRad) - k) * S2 / (2.0 * earthRadius);
    const double alpha = PI / 2.0 - z2;
    const double D = S2 * std::sin(z2) + q * 0.001 * std::sin(alpha) * std::cos(alpha);
    *dh = D * std::tan(alpha) + i - v;
    return D;
}

double ReduceFieldBookSlopeDistance(double D, double z, float pressure, float temperature, float K,
                                    float Cp, float addConstant, float multConstant, float k,
                                    float instrumentHeight, float targetHeight, double* dh,
                                    float e) {
    return ReduceSlopeDistance(D, z, pressure, temperature, K, Cp, addConstant, multConstant, k,
                               instrumentHeight, targetHeight, dh, e, kFieldBookEarthRadius);
}

}  // namespace vemo
