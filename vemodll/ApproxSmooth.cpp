#include "vemodll/ApproxSmooth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "vemodll/ApproxProgress.h"
#include "vemodll/ApproxSigma.h"
#include "vemodll/ApproxState.h"
#include "vemodll/NestedDissection.h"
#include "vemodll/SparseNormals.h"

namespace vemo::approx {
namespace {

// One observation between two placed points, linearised at the current
// coordinates. The derivatives by the target's x and y are those by the
// station's negated (exactly), so only the station's are kept: a network's
// lines are the largest part of the fit's memory.
struct Line {
    int us = -1, ut = -1;     // first unknowns of station and target, -1 for a fixed point
    double weight = 0.0;      // 1 / sigma²
    double a[2] = {};         // derivative by x, y of the station
    double misclosure = 0.0;  // observed − computed: radians or metres
};

// Every station's directions share an orientation unknown; it is eliminated
// by taking from each direction the weighted mean of its set.
struct DirectionSet {
    int begin = 0, end = 0;  // lines of one station
    int station = -1;
};

using Vector = std::vector<double>;

// Points and orientations in the widest part of a frame whose normal
// equations are solved through their factor.
constexpr size_t kWidestFactorised = 96;

double Dot(const Vector& a, const Vector& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

class FrameFit {
public:
    // The points of `frame` move, except those `held` (per point).
    FrameFit(int frame, const std::vector<char>& held);
    bool Empty() const { return m_lines.empty() || m_unknowns == 0; }
    // Weighted square sum of the misclosures, orientations eliminated.
    double Objective() const;
    // One Gauss–Newton pass, its equations solved until their residual
    // (squared) is `reduction` of what it started at; returns the largest
    // move of a point (metres).
    double Step(double reduction);
    // Weights each observation by how well it fits now: one whose reduced
    // residual is far beyond what the others show, and at least `least`
    // sigmas, counts less, so that a blunder pulls no harder than that.
    void Reweight(double least);
    // The coordinates moved outside the fit: linearised afresh.
    void Relinearise() { Linearise(); }

private:
    void Linearise();
    void AddLine(int j, int s, int t, char type);
    // v holds one value per line: each direction set loses its weighted mean.
    void Reduce(Vector& v) const;
    // The misclosures, reduced; in the scratch vector, valid until its next use.
    const Vector& ReducedMisclosures() const;
    // y = Aᵀ W (reduced v) over the unknowns.
    void Scatter(const Vector& v, Vector& y) const;
    void Apply(const Vector& x, Vector& y) const;
    void Precondition(const Vector& r, Vector& z) const;
    void BuildPreconditioner();
    // Solves into m_x; stops once the preconditioned residual (squared) is
    // below `floor`.
    void Solve(const Vector& b, double floor);
    // Sets up the factor of the normal equations, each station's
    // orientation an unknown of its own; false when it would be too large.
    bool AnalyseDirect();
    void SolveDirect(const Vector& b);

    std::vector<int> m_first;  // per point: its first unknown, -1 for a fixed point
    int m_unknowns = 0;
    std::vector<Line> m_lines;
    std::vector<int> m_obs;        // per line: its observation
    std::vector<char> m_type;      // per line: 'L', 'S' or 'A'
    std::vector<double> m_weight;  // per line: 1 / sigma²; the line's own holds it times its factor
    std::vector<DirectionSet> m_sets;
    double m_trace = 0.0;  // of the normal matrix, before the orientations are eliminated
    Vector m_block;        // per point: inverse of its 2 × 2 diagonal block, xx xy yy
    // The passes' vectors, kept from pass to pass: a network's worth of
    // fresh memory every pass costs more than the arithmetic on it.
    mutable Vector m_scratch;             // one value per line
    Vector m_b, m_z, m_x, m_r, m_q, m_p;  // one value per unknown
    // The factor, when it is small enough: then every pass solves with it.
    bool m_direct = false;
    CSparseNormals m_normals;
    std::vector<int> m_orientationOf;  // per direction set: its unknown, after the points'
    int m_directUnknowns = 0;
};

FrameFit::FrameFit(int frame, const std::vector<char>& held) {
    const CPlaneRecord& r = Record();
    // Unknowns and lines in the order of the names: the same network gives
    // the same sums whatever the order of its stations in the file.
    m_first.assign(r.m_nPoint, -1);
    for (const int p : NameOrder())
        if (!held[p] && nPointStatus[p] == frame) m_first[p] = 2 * m_unknowns++;
    m_unknowns *= 2;
    m_lines.reserve(r.m_nObs);
    m_obs.reserve(r.m_nObs);
    m_type.reserve(r.m_nObs);
    m_weight.reserve(r.m_nObs);
    for (const int s : NameOrder()) {
        if (nPointStatus[s] != frame) continue;
        DirectionSet set{static_cast<int>(m_lines.size()), 0, s};
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            const int t = r.m_nTarget[j];
            const char type = r.m_cObsType[j];
            if (t == s || nPointStatus[t] != frame || type != 'L') continue;
            AddLine(j, s, t, type);
        }
        set.end = static_cast<int>(m_lines.size());
        if (set.end > set.begin) m_sets.push_back(set);
        for (int j = FirstObs(s); j < EndObs(s); ++j) {
            const int t = r.m_nTarget[j];
            const char type = r.m_cObsType[j];
            // Azimuths hold only in the known points' frame.
            const bool usable = (type == 'A' && frame == 0) || (type == 'S' && r.m_dObs[j] > 0.0);
            if (t != s && nPointStatus[t] == frame && usable) AddLine(j, s, t, type);
        }
    }
    m_direct = m_unknowns > 0 && AnalyseDirect();
    Linearise();
}

void FrameFit::AddLine(int j, int s, int t, char type) {
    Line line;
    line.us = m_first[s];
    line.ut = m_first[t];
    line.weight = ObservationWeight(j);
    m_weight.push_back(line.weight);
    m_lines.push_back(line);
    m_obs.push_back(j);
    m_type.push_back(type);
}

void FrameFit::Linearise() {
    const CPlaneRecord& r = Record();
    const IncomingObservations& in = Incoming();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        const int j = m_obs[i];
        const PlanePoint s = PointAt(in.station[j]), t = PointAt(r.m_nTarget[j]);
        const double dx = t.x - s.x, dy = t.y - s.y;
        const double d2 = dx * dx + dy * dy;
        const double observed = r.m_dObs[j];
        if (!(d2 > 0.0)) {
            line.a[0] = line.a[1] = 0.0;  // coinciding points: left out
            line.misclosure = 0.0;
        } else if (m_type[i] == 'S') {
            const double d = std::sqrt(d2);
            line.a[0] = -dx / d;
            line.a[1] = -dy / d;
            line.misclosure = observed - d;
        } else {
            line.a[0] = dy / d2;
            line.a[1] = -dx / d2;
            line.misclosure = WrapAngle(observed - Bearing(s, t));
        }
    }
    // Directions are measured from an arbitrary zero: their misclosures are
    // brought next to each other (the set's mean is taken off in Reduce).
    for (const DirectionSet& set : m_sets) {
        const double reference = m_lines[set.begin].misclosure;
        for (int i = set.begin; i < set.end; ++i)
            m_lines[i].misclosure = reference + WrapAngle(m_lines[i].misclosure - reference);
    }
    BuildPreconditioner();
}

void FrameFit::Reduce(Vector& v) const {
    for (const DirectionSet& set : m_sets) {
        double sum = 0.0, weights = 0.0;
        for (int i = set.begin; i < set.end; ++i) {
            sum += m_lines[i].weight * v[i];
            weights += m_lines[i].weight;
        }
        // A single direction says nothing once its station is oriented.
        const double mean = set.end - set.begin >= 2 && weights > 0.0 ? sum / weights : 0.0;
        for (int i = set.begin; i < set.end; ++i)
            v[i] = set.end - set.begin >= 2 ? v[i] - mean : 0.0;
    }
}

void FrameFit::Scatter(const Vector& v, Vector& y) const {
    y.assign(m_unknowns, 0.0);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        const double wv = line.weight * v[i];
        if (line.us >= 0) y[line.us] += wv * line.a[0], y[line.us + 1] += wv * line.a[1];
        if (line.ut >= 0) y[line.ut] -= wv * line.a[0], y[line.ut + 1] -= wv * line.a[1];
    }
}

