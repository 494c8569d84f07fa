/*
 * Turns coordinates into a distance and azimuth, and cofactors into an error ellipse, using only
 * the arguments and returning through references.
 */
#include "vemowin/adjust/analysis/PlaneAnalysis.h"

#include <cmath>

#include "vemodll/VemoDll.h"

void DistanceAzimuthAt(const std::vector<double>& X, const std::vector<double>& Y, int a, int b,
                       double& S, double& A) {
    const double dX = X[b] - X[a], dY = Y[b] - Y[a];
    S = std::sqrt(dX * dX + dY * dY);
    A = Azimuth(dX, dY);
}

void ComputeErrorEllipse(double Qxx, double Qxy, double Qyy, double s0, double& E, double& F,
                         double& T) {
    const double dx = Qxx - Qyy, dy = 2.0 * Qxy;
    T = 0.0;
    if (std::fabs(dx) >= 0.00001 || std::fabs(dy) >= 0.00001) {
        T = std::atan2(dy, dx) / 2.0;
        if (T < 0) T += PI;
    }
    const double K = std::sqrt(dy * dy + dx * dx) / 2.0;
    const double m = (Qxx + Qyy) / 2.0;
    E = std::sqrt(std::fabs(K + m)) * s0;
    // For cofactors 5, 2, 2 (Qxx, Qxy, Qyy), K is 2.5 and m is 3.5, so F equals s0; K above m
    // would put a negative number under the root.
    F = K < m ? std::sqrt(m - K) * s0 : 0.0;
}
