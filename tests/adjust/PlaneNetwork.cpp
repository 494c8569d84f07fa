/*
 * Makes synthetic survey networks and a reference solution to hold an adjustment against. A
 * generator returns a Network of true coordinates and noise, LoadNetwork turns it into
 * observations in a CRead record, and DenseAdjust solves that record by repeatedly linearising it
 * through Model::Rows and calling DenseSolve. Coordinates are in metres and observed angles in
 * radians, while corrections and residuals are in centimetres and arc seconds, so the factors 100,
 * 0.01 and kRho mark the crossings. The station ranges in the record must be contiguous, since the
 * solver walks them by first and last index.
 */
#include "PlaneNetwork.h"

#include <algorithm>
#include <cmath>

#include "vemowin/data/Read.h"

namespace planetest {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRho = 180.0 * 3600.0 / kPi;  // arc seconds per radian

// Azimuth from the x axis towards y, with negative atan2 results lifted by a full turn: from (0,
// 0) to (0, 2000) it is π/2.
double Azi(double x0, double y0, double x1, double y1) {
    double a = std::atan2(y1 - y0, x1 - x0);
    return a < 0 ? a + 2 * kPi : a;
}

// fmod keeps the sign of its argument, so a negative remainder still needs a full turn added.
double Normalized(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// Brings a difference of angles to the half-open range (−π, π], so that a misclosure across north
// stays small: 359.9° becomes −0.1°.
double Wrapped(double a) {
    a = std::fmod(a, 2 * kPi);
    if (a > kPi) a -= 2 * kPi;
    if (a <= -kPi) a += 2 * kPi;
    return a;
}

}  // namespace

void LoadNetwork(const Network& net, CRead& rec, double shift) {
    rec = CRead();
    const int n = static_cast<int>(net.points.size());
    rec.m_nKnown = net.nKnown;
    rec.m_nPoint = n;
    rec.m_nGroup = static_cast<int>(net.dirSigma.size());
    rec.m_fDirSigma = net.dirSigma;
    rec.m_fDistA = net.distA;
    rec.m_fDistB = net.distB;
    // First −1 and last −2 form an empty range for a station without observations; the negative
    // first index also tells the loop below that a station has not been met yet.
    rec.m_nFirstObs.assign(n, -1);
    rec.m_nLastObs.assign(n, -2);
    for (int p = 0; p < n; ++p) {
        const NetPoint& pt = net.points[p];
        rec.m_strNames.push_back(pt.name);
        double dx = 0, dy = 0;
        if (p >= net.nKnown) {
            // The factors are −0.5, 0.5, 1.5 in x and −0.3, 0.7, −1.3 in y, none of them zero, so
            // a nonzero shift moves every unknown point. With shift 3, point 3 moves by −1.5 m and
            // −0.9 m.
            dx = shift * ((p % 3) - 0.5);
            dy = shift * (((p + 1) % 3) - 1.3);
        }
        rec.m_dX.push_back(pt.x + dx);
        rec.m_dY.push_back(pt.y + dy);
        if (p < net.nKnown) {
            rec.m_strKnownNames.push_back(pt.name);
            rec.m_dKnownX.push_back(pt.x);
            rec.m_dKnownY.push_back(pt.y);
        }
    }
    std::vector<NetObs> obs = net.obs;
    // Sorting by station makes each station's observations one contiguous range. Stability matters
    // because the first direction in the given order becomes the station's zero.
    std::stable_sort(obs.begin(), obs.end(),
                     [](const NetObs& a, const NetObs& b) { return a.from < b.from; });
    double firstDirection = 0;
    bool haveFirst = false;  // the first direction may be slightly negative (north with noise)
    for (size_t j = 0; j < obs.size(); ++j) {
        const NetObs& o = obs[j];
        const NetPoint& a = net.points[o.from];
        const NetPoint& b = net.points[o.to];
        const bool firstOfStation = rec.m_nFirstObs[o.from] < 0;
        if (firstOfStation) {
            rec.m_nFirstObs[o.from] = static_cast<int>(j);
            haveFirst = false;
        }
        rec.m_nLastObs[o.from] = static_cast<int>(j);
        double value, sigma;
        // Group 0 means the observation carries its own sigma; the lookups with g − 1 below are
        // then not evaluated.
        const int g = o.sigma >= 0 ? 0 : o.group;
        const double S = std::hypot(b.x - a.x, b.y - a.y);
        if (o.type == 'S') {
            // Noise is in centimetres, the stored distance in metres. The sigma comes out in
            // centimetres: a = 2, b = 2 and S = 500 m give (2 + 1) · 0.1 = 0.3.
            value = S + o.noise / 100.0;
            sigma =
                o.sigma >= 0 ? o.sigma : (net.distA[g - 1] + net.distB[g - 1] * S * 0.001) * 0.1;
        } else {
            value = Azi(a.x, a.y, b.x, b.y) + o.noise / kRho;
            sigma = o.sigma >= 0 ? o.sigma : net.dirSigma[g - 1];
            if (o.type == 'L') {
                // The noisy first direction is the one subtracted, so it becomes exactly 0 and its
                // noise passes into the station's other directions. Azimuths of type A are not
                // reduced.
                if (!haveFirst) firstDirection = value, haveFirst = true;
                value -= firstDirection;
            }
            // Needed after the reduction, which can go negative: 10° less a first direction of
            // 350° is −340°, stored as 20°.
            value = Normalized(value);
        }
        rec.m_strTargets.push_back(b.name);
        rec.m_cObsType.push_back(o.type);
        rec.m_nTarget.push_back(o.to);
        rec.m_dObs.push_back(value);
        rec.m_dSigma.push_back(sigma);
        rec.m_nObsGroup.push_back(g);
        rec.m_fObsA.push_back(-9999.0f);
        rec.m_fObsB.push_back(-9999.0f);
    }
    rec.m_nObs = static_cast<int>(obs.size());
}

// Both arguments are copies because the elimination overwrites them. A pivot of exactly zero is
// not tested for; the division yields non-finite values, which DenseAdjust looks for.
std::vector<double> DenseSolve(std::vector<std::vector<double>> A, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        // Row exchange is essential for the bordered matrices of DenseAdjust, whose condition rows
        // start with a zero on the diagonal.
        std::swap(A[k], A[p]);
        std::swap(b[k], b[p]);
        for (size_t i = k + 1; i < n; ++i) {
            const double f = A[i][k] / A[k][k];
            if (f == 0) continue;
            for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    // The index is unsigned, so it is tested before it is decremented; the loop runs from n − 1
    // down to 0 and does nothing for n = 0.
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t j = i + 1; j < n; ++j) s -= A[i][j] * x[j];
        x[i] = s / A[i][i];
    }
    return x;
}