void FrameFit::Apply(const Vector& x, Vector& y) const {
    Vector& v = m_scratch;
    v.resize(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        double sum = 0.0;
        if (line.us >= 0) sum += line.a[0] * x[line.us] + line.a[1] * x[line.us + 1];
        if (line.ut >= 0) sum -= line.a[0] * x[line.ut] + line.a[1] * x[line.ut + 1];
        v[i] = sum;
    }
    Reduce(v);
    Scatter(v, y);
}

// The 2 × 2 blocks of the normal matrix on its diagonal, before the
// orientations are eliminated, inverted.
void FrameFit::BuildPreconditioner() {
    m_block.assign(3 * (m_unknowns / 2), 0.0);
    for (const Line& line : m_lines) {
        // The target's derivatives are the station's negated: the same products.
        for (const int u : {line.us, line.ut}) {
            if (u < 0) continue;
            double* b = &m_block[3 * (u / 2)];
            b[0] += line.weight * line.a[0] * line.a[0];
            b[1] += line.weight * line.a[0] * line.a[1];
            b[2] += line.weight * line.a[1] * line.a[1];
        }
    }
    m_trace = 0.0;
    for (size_t i = 0; i < m_block.size(); i += 3) {
        double* b = &m_block[i];
        m_trace += b[0] + b[2];
        const double det = b[0] * b[2] - b[1] * b[1];
        if (det > 1e-12 * (b[0] + b[2]) * (b[0] + b[2])) {
            const double xx = b[2] / det, xy = -b[1] / det, yy = b[0] / det;
            b[0] = xx, b[1] = xy, b[2] = yy;
        } else {
            b[0] = b[0] > 0.0 ? 1.0 / b[0] : 0.0;
            b[2] = b[2] > 0.0 ? 1.0 / b[2] : 0.0;
            b[1] = 0.0;
        }
    }
}

