// Figures shared by the analyses that adjust a plane network on the plane
// engine's formation outside its own run (variance components, gross
// errors), and by the plane engine itself.
#pragma once

#include <vector>

// Distance S (metres) and azimuth A (radians, [0, 2π); 0 when the points
// coincide within 0.01 mm) from point a to point b at the coordinates X, Y
// (metres, per point).
void DistanceAzimuthAt(const std::vector<double>& X, const std::vector<double>& Y, int a, int b,
                       double& S, double& A);

// Error ellipse of cofactors Qxx, Qxy, Qyy (cm² per unit weight) under the
// unit-weight standard deviation s0 (arc seconds): semi-axes E ≥ F (centimetres) and the
// azimuth T of the major semi-axis (radians, [0, π); 0 for a circle).
void ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double s0, double& E, double& F,
                         double& T);
