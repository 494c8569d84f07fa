// Reduction of a slope distance measured with a zenith angle to the
// horizontal distance and the trigonometric height difference: instrument
// constants, the atmospheric correction, the earth's curvature with
// refraction, and the instrument and target heights.
#pragma once

namespace vemo {

// Earth radius of the field-book conversion, metres.
inline constexpr double kFieldBookEarthRadius = 6371810.0;

// S slope distance (m), z zenith angle (decimal degrees), p pressure, t
// temperature (°C), K meteorological constant (ppm), F meteorological
// coefficient (units of 10⁻⁴), c0 additive constant (mm), s scale error
// (ppm), k refraction coefficient, i instrument height (m), v target height
// (m), q axis offset (mm), earthRadius (m). Returns the horizontal distance
// (m) and stores the height difference (m) in dh.
double ReduceSlopeDistance(double S, double z, double p, double t, double K, double F, double c0,
                           double s, double k, double i, double v, double* dh, double q,
                           double earthRadius);

// The same reduction with the field book's earth radius; the single-precision
// parameters are those the field book's constants are kept in.
double ReduceFieldBookSlopeDistance(double D, double z, float pressure, float temperature, float K,
                                    float Cp, float addConstant, float multConstant, float k,
                                    float instrumentHeight, float targetHeight, double* dh,
                                    float e);

}  // namespace vemo