// Solving for each unit vector repeats the whole elimination n times, so the cost grows with the
// fourth power of n.
std::vector<std::vector<double>> DenseInverse(const std::vector<std::vector<double>>& A) {
    const size_t n = A.size();
    std::vector<std::vector<double>> inv(n, std::vector<double>(n));
    for (size_t c = 0; c < n; ++c) {
        std::vector<double> e(n, 0.0);
        e[c] = 1.0;
        const std::vector<double> col = DenseSolve(A, e);
        for (size_t r = 0; r < n; ++r) inv[r][c] = col[r];
    }
    return inv;
}

namespace {

// One linearised equation: v = Σ coef·x + l, with weight p; or a condition
// (p < 0) coef·x + l = 0.
struct Row {
    // Pairs of unknown index and derivative. Known points contribute none, so a distance between
    // two known points has an empty list.
    std::vector<std::pair<int, double>> coef;
    // The constant l is computed minus observed, which makes it the residual itself once the
    // corrections have vanished.
    double l = 0, p = 0;
    bool direction = false;
    int obs = -1;
};

// Numbers the unknowns: two coordinates per unknown point first, then one orientation per station
// with directions. Triangulation has 3 known points of 8, so coordinates take 0 to 9 and
// orientations 10 to 17. The record is held by reference and must outlive the model.
struct Model {
    const CRead& rec;
    bool unitWeights;
    int K, u, nOrient = 0, nCond = 0;
    std::vector<int> orient;  // per point: its orientation unknown, −1 without directions

