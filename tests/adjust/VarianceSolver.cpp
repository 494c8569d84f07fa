/*
 * Adjusts a plane network by dense least squares, carrying station orientations as explicit
 * unknowns, and rescales the observation sigmas until the variance factor of each estimable
 * component is close to 1. IterateHelmert drives the loop and hands the coordinates and sigmas of
 * one estimate to the next. Within an estimate, EstimateOnce linearises through Rows, solves the
 * normal equations repeatedly, then inverts them to get redundancy numbers and factors. Rows and
 * the sigma update both classify observations through Component, so a factor is applied to the
 * kind of observation it was computed from.
 */
#include "VarianceSolver.h"

#include <algorithm>
#include <cmath>

#include "PlaneNetwork.h"
#include "vemowin/data/Read.h"

namespace planetest {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRho = 180.0 * 3600.0 / kPi;

// One linearised observation equation. Directions have l in arc seconds and distances in
// centimetres, so sigma must be in the same unit for p = 1/sigma² to fit.
struct Row {
    int obs;
    // -1 means the row still weighs in the adjustment but feeds no variance factor.
    int component;
    std::vector<std::pair<int, double>> a;  // (unknown, coefficient)
    double l;                               // computed minus observed
    double p;
};

// Directions take the even slots and distances the odd ones: group 2 gives 2 and 3. A group
// outside 1..m_nGroup gives -1, which keeps later indexing within the 2 * m_nGroup slots.
int Component(const CRead& rec, int j, double sigma) {
    const int g = rec.m_nObsGroup[j];
    if (g < 1 || g > rec.m_nGroup) return -1;
    if (rec.m_cObsType[j] == 'L') return 2 * g - 2;
    if (rec.m_cObsType[j] == 'S' && sigma > 0.001) return 2 * g - 1;
    return -1;
}

// Rows at coordinates X, Y (metres) and orientations w (radians); unknowns:
// dX, dY (centimetres) per unknown point, then one orientation (arc seconds)
// per station with directions.
std::vector<Row> Rows(const CRead& rec, const std::vector<double>& sigma,
                      const std::vector<double>& X, const std::vector<double>& Y,
                      const std::vector<double>& w, const std::vector<int>& set) {
    const int K = rec.m_nKnown, g = 2 * (rec.m_nPoint - K);
    std::vector<Row> rows;
    for (int i = 0; i < rec.m_nPoint; ++i) {
        if (!rec.IsStation(i)) continue;
        for (int j = rec.m_nFirstObs[i]; j <= rec.m_nLastObs[i]; ++j) {
            const char type = rec.m_cObsType[j];
            // A skipped observation gets no row, so positions in the redundancy list are row
            // positions, not observation indices.
            if (type == 'A' || (type == 'S' && (rec.m_dObs[j] < 0 || sigma[j] <= 0.001))) continue;
            const int t = rec.m_nTarget[j];
            const double dx = X[t] - X[i], dy = Y[t] - Y[i], S = std::hypot(dx, dy);
            Row row{j, Component(rec, j, sigma[j]), {}, 0.0, 1.0 / (sigma[j] * sigma[j])};
            double ct[2];  // coefficients of the target's dX, dY
            if (type == 'S') {
                row.l = (S - rec.m_dObs[j]) * 100.0;
                ct[0] = dx / S, ct[1] = dy / S;
            } else {
                double d = std::atan2(dy, dx) - w[i] - rec.m_dObs[j];
                // Wraps the difference to within half a turn; 359.9999° becomes -0.0001°, a
                // misclosure of -0.36″ instead of nearly a full circle.
                d = std::remainder(d, 2 * kPi);
                row.l = d * kRho;
                // Arc seconds per centimetre: at 500 m, a 1 cm shift across the line turns the
                // direction by about 4.1″.
                ct[0] = -dy / (S * S) * kRho * 0.01, ct[1] = dx / (S * S) * kRho * 0.01;
                row.a.push_back({g + set[i], -1.0});
            }
            // Known points come first and have no columns. The station's coefficients are the
            // target's negated, since only coordinate differences enter.
            for (int e = 0; e < 2; ++e) {
                if (t >= K) row.a.push_back({2 * (t - K) + e, ct[e]});
                if (i >= K) row.a.push_back({2 * (i - K) + e, -ct[e]});
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// Inverse of a symmetric positive definite matrix by Gauss–Jordan
// elimination without pivoting (row k of the inverse is non-zero only in
// columns 0 .. k while column k is eliminated).
std::vector<std::vector<double>> Inverse(std::vector<std::vector<double>> A) {
    const size_t n = A.size();
    std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
    for (size_t k = 0; k < n; ++k) {
        const double d = A[k][k];
        for (size_t j = k; j < n; ++j) A[k][j] /= d;
        for (size_t j = 0; j <= k; ++j) inv[k][j] /= d;
        for (size_t i = 0; i < n; ++i) {
            // Copied first, because the loop below overwrites A[i][k] at j = k.
            const double f = A[i][k];
            if (i == k || f == 0) continue;
            for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
            for (size_t j = 0; j <= k; ++j) inv[i][j] -= f * inv[k][j];
        }
    }
    return inv;
}

}  // namespace

HelmertEstimate EstimateOnce(const CRead& rec, const std::vector<double>& sigma) {
    const int K = rec.m_nKnown, g = 2 * (rec.m_nPoint - K);
    std::vector<int> set(rec.m_nPoint, -1);
    int m = 0;
    std::vector<double> X = rec.m_dX, Y = rec.m_dY, w(rec.m_nPoint, 0.0);
    for (int i = 0; i < rec.m_nPoint; ++i) {
        if (!rec.IsStation(i)) continue;
        for (int j = rec.m_nFirstObs[i]; j <= rec.m_nLastObs[i]; ++j) {
            if (rec.m_cObsType[j] != 'L') continue;
            const int t = rec.m_nTarget[j];
            // The first direction fixes the starting orientation, so its own misclosure starts at
            // zero; the break then leaves one unknown per station.
            w[i] = std::atan2(Y[t] - Y[i], X[t] - X[i]) - rec.m_dObs[j];
            set[i] = m++;
            break;
        }
    }
    const int n = g + m;
    std::vector<Row> rows;
    std::vector<std::vector<double>> N;
    for (int pass = 0; pass < 30; ++pass) {
        rows = Rows(rec, sigma, X, Y, w, set);
        N.assign(n, std::vector<double>(n, 0.0));
        std::vector<double> b(n, 0.0);
        for (const Row& row : rows)
            for (auto [u, cu] : row.a) {
                // Negative because l is computed minus observed.
                b[u] -= row.p * cu * row.l;
                for (auto [v, cv] : row.a) N[u][v] += row.p * cu * cv;
            }
        const std::vector<double> x = DenseSolve(N, b);
        double largest = 0;
        for (int p = K; p < rec.m_nPoint; ++p) {
            X[p] += 0.01 * x[2 * (p - K)], Y[p] += 0.01 * x[2 * (p - K) + 1];
            largest = std::max({largest, std::fabs(x[2 * (p - K)]), std::fabs(x[2 * (p - K) + 1])});
        }
        for (int i = 0; i < rec.m_nPoint; ++i)
            if (set[i] >= 0) w[i] += x[g + set[i]] / kRho;
        // Tests the coordinate shifts only, in centimetres.
        if (largest < 1e-9) break;
    }
    rows = Rows(rec, sigma, X, Y, w, set);  // residuals at the solution: v = l
    const std::vector<std::vector<double>> Q = Inverse(N);
    HelmertEstimate est;
    est.sigma = sigma;
    est.X = X, est.Y = Y;
    const size_t k = 2 * rec.m_nGroup;
    est.pvv.assign(k, 0.0), est.r.assign(k, 0.0), est.c.assign(k, 0.0);
    for (const Row& row : rows) {
        double q = 0;
        for (auto [u, cu] : row.a)
            for (auto [v, cv] : row.a) q += cu * Q[u][v] * cv;
        // With sigma 2, p is 0.25; a cofactor q of 1 then gives r = 0.75.
        const double r = 1.0 - row.p * q;
        est.redundancy.push_back(r);
        est.rSum += r;
        if (row.component < 0) continue;
        est.pvv[row.component] += row.p * row.l * row.l;
        est.r[row.component] += r;
    }
    // Zero marks a component with too little redundancy to estimate; IterateHelmert leaves its
    // sigmas alone.
    for (size_t c = 0; c < k; ++c) est.c[c] = est.r[c] > 1e-3 ? est.pvv[c] / est.r[c] : 0.0;
    est.redundancyDegree = static_cast<int>(rows.size()) - n;
    return est;
}

// Each entry keeps the sigmas it was computed with, not the rescaled ones. A result of
// maxEstimates entries may have stopped at the limit.
std::vector<HelmertEstimate> IterateHelmert(const CRead& rec, double tolerance, int maxEstimates) {
    std::vector<HelmertEstimate> out;
    std::vector<double> sigma = rec.m_dSigma;
    CRead start = rec;  // each estimate starts where the last one ended
    for (int e = 0; e < maxEstimates; ++e) {
        out.push_back(EstimateOnce(start, sigma));
        start.m_dX = out.back().X, start.m_dY = out.back().Y;
        const HelmertEstimate& est = out.back();
        bool converged = true;
        for (double c : est.c)
            if (c > 0 && std::fabs(c - 1) > tolerance) converged = false;
        if (converged) break;
        for (int j = 0; j < rec.m_nObs; ++j) {
            const int k = Component(rec, j, sigma[j]);
            if (k >= 0 && est.c[k] > 0 && !(rec.m_cObsType[j] == 'S' && rec.m_dObs[j] < 0))
                sigma[j] *= std::sqrt(est.c[k]);
        }
    }
    return out;
}

}  // namespace planetest
