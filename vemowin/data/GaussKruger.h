// The Gauss-Krüger projection of the ellipsoid chosen in the settings
// (semi-axes m_dLongHalfAxis, m_dShortHalfAxis in metres; central meridian
// m_dCenterLongitude, packed D.MMSS): meridian arc, inverse projection and
// grid convergence. Angles in radians; x, y in metres, y from the central
// meridian.
#pragma once

// X(B) = a0·B + a2·sin 2B + a4·sin 4B + a6·sin 6B + a8·sin 8B, metres.
void ComputeMeridianArcCoefficients(double& a0, double& a2, double& a4, double& a6, double& a8);

// The latitude whose meridian arc is x.
double ComputeFootpointLatitude(double x, double a0, double a2, double a4, double a6, double a8);

// Latitude B and longitude L of the projected point (x, y).
void GaussXYToBL(double x, double y, double& B, double& L, double a0, double a2, double a4,
                 double a6, double a8);

// The grid convergence γ at B, L.
double ComputeMeridianConvergence(double B, double L);