    Model(const CRead& r, bool unit)
        : rec(r), unitWeights(unit), K(r.m_nKnown), u(r.m_nPoint - r.m_nKnown) {
        orient.assign(r.m_nPoint, -1);
        for (int i = 0; i < r.m_nPoint; ++i)
            for (int j = r.m_nFirstObs[i]; j >= 0 && j <= r.m_nLastObs[i]; ++j)
                if (r.m_cObsType[j] == 'L' && orient[i] < 0) orient[i] = 2 * u + nOrient++;
    }
    int Unknowns() const { return 2 * u + nOrient; }

    // The limit applies in the sigma's own unit, arc seconds for azimuths and centimetres for
    // distances. Directions are never conditions.
    static bool Fixed(const CRead& r, int j) {
        if (r.m_cObsType[j] == 'A') return r.m_dSigma[j] <= 0.01;
        if (r.m_cObsType[j] == 'S') return r.m_dSigma[j] <= 0.01;
        return false;
    }

    // Equations at coordinates X, Y (metres) and orientations z (arc seconds).
    std::vector<Row> Rows(const std::vector<double>& X, const std::vector<double>& Y,
                          const std::vector<double>& z) const {
        std::vector<Row> rows;
        // The first group's direction sigma sets the unit weight: with σ0 = 1", a direction of
        // sigma 2" gets weight 0.25.
        const double s0 = rec.m_fDirSigma[0];
        for (int i = 0; i < rec.m_nPoint; ++i) {
            for (int j = rec.m_nFirstObs[i]; j >= 0 && j <= rec.m_nLastObs[i]; ++j) {
                const char type = rec.m_cObsType[j];
                if (type == 'S' && rec.m_dObs[j] < 0) continue;
                const int t = rec.m_nTarget[j];
                const double dX = X[t] - X[i], dY = Y[t] - Y[i];
                const double S2 = dX * dX + dY * dY, S = std::sqrt(S2);
                Row row;
                row.obs = j;
                // Partial derivatives of the computed value per centimetre.
                double dI[2], dT[2];
                if (type == 'S') {
                    dT[0] = dX / S, dT[1] = dY / S;  // cm per cm
                    row.l = (S - rec.m_dObs[j]) * 100.0;
                } else {
                    // The factor 0.01 turns metres into centimetres of displacement. For a 1000 m
                    // sight along x, moving the target 1 cm in y turns the azimuth by about 2.06".
                    dT[0] = -dY / S2 * kRho * 0.01, dT[1] = dX / S2 * kRho * 0.01;
                    const double A = Azi(X[i], Y[i], X[t], Y[t]);
                    if (type == 'A') {
                        row.l = Wrapped(A - rec.m_dObs[j]) * kRho;
                    } else {
                        // The orientation unknown z (arc seconds) is the
                        // azimuth of the station's zero direction.
                        row.l = Wrapped(A - rec.m_dObs[j] - z[orient[i]] / kRho) * kRho;
                        row.coef.push_back({orient[i], -1.0});
                        row.direction = true;
                    }
                }
                // Only coordinate differences enter the computed value, so the station's
                // derivatives are the target's with the sign reversed.
                dI[0] = -dT[0], dI[1] = -dT[1];
                if (i >= K)
                    row.coef.push_back({2 * (i - K), dI[0]}),
                        row.coef.push_back({2 * (i - K) + 1, dI[1]});
                if (t >= K)
                    row.coef.push_back({2 * (t - K), dT[0]}),
                        row.coef.push_back({2 * (t - K) + 1, dT[1]});
                if (type != 'L' && Fixed(rec, j)) {
                    row.p = -1;
                } else {
                    row.p = unitWeights ? 1.0 : s0 * s0 / (rec.m_dSigma[j] * rec.m_dSigma[j]);
                }
                rows.push_back(row);
            }
        }
        return rows;
    }
};

}  // namespace