void FrameFit::Precondition(const Vector& r, Vector& z) const {
    z.resize(r.size());
    for (size_t u = 0; u < r.size(); u += 2) {
        const double* b = &m_block[3 * (u / 2)];
        z[u] = b[0] * r[u] + b[1] * r[u + 1];
        z[u + 1] = b[1] * r[u] + b[2] * r[u + 1];
    }
}

// Conjugate gradients on the normal equations: each pass costs one sweep
// over the observations, and the pull of far known points reaches across
// the network in a number of passes that grows with its width only.
void FrameFit::Solve(const Vector& b, double floor) {
    Vector &x = m_x, &r = m_r, &z = m_z, &q = m_q, &p = m_p;
    x.assign(b.size(), 0.0);
    r = b;
    Precondition(r, z);
    p = z;
    double rz = Dot(r, z);
    const int limit = 200 + 20 * static_cast<int>(std::sqrt(static_cast<double>(b.size())));
    for (int pass = 0; pass < limit && rz > floor; ++pass) {
        // A pass is a sweep over the lines: the user's 取消 is looked at now
        // and then, not at every one.
        if (pass % 16 == 15) CheckCancel();
        Apply(p, q);
        const double pq = Dot(p, q);
        if (!(pq > 0.0)) break;
        const double alpha = rz / pq;
        double largest = 0.0;  // metres
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] += alpha * p[i], r[i] -= alpha * q[i];
            largest = std::max(largest, std::fabs(alpha * p[i]));
        }
        // No point moves a hundredth of a millimetre: the rest is the adjustment's.
        if (largest < 1e-5) break;
        Precondition(r, z);
        const double next = Dot(r, z);
        for (size_t i = 0; i < p.size(); ++i) p[i] = z[i] + next / rz * p[i];
        rz = next;
    }
}

bool FrameFit::AnalyseDirect() {
    const int points = m_unknowns / 2;
    m_orientationOf.assign(m_sets.size(), -1);
    int unknowns = m_unknowns;
    for (size_t k = 0; k < m_sets.size(); ++k)
        if (m_sets[k].end - m_sets[k].begin >= 2) m_orientationOf[k] = unknowns++;
    // Nodes: the points that move, then the orientations.
    // Each line ties its station, its target and its station's orientation.
    auto node = [&](int u) {
        return u < 0 ? -1 : u < m_unknowns ? u / 2 : points + u - m_unknowns;
    };
    std::vector<std::array<int, 3>> ties(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i)
        ties[i] = {node(m_lines[i].us), node(m_lines[i].ut), -1};
    for (size_t k = 0; k < m_sets.size(); ++k)
        for (int i = m_sets[k].begin; i < m_sets[k].end; ++i) ties[i][2] = node(m_orientationOf[k]);
    NodeGraph graph;
    TieGroups(graph, points + unknowns - m_unknowns, ties);
    const Dissected dissected = NestedDissectionOrder(graph);
    // Conjugate gradients reach across a frame in as many passes as it is
    // long, each pass a sweep over the lines; the factor costs the square of
    // its width at each of its points. The factor is taken where the frame
    // is much longer than wide (a traverse, a corridor), the passes where it
    // is about as wide as long (a block, a grid).
    const double widest = static_cast<double>(dissected.widest);
    if (widest > kWidestFactorised || widest * widest * widest > 16.0 * graph.Size()) return false;
    std::vector<RowUnknowns> rows(m_lines.size(), RowUnknowns{-1, -1, -1, -1, -1});
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        rows[i][0] = line.us, rows[i][2] = line.ut;
        if (line.us >= 0) rows[i][1] = line.us + 1;
        if (line.ut >= 0) rows[i][3] = line.ut + 1;
    }
    for (size_t k = 0; k < m_sets.size(); ++k)
        for (int i = m_sets[k].begin; i < m_sets[k].end; ++i) rows[i][4] = m_orientationOf[k];
    std::vector<int> order;
    order.reserve(static_cast<size_t>(unknowns));
    for (const int n : dissected.order) {
        if (n < points) {
            order.push_back(2 * n);
            order.push_back(2 * n + 1);
        } else {
            order.push_back(m_unknowns + n - points);
        }
    }
    m_directUnknowns = unknowns;
    const size_t limit = 64 * static_cast<size_t>(unknowns) + 1000000;
    return m_normals.Analyse(unknowns, rows, order, limit);
}

