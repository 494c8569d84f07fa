/*
 * Prepares free networks for the engine under test and computes, without that engine, what it
 * should find. LoadFreeNetwork fills a record with weights and reduced coordinates.
 * ReferenceSolution solves the same observations with just enough held to fix the datum, then uses
 * DatumBasis and the small matrix helpers to carry the cofactors over to the weighted datum. Both
 * reduce by the same mean, so their coordinates compare directly.
 */
#include "tests/adjust/PlaneFreeNetwork.h"

#include <cmath>

#include "vemowin/data/ReadFree.h"

using planetest::DenseResult;
using planetest::Network;

namespace freetest {

using Matrix = std::vector<std::vector<double>>;

void LoadFreeNetwork(CReadFree& record, const Network& net, double shift,
                     std::vector<float> weights, double x0, double y0) {
    Network moved = net;
    moved.nKnown = 0;
    for (auto& p : moved.points) p.x += x0, p.y += y0;
    planetest::LoadNetwork(moved, record, shift);
    const int n = record.m_nPoint;
    if (weights.empty()) weights.assign(n, 1.0f);
    record.m_fDatumWeight = weights;
    double sx = 0, sy = 0, sw = 0;
    // A weight only decides whether a point counts, not how much: weights 0, 1 and 2.5 give the
    // plain mean of the last two points.
    for (int p = 0; p < n; ++p)
        if (weights[p] > 0) sx += record.m_dX[p], sy += record.m_dY[p], sw += 1;
    record.m_dMeanX = sx / sw;
    record.m_dMeanY = sy / sw;
    // Points of weight 0 are reduced as well, so that the whole network keeps one origin.
    for (int p = 0; p < n; ++p)
        record.m_dX[p] -= record.m_dMeanX, record.m_dY[p] -= record.m_dMeanY;
}

Matrix DatumBasis(const std::vector<double>& X, const std::vector<double>& Y, bool rotation,
                  bool scale) {
    const size_t u = X.size();
    const size_t d = 2 + rotation + scale;
    Matrix E(2 * u, std::vector<double>(d, 0.0));
    for (size_t k = 0; k < u; ++k) {
        E[2 * k][0] = 1.0;
        E[2 * k + 1][1] = 1.0;
        size_t c = 2;
        // The point (100, 200) gets (-200, 100) for the rotation and (100, 200) for the scale. The
        // scale moves up to column 2 when the rotation is absent.
        if (rotation) E[2 * k][c] = -Y[k], E[2 * k + 1][c] = X[k], ++c;
        if (scale) E[2 * k][c] = X[k], E[2 * k + 1][c] = Y[k];
    }
    return E;
}

namespace {

bool Has(const Network& net, char type) {
    for (const auto& o : net.obs)
        if (o.type == type) return true;
    return false;
}

// B must have at least one row, because its width is read from B[0].
Matrix Multiply(const Matrix& A, const Matrix& B) {
    Matrix C(A.size(), std::vector<double>(B[0].size(), 0.0));
    for (size_t i = 0; i < A.size(); ++i)
        for (size_t k = 0; k < B.size(); ++k)
            for (size_t j = 0; j < B[0].size(); ++j) C[i][j] += A[i][k] * B[k][j];
    return C;
}

Matrix Transpose(const Matrix& A) {
    Matrix T(A[0].size(), std::vector<double>(A.size()));
    for (size_t i = 0; i < A.size(); ++i)
        for (size_t j = 0; j < A[0].size(); ++j) T[j][i] = A[i][j];
    return T;
}

}  // namespace

FreeReference ReferenceSolution(const Network& net, double shift,
                                const std::vector<float>& weights) {
    const bool rotation = !Has(net, 'A'), scale = !Has(net, 'S');
    Network held = net;
    held.nKnown = 1;
    if (rotation) held.obs.push_back({0, 1, 'A', 0.0, 0.0});
    if (scale) held.obs.push_back({0, 1, 'S', 0.0, 0.0});
    CRead ref;
    planetest::LoadNetwork(held, ref, shift);
    const DenseResult dense = planetest::DenseAdjust(ref, ref.m_dX, ref.m_dY);
    FreeReference out;
    // On failure ok stays false and the vectors stay empty, so callers test ok first.
    if (!dense.ok) return out;
    const size_t u = net.points.size(), g = 2 * u;
    out.pvv = dense.pvv;
    out.redundancy = dense.redundancy;
    double sx = 0, sy = 0, sw = 0;
    for (size_t p = 0; p < u; ++p)
        if (weights[p] > 0) sx += dense.X[p], sy += dense.Y[p], sw += 1;
    for (size_t p = 0; p < u; ++p) {
        out.X.push_back(dense.X[p] - sx / sw);
        out.Y.push_back(dense.Y[p] - sy / sw);
    }
    // The held point's cofactors are zero.
    Matrix Qc(g, std::vector<double>(g, 0.0));
    // The solver leaves the held point out: the X of point 1 is index 2 here and 0 in Qxx.
    for (size_t i = 2; i < g; ++i)
        for (size_t j = 2; j < g; ++j) Qc[i][j] = dense.Qxx[i - 2][j - 2];
    // S = I − E·(E'·W·E)⁻¹·E'·W, W the datum weights on the coordinates.
    const Matrix E = DatumBasis(out.X, out.Y, rotation, scale);
    Matrix WE = E;
    for (size_t i = 0; i < g; ++i)
        for (double& v : WE[i]) v *= weights[i / 2];
    const Matrix EtWE = Multiply(Transpose(E), WE);
    const Matrix inv = planetest::DenseInverse(EtWE);
    // W is diagonal, so the transpose of W·E serves as E'·W.
    Matrix S = Multiply(Multiply(E, inv), Transpose(WE));
    for (size_t i = 0; i < g; ++i)
        for (size_t j = 0; j < g; ++j) S[i][j] = (i == j ? 1.0 : 0.0) - S[i][j];
    out.Q = Multiply(Multiply(S, Qc), Transpose(S));
    out.ok = true;
    return out;
}

}  // namespace freetest