// Known points are held at their values in X0 and Y0, not at the record's known coordinates, so
// both vectors must cover all points.
DenseResult DenseAdjust(const CRead& rec, const std::vector<double>& X0,
                        const std::vector<double>& Y0, bool unitWeights) {
    Model model(rec, unitWeights);
    DenseResult res;
    res.X = X0, res.Y = Y0;
    // Sized for all unknowns so that the orientation indices apply directly; the entries below 2u
    // are not used.
    std::vector<double> z(model.Unknowns(), 0.0);
    const int m = model.Unknowns();
    for (int i = 0; i < rec.m_nPoint; ++i) {
        if (model.orient[i] < 0) continue;
        for (int j = rec.m_nFirstObs[i]; j <= rec.m_nLastObs[i]; ++j)
            if (rec.m_cObsType[j] == 'L') {
                const int t = rec.m_nTarget[j];
                // Starts the orientation from the station's first direction. It may lie a full
                // turn off, since Rows wraps the misclosure.
                z[model.orient[i]] = (Azi(X0[i], Y0[i], X0[t], Y0[t]) - rec.m_dObs[j]) * kRho;
                break;
            }
    }
    std::vector<std::vector<double>> kkt;
    std::vector<Row> rows;
    for (int pass = 0; pass < 50; ++pass) {
        rows = model.Rows(res.X, res.Y, z);
        int nCond = 0;
        for (const Row& r : rows) nCond += r.p < 0;
        const int size = m + nCond;
        // Normal equations bordered by one row and column per condition. Rebuilt from zero on each
        // pass because the derivatives change with the coordinates.
        kkt.assign(size, std::vector<double>(size, 0.0));
        std::vector<double> rhs(size, 0.0);
        int c = m;
        for (const Row& r : rows) {
            if (r.p < 0) {
                // The condition's coefficients go in symmetrically and its diagonal stays zero;
                // the right side −l makes the corrections close the condition exactly in the
                // linear model.
                for (auto [k, a] : r.coef) kkt[c][k] += a, kkt[k][c] += a;
                rhs[c++] = -r.l;
                continue;
            }
            for (auto [k, a] : r.coef) {
                for (auto [k2, a2] : r.coef) kkt[k][k2] += r.p * a * a2;
                rhs[k] -= r.p * a * r.l;
            }
        }
        const std::vector<double> x = DenseSolve(kkt, rhs);
        double largest = 0;
        // Only the first m entries are corrections; those after them are the conditions' Lagrange
        // multipliers.
        for (int k = 0; k < m; ++k) {
            if (!std::isfinite(x[k])) return res;
            largest = std::max(largest, std::fabs(x[k]));
        }
        for (int p = model.K; p < rec.m_nPoint; ++p) {
            res.X[p] += 0.01 * x[2 * (p - model.K)];
            res.Y[p] += 0.01 * x[2 * (p - model.K) + 1];
        }
        for (int k = 2 * model.u; k < m; ++k) z[k] += x[k];
        // One tolerance serves centimetres and arc seconds alike.
        if (largest < 1e-9) break;
    }
    // Recomputed after the last correction so that l holds the final residuals. The matrix
    // inverted next is still that of the last pass, which differs negligibly after convergence.
    rows = model.Rows(res.X, res.Y, z);
    const std::vector<std::vector<double>> Q = DenseInverse(kkt);
    int observed = 0, nCond = 0;
    for (const Row& r : rows) {
        if (r.p < 0) {
            ++nCond;
            continue;
        }
        ++observed;
        res.pvv += r.p * r.l * r.l;
        res.rowObs.push_back(r.obs);
        res.v.push_back(r.l);
        if (r.direction) {
            double q = 0;
            for (auto [k, a] : r.coef)
                for (auto [k2, a2] : r.coef) q += a * Q[k][k2] * a2;
            // The observation's redundancy share, 1 − p·a·Q·a': near 0 when nothing else checks
            // the direction, near 1 when the others determine it.
            res.dirRedundancy.push_back(1.0 - r.p * q);
        }
    }
    // Triangulation gives 42 directions − 18 unknowns = 24.
    res.redundancy = observed + nCond - m;
    // These pointers refer into rows, which must not be changed from here on.
    std::vector<const Row*> observedRows;
    for (const Row& r : rows)
        if (r.p >= 0) observedRows.push_back(&r);
    res.Qvv.assign(observed, std::vector<double>(observed));
    for (int a = 0; a < observed; ++a)
        for (int b = 0; b < observed; ++b) {
            double q = a == b ? 1.0 / observedRows[a]->p : 0.0;
            for (auto [k, x] : observedRows[a]->coef)
                for (auto [k2, y] : observedRows[b]->coef) q -= x * Q[k][k2] * y;
            res.Qvv[a][b] = q;
        }
    const int g = 2 * model.u;
    res.Qxx.assign(g, std::vector<double>(g));
    for (int i = 0; i < g; ++i)
        for (int j = 0; j < g; ++j) res.Qxx[i][j] = Q[i][j];
    // Reached when no correction was non-finite, also if the loop ended at its fiftieth pass.
    res.ok = true;
    return res;
}