void FrameFit::SolveDirect(const Vector& b) {
    std::vector<RowCoefficients> coefficients(m_lines.size());
    std::vector<double> weights(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        coefficients[i] = {line.a[0], line.a[1], -line.a[0], -line.a[1], -1.0};
        weights[i] = line.weight;
    }
    // A station's only direction says nothing once the station is oriented.
    for (size_t k = 0; k < m_sets.size(); ++k)
        if (m_orientationOf[k] < 0)
            for (int i = m_sets[k].begin; i < m_sets[k].end; ++i) weights[i] = 0.0;
    m_normals.Factorise(coefficients, weights);
    // The orientations' right-hand sides are zero: the misclosures of each
    // set are taken about their mean.
    m_x.assign(static_cast<size_t>(m_directUnknowns), 0.0);
    std::copy(b.begin(), b.end(), m_x.begin());
    m_normals.Solve(m_x);
}

const Vector& FrameFit::ReducedMisclosures() const {
    Vector& v = m_scratch;
    v.resize(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) v[i] = m_lines[i].misclosure;
    Reduce(v);
    return v;
}

double FrameFit::Objective() const {
    const Vector& v = ReducedMisclosures();
    double sum = 0.0;
    for (size_t i = 0; i < m_lines.size(); ++i) sum += m_lines[i].weight * v[i] * v[i];
    return sum;
}

void FrameFit::Reweight(double least) {
    const Vector& v = ReducedMisclosures();
    // Residuals in sigmas; their median says what fitting means here.
    std::vector<double> u(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) u[i] = std::fabs(v[i]) * std::sqrt(m_weight[i]);
    std::vector<double> sorted = u;
    if (sorted.empty()) return;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double limit = std::max(least, 4.5 * sorted[sorted.size() / 2]);
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].weight = u[i] <= limit ? m_weight[i] : m_weight[i] * limit / u[i];
    BuildPreconditioner();
}

double FrameFit::Step(double reduction) {
    Vector& b = m_b;
    Scatter(ReducedMisclosures(), b);
    // No closer than what coordinates a tenth of a micrometre off would leave.
    if (m_direct) {
        SolveDirect(b);
    } else {
        Precondition(b, m_z);
        Solve(b, std::max(reduction * Dot(b, m_z), 1e-14 * m_trace));
    }
    const Vector& x = m_x;
    double largest = 0.0;
    for (int p = 0; p < Record().m_nPoint; ++p) {
        const int u = m_first[p];
        if (u < 0) continue;
        const PlanePoint at = PointAt(p);
        PutPoint(p, {at.x + x[u], at.y + x[u + 1]});
        largest = std::max(largest, std::hypot(x[u], x[u + 1]));
    }
    Linearise();
    return largest;
}

}  // namespace

double FrameMisfit(int frame) {
    const std::vector<char> held(static_cast<size_t>(Record().m_nPoint), 1);
    return FrameFit(frame, held).Objective();
}

void SmoothFrame(int frame, const std::vector<char>& held, const SmoothOptions& options) {
    FrameFit fit(frame, held);
    if (fit.Empty()) return;
    CPlaneRecord& r = Record();
    const std::vector<double> x(r.m_dX), y(r.m_dY);
    // Every pass weighs the observations by how they fit: the first only
    // holds back those a hundred sigmas off (blunders, not what the points'
    // placing carried along), the later ones any far beyond the rest. A
    // pass that moves no point by a millimetre leaves too little for the
    // linearisation to matter.
    for (int pass = 0; pass < options.passes; ++pass) {
        CheckCancel();
        fit.Reweight(pass == 0 ? 100.0 : 3.0);
        const double moved = fit.Step(pass == 0 ? options.firstReduction : options.laterReduction);
        if (!(moved > 1e-3)) break;
    }
    // Kept only when the observations, so weighed, agree better than before.
    const double after = fit.Objective();
    const std::vector<double> fittedX(r.m_dX), fittedY(r.m_dY);
    r.m_dX = x;
    r.m_dY = y;
    fit.Relinearise();
    const double before = fit.Objective();
    if (after <= before && std::isfinite(after)) {
        r.m_dX = fittedX;
        r.m_dY = fittedY;
    }
}

}  // namespace vemo::approx