namespace {

// Deterministic noise in units of sigma.
double Noise(size_t k) {
    static const double pattern[] = {0.8, -1.3, 0.4, 1.7, -0.6, -1.1, 0.9, -0.2, 1.2, -1.6, 0.3};
    // Repeats after eleven values, so observation 12 gets −1.3 again.
    return pattern[k % (sizeof pattern / sizeof pattern[0])];
}

// The order matters: callers take the first three as known, and Combined addresses K3, P2 and P5
// by index.
std::vector<NetPoint> BasePoints() {
    return {{"K1", 0, 0},       {"K2", 0, 2000},    {"K3", 2500, 1000}, {"P1", 1200, -300},
            {"P2", 1500, 1100}, {"P3", 1100, 2400}, {"P4", 2600, 2700}, {"P5", 2700, -200}};
}

// Every pair of points within reach, as (from, to) with from < to.
std::vector<std::pair<int, int>> Pairs(const std::vector<NetPoint>& pts, double reach) {
    std::vector<std::pair<int, int>> pairs;
    for (size_t a = 0; a < pts.size(); ++a)
        for (size_t b = a + 1; b < pts.size(); ++b)
            if (std::hypot(pts[a].x - pts[b].x, pts[a].y - pts[b].y) <= reach)
                pairs.push_back({static_cast<int>(a), static_cast<int>(b)});
    return pairs;
}

void AddNoise(Network& net, bool noisy) {
    // Noise set beforehand stays, when noisy.
    for (size_t k = 0; k < net.obs.size(); ++k) {
        // A noise of zero counts as not set. The pattern follows the observation's position, so
        // inserting one in a generator changes the noise of those after it.
        NetObs& o = net.obs[k];
        if (!noisy)
            o.noise = 0.0;
        else if (o.noise == 0.0)
            o.noise = Noise(k) * (o.type == 'S' ? 0.5 : 1.0);  // about one sigma
    }
}

}  // namespace

Network Triangulation(bool noisy) {
    Network net;
    net.points = BasePoints();
    net.nKnown = 3;
    for (auto [a, b] : Pairs(net.points, 2700)) {
        // Both ends observe each of the 21 pairs within reach, which gives 42 directions.
        net.obs.push_back({a, b, 'L'});
        net.obs.push_back({b, a, 'L'});
    }
    AddNoise(net, noisy);
    return net;
}

Network Trilateration(bool noisy) {
    Network net;
    net.points = BasePoints();
    net.nKnown = 3;
    // Without directions there are no orientation unknowns: 21 distances − 10 coordinates leave a
    // redundancy of 11.
    for (auto [a, b] : Pairs(net.points, 2700)) net.obs.push_back({a, b, 'S'});
    AddNoise(net, noisy);
    return net;
}

Network Traverse(bool noisy) {
    Network net;
    net.points = {{"A0", 0, 0},     {"A1", 500, 100},  {"B0", 400, 3000}, {"B1", 900, 3100},
                  {"T1", 300, 700}, {"T2", 650, 1300}, {"T3", 350, 1900}, {"T4", 700, 2450}};
    net.nKnown = 4;
    const int route[] = {0, 1, 4, 5, 6, 7, 2, 3};  // A0 A1 T1 .. T4 B0 B1
    // Stations A1 to B0 sight back and forward. The sides A0–A1 and B0–B1 between known points are
    // not measured, leaving 12 directions and 5 distances for 14 unknowns.
    for (int k = 1; k + 1 < 8; ++k) {
        net.obs.push_back({route[k], route[k - 1], 'L'});
        net.obs.push_back({route[k], route[k + 1], 'L'});
        if (k + 1 < 7) net.obs.push_back({route[k], route[k + 1], 'S'});
    }
    AddNoise(net, noisy);
    return net;
}

Network Combined(bool noisy) {
    Network net;
    net.points = BasePoints();
    // The azimuth from K1 is then about 0.38"; the noise of −1.2" set below takes it to −0.82",
    // stored just under 2π. At a hair over 2700 m, Pairs leaves this sight out.
    net.points[7].y = 0.005;  // P5 almost due north of K1: azimuths across north
    net.nKnown = 3;
    net.dirSigma = {1.0f, 2.0f};
    net.distA = {2.0f, 3.0f};
    net.distB = {2.0f, 3.0f};
    // P6 beside K3 as seen from P2, 0.3" further on: its direction from P2
    // crosses the station's first direction once noise is added.
    const NetPoint& p2 = net.points[4];
    const NetPoint& k3 = net.points[2];
    const double a = std::atan2(k3.y - p2.y, k3.x - p2.x) + 0.3 / kRho;
    const double s = 2 * std::hypot(k3.x - p2.x, k3.y - p2.y);
    // The references p2 and k3 must not be used after this call, which may move the points.
    net.points.push_back({"P6", p2.x + s * std::cos(a), p2.y + s * std::sin(a)});
    for (auto [a, b] : Pairs(net.points, 2700)) {
        // P2 and P6 are left out because their observations are added by hand below, in a chosen
        // order.
        if (a == 4 || b == 4 || a == 8 || b == 8) continue;
        net.obs.push_back({a, b, 'L'});
        net.obs.push_back({b, a, 'L', 0.0, -1, 2});
        if ((a + b) % 2 == 0) net.obs.push_back({a, b, 'S'});
    }
    // P2: first direction to K3, then P6 (order flips with noise), K1, P3.
    net.obs.push_back({4, 2, 'L', 0.2});
    // P6 lies 0.3" past K3, but the noise puts it at −0.7" against K3's 0.2", so its reduced
    // direction is −0.9" and wraps to just under 2π.
    net.obs.push_back({4, 8, 'L', -1.0});
    net.obs.push_back({4, 0, 'L'});
    net.obs.push_back({4, 5, 'L'});
    net.obs.push_back({4, 0, 'S'});
    // One equation and one new orientation unknown, so it adds nothing to the redundancy; P6 is
    // fixed by the direction from P2 and its distance to K3.
    net.obs.push_back({8, 2, 'L'});  // P6: a single direction
    net.obs.push_back({8, 2, 'S'});
    // Reciprocal distances in different groups, one with its own sigma.
    net.obs.push_back({0, 4, 'S', 0.0, -1, 2});
    net.obs.push_back({5, 4, 'S', 0.0, 0.6});
    net.obs.push_back({4, 5, 'S', 0.0, -1, 1});
    // Azimuths, one across north.
    net.obs.push_back({0, 7, 'A', -1.2});  // observed just west of north
    net.obs.push_back({1, 5, 'A'});
    AddNoise(net, noisy);
    return net;
}

Network Grid(int nx, int ny, bool noisy) {
    Network net;
    const int last = nx * ny - 1;
    // Point index of grid node k: the two known corners first, then the rest
    // in row order.
    auto index = [&](int k) { return k == 0 ? 0 : k == last ? 1 : k + 1; };
    // Sized beforehand because the nodes are not filled in index order. In a 5 × 6 grid, node 29
    // goes to index 1 and node 1 to index 2.
    net.points.resize(nx * ny);
    for (int k = 0; k <= last; ++k)
        net.points[index(k)] = {"G" + std::to_string(k), 500.0 * (k / nx), 500.0 * (k % nx)};
    net.nKnown = 2;
    for (int k = 0; k <= last; ++k) {
        const int row = k / nx, col = k % nx;
        // Neighbours in the order +y, +x, −y, −x. The first one inside the grid becomes the
        // station's zero direction, and taking distances only for the first two measures each side
        // once.
        const int around[4][2] = {{row, col + 1}, {row + 1, col}, {row, col - 1}, {row - 1, col}};
        for (int e = 0; e < 4; ++e) {
            const int r = around[e][0], c = around[e][1];
            if (r < 0 || r >= ny || c < 0 || c >= nx) continue;
            net.obs.push_back({index(k), index(r * nx + c), 'L'});
            if (e < 2) net.obs.push_back({index(k), index(r * nx + c), 'S'});
        }
    }
    AddNoise(net, noisy);
    return net;
}

Network DetailSurvey(bool noisy) {
    Network net;
    net.points = {{"S", 1000, 1000}, {"O1", 2000, 1300}, {"O2", 400, 2000}, {"Q", 1300, 700}};
    net.nKnown = 3;
    constexpr int kPoints = 40;
    for (int k = 0; k < kPoints; ++k) {
        // Each point lies 7 m further out than the one before and about 2.4 radians round, so the
        // points spread about S at radii from 30 m to 303 m.
        const double a = 2.399963229728653 * k, r = 30.0 + 7.0 * k;
        net.points.push_back(
            {"P" + std::to_string(k + 1), 1000 + r * std::cos(a), 1000 + r * std::sin(a)});
    }
    const int S = 0, O1 = 1, O2 = 2, Q = 3, P = 4;
    for (int t : {O1, O2, Q}) net.obs.push_back({S, t, 'L'});
    net.obs.push_back({S, Q, 'S'});
    for (int k = 0; k < kPoints; ++k) {
        net.obs.push_back({S, P + k, 'L'});
        net.obs.push_back({S, P + k, 'S'});
    }
    net.obs.push_back({Q, S, 'L'});
    // The second sight gives these 20 points a check; a point seen only from S has as many
    // observations as unknowns.
    for (int k = 0; k < kPoints / 2; ++k) {
        net.obs.push_back({Q, P + k, 'L'});
        net.obs.push_back({Q, P + k, 'S'});
    }
    // The sights to S and Q tie O1 to the rest, and those to the fifth and sixth new points give
    // these two a third station.
    for (int t : {S, Q, P + 4, P + 5}) net.obs.push_back({O1, t, 'L'});
    AddNoise(net, noisy);
    return net;
}

}  // namespace planetest
