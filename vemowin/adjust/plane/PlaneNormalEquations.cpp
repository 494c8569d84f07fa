// Error equations and profile normal equations of the plane engine: merging
// of reciprocal distances, the profile, coefficients and constant terms,
// weights, elimination of the orientation unknowns and the condition rows of
// fixed azimuths and sides.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/TextFormat.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"
#include "vemowin/data/PointOrdering.h"
#include "vemowin/data/Read.h"

namespace {

// Coordinates closer than this (metres) are taken as one point.
constexpr double kCoincident = 1e-6;

bool IsMerged(const CPlaneRecord& record, int j) {
    return record.m_cObsType[j] == 'S' && record.m_dObs[j] < 0;
}

int DirectionCount(const CPlaneRecord& record, int i) {
    int count = 0;
    for (int j = record.m_nFirstObs[i]; j <= record.m_nLastObs[i]; ++j)
        if (record.m_cObsType[j] == 'L') ++count;
    return count;
}

int DirectionSetCount(const CPlaneRecord& record) {
    int sets = 0;
    for (int i = 0; i < record.m_nPoint; ++i)
        if (record.IsStation(i) && DirectionCount(record, i) > 0) ++sets;
    return sets;
}

// Tolerance (millimetres) of the difference of a reciprocal pair: three times
// the a-priori error of distance m from its group, or from its own sigma when
// the line gave one outside the groups.
double ReciprocalTolerance(const CPlaneRecord& record, int m) {
    const int g = record.m_nObsGroup[m];
    const double S = record.m_dObs[m];
    if (g >= 1 && g <= record.m_nGroup)
        return 3.0 * (record.m_fDistA[g - 1] + record.m_fDistB[g - 1] * S * 0.001);
    return 3.0 * record.m_dSigma[m] * 10.0;
}

// Merges observed distance m (station k) into observed distance j (station i)
// with weights 1/σ², or by the plain mean.
void MergeReciprocal(CPlaneRecord& record, const CFormationRule& rule, int i, int j, int k, int m) {
    double& Sj = record.m_dObs[j];
    double& Sm = record.m_dObs[m];
    const double d = std::fabs(Sm - Sj) * 1000.0;
    if (d > ReciprocalTolerance(record, m))
        vemo::ShowMessage(
            vemo::FormatText("%s和%s之间往返测\n距离超限:%.1lfmm", record.m_strNames[i].c_str(),
                             record.m_strNames[k].c_str(), d),
            rule.caption, vemo::MsgIcon::Warning);
    const double sj = record.m_dSigma[j], sm = record.m_dSigma[m];
    if (rule.plainMeanMerge) {
        Sj = (Sm + Sj) / 2.0;
        Sm = -Sm;
        record.m_dSigma[j] = std::sqrt(0.25 * sj * sj + 0.25 * sm * sm);
        return;
    }
    const double pj = 1.0 / (sj * sj), pm = 1.0 / (sm * sm);
    Sj = (pm * Sm + pj * Sj) / (pj + pm);
    Sm = -Sm;
    const double fj = pj / (pj + pm), fm = pm / (pj + pm);
    record.m_dSigma[j] = std::sqrt(fj * fj * sj * sj + fm * fm * sm * sm);
}

// Observations m that measure j's side back from its target k: only when
// k's name comes after i's (k's visit merges the pair otherwise). Which of
// the two stations keeps the merged distance goes by their names, never by
// where their blocks stand in the file, so the same field book in another
// station order counts the same distances.
void MergeReciprocals(CPlaneRecord& record, const CFormationRule& rule, int i, int j) {
    const int k = record.m_nTarget[j];
    if (k < 0 || k >= record.m_nPoint || !record.IsStation(k)) return;
    if (!(record.m_strNames[i] < record.m_strNames[k])) return;
    for (int m = record.m_nFirstObs[k]; m <= record.m_nLastObs[k]; ++m) {
        if (record.m_cObsType[m] != 'S' || record.m_nTarget[m] != i) continue;
        if (record.m_dObs[m] <= 0 || record.m_dSigma[m] <= rule.fixedSigma)
            continue;  // merged already, or a fixed side that must stay a condition
        MergeReciprocal(record, rule, i, j, k, m);
    }
}

}  // namespace

bool CPlaneFormation::IsFixedObservation(int j) const {
    const char type = m_record.m_cObsType[j];
    if (type == 'L') return false;
    // Once reciprocal distances are merged the class stands as it was
    // decided before: a merged sigma may fall to the threshold, and the side
    // would turn into a condition nobody counted.
    const bool fixed = j < static_cast<int>(m_bFixedBeforeMerge.size())
                           ? m_bFixedBeforeMerge[j] != 0
                           : m_record.m_dSigma[j] <= m_rule.fixedSigma;
    return fixed && (type == 'A' || m_record.m_dObs[j] > 0);
}

double CPlaneFormation::ObservationWeight(int j) const {
    if (IsFixedObservation(j)) return 0.0;
    const double s = m_record.m_dSigma[j];
    switch (m_rule.weight) {
        case CFormationRule::Weight::Unit:
            return 1.0;
        case CFormationRule::Weight::InverseVariance:
            return 1.0 / (s * s);
        case CFormationRule::Weight::RelativeToFirstGroup:
            break;
    }
    const double s0 = m_record.m_fDirSigma[0];
    return s0 * s0 / (s * s);
}

double CPlaneFormation::WrapAngle(double a) {
    a = std::fmod(a, 2.0 * PI);
    if (a > PI) a -= 2.0 * PI;
    if (a <= -PI) a += 2.0 * PI;
    return a;
}

double CPlaneFormation::DirectionConstant(int j, int j0, double A, double A0) const {
    const double observed = m_record.m_dObs[j] - m_record.m_dObs[j0];
    return WrapAngle((A - A0) - observed) * kRho;
}

int CPlaneFormation::CheckObservations() {
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const char type = m_record.m_cObsType[j];
            const char* from = m_record.m_strNames[i].c_str();
            const char* to = m_record.m_strNames[m_record.m_nTarget[j]].c_str();
            std::string problem;
            if (m_record.m_nTarget[j] == i)
                problem = vemo::FormatText("测站%s观测了自身!", from);
            else if (type == 'L' && !(m_record.m_dSigma[j] > 0))
                problem = vemo::FormatText("%s--->%s的方向观测值没有大于0的先验中误差!", from, to);
            else if (type == 'S' && m_record.m_dObs[j] == 0)
                problem = vemo::FormatText("%s--->%s的距离观测值为0!", from, to);
            if (problem.empty()) continue;
            vemo::ShowMessage(problem + "\n平差无法进行。", m_rule.caption, vemo::MsgIcon::Error);
            StateShortReport();
            return 0;
        }
    }
    return 1;
}

int CPlaneFormation::CheckReciprocalDistances() {
    m_nFixedAzimuth = m_nAzimuth = m_nFixedSide = 0;
    m_bFixedBeforeMerge.clear();
    std::vector<char> fixed(m_record.m_nObs, 0);
    for (int j = 0; j < m_record.m_nObs; ++j) fixed[j] = IsFixedObservation(j) ? 1 : 0;
    m_bFixedBeforeMerge = std::move(fixed);
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const char type = m_record.m_cObsType[j];
            if (type == 'A') {
                (IsFixedObservation(j) ? m_nFixedAzimuth : m_nAzimuth) += 1;
            } else if (type == 'S' && m_record.m_dObs[j] > 0) {
                // Fixed or observed is decided before any merge, and a fixed
                // side is never merged, so no side changes class afterwards.
                if (IsFixedObservation(j))
                    ++m_nFixedSide;
                else
                    MergeReciprocals(m_record, m_rule, i, j);
            }
        }
    }
    m_nUnknown = m_nFixedSide + CoordinateUnknowns() + m_nFixedAzimuth;
    return 1;
}

// The sides the point order follows: directions and distances join their
// station and target, as in the ordered file; azimuths do not.
OrderingGraph CPlaneFormation::OrderingSides() const {
    std::vector<CEdge> sides;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j)
            if (m_record.m_cObsType[j] == 'L' || m_record.m_cObsType[j] == 'S')
                sides.push_back(CEdge{i, m_record.m_nTarget[j], 0.0});
    }
    return MakeOrderingGraph(m_record.m_nPoint, m_record.m_nKnown, sides);
}

void CPlaneFormation::AssignOrientations() {
    m_nSetStation.clear();
    m_nSetOrientation.clear();
    m_nOrientation = 0;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        const int directions = DirectionCount(m_record, i);
        if (directions == 0) continue;
        m_nSetStation.push_back(i);
        const bool kept = directions > m_rule.orientationKeptAbove;
        m_nSetOrientation.push_back(kept ? m_nUnknown + m_nOrientation++ : -1);
    }
}

// Every observation couples the unknowns of its two ends, and a direction set
// those of its station and all its targets, with one another or, when the set
// keeps its orientation, each with the orientation; a condition row reaches
// the unknowns of its ends, or, with both ends known, the first condition row.
void CPlaneFormation::CoupleUnknowns(vemo::ProfileCoupling& coupling) const {
    const int K = m_record.m_nKnown, g = CoordinateUnknowns();
    auto add = [K](std::vector<int>& group, int p) {
        if (p >= K) group.push_back(2 * (p - K)), group.push_back(2 * (p - K) + 1);
    };
    std::vector<int> pair, set;
    for (int p = K; p < m_record.m_nPoint; ++p) coupling.Couple(2 * (p - K), 2 * (p - K) + 1);
    int s = 0;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        set.clear();
        add(set, i);
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (IsMerged(m_record, j)) continue;
            pair.clear();
            add(pair, i);
            add(pair, m_record.m_nTarget[j]);
            coupling.CoupleGroup(pair);
            if (m_record.m_cObsType[j] == 'L') add(set, m_record.m_nTarget[j]);
        }
        if (DirectionCount(m_record, i) == 0) continue;
        const int z = OrientationUnknown(s++);
        if (z < 0) {
            coupling.CoupleGroup(set);
            continue;
        }
        for (int k : set) coupling.Couple(z, k);
    }
    int condition = g;
    for (char kind : {'A', 'S'})
        for (int i = 0; i < m_record.m_nPoint; ++i) {
            if (!m_record.IsStation(i)) continue;
            for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
                if (m_record.m_cObsType[j] != kind || !IsFixedObservation(j)) continue;
                pair.assign(1, condition++);
                add(pair, i);
                add(pair, m_record.m_nTarget[j]);
                if (pair.size() == 1) pair.push_back(g);
                coupling.CoupleGroup(pair);
            }
        }
}

int CPlaneFormation::CountObservations() {
    try {
        AssignOrientations();
        const OrderingGraph graph = OrderingSides();
        if (!ChooseRowOrder(OrderUnknownPoints(graph, FindPlaneStartPoint(graph))))
            throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    return 1;
}

int CPlaneFormation::AllocateArrays() {
    const int n = MatrixOrder();
    try {
        m_dRightSide.assign(n, 0.0);
        m_dSolution.assign(n, 0.0);
        m_dNormal.assign(m_nDiagAddress[n], 0.0);
        m_fSetWeight.assign(m_record.m_nPoint, 0.0f);
        m_fSetQzz.assign(m_record.m_nPoint, 0.0f);
        // The set rows only serve the redundancy numbers, which are computed
        // for at most the rule's number of sets; larger networks keep none.
        m_bKeepSetRows = DirectionSetCount(m_record) <= m_rule.maxRedundancySets;
        m_setRows.clear();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return 0;
    }
    return 1;
}

void CPlaneFormation::CalculateDistanceAzimuth(int a, int b, double& S, double& A) {
    DistanceAzimuthAt(m_record.m_dX, m_record.m_dY, a, b, S, A);
}

void CPlaneFormation::ComputeCoefficients(CLineKind kind, int a, int b, double& S, double& A) {
    ComputeCoefficientsAt(m_record.m_dX, m_record.m_dY, kind, a, b, S, A);
}

void CPlaneFormation::ComputeCoefficientsAt(const std::vector<double>& X,
                                            const std::vector<double>& Y, CLineKind kind, int a,
                                            int b, double& S, double& A) {
    DistanceAzimuthAt(X, Y, a, b, S, A);
    if (kind == CLineKind::Distance) {
        m_dCoef[0] = -std::cos(A), m_dCoef[1] = -std::sin(A);
    } else {
        const double f = S > 0 ? kRho / S * 0.01 : 0.0;  // arc seconds per centimetre
        m_dCoef[0] = std::sin(A) * f, m_dCoef[1] = -std::cos(A) * f;
    }
    m_dCoef[2] = -m_dCoef[0], m_dCoef[3] = -m_dCoef[1];
    const int K = m_record.m_nKnown;
    m_nIndex[0] = 2 * (a - K), m_nIndex[1] = 2 * (a - K) + 1;
    m_nIndex[2] = 2 * (b - K), m_nIndex[3] = 2 * (b - K) + 1;
    for (int k = 0; k < 4; ++k) {
        if (m_nIndex[k] < 0) m_nIndex[k] = -1, m_dCoef[k] = 0.0;
    }
}

double& CPlaneFormation::NormalAt(int i, int j) {
    return m_dNormal[m_order.Index(m_nDiagAddress, i, j)];
}

void CPlaneFormation::AccumulateNormal() {
    const double p = m_dWeight;
    for (int k = 0; k < 4; ++k) {
        if (m_nIndex[k] < 0) continue;
        for (int k2 = k; k2 < 4; ++k2)
            if (m_nIndex[k2] >= 0)
                NormalAt(m_nIndex[k], m_nIndex[k2]) += p * m_dCoef[k] * m_dCoef[k2];
        m_dRightSide[m_nIndex[k]] += p * m_dL * m_dCoef[k];
    }
}

void CPlaneFormation::AccumulateObservation() {
    m_dPVV += m_dL * m_dWeight * m_dL;
    AccumulateNormal();
}

void CPlaneFormation::AddConstraintEquation(int column) {
    m_dWeight = 1.0;
    // With a single known point, or none (a free network), the conditions
    // also hold the coordinate block regular, so neither the factorisation
    // nor the inversion needs pivoting. The added c·c' leaves the solution
    // and the coordinate cofactors as they are: c'·x = −l holds.
    if (m_record.m_nKnown <= 1) {
        AccumulateNormal();
        m_dPVV += m_dL * m_dL * m_dWeight;
    }
    m_dRightSide[column] = m_dL;
    for (int k = 0; k < 4; ++k)
        if (m_nIndex[k] >= 0) NormalAt(column, m_nIndex[k]) = m_dCoef[k];
}

void CPlaneFormation::EliminateOrientation(int nDirections, double& sumP, double& sumPL) {
    const double P = sumP, PL = sumPL;
    sumP = -1.0 / P;
    m_dPVV -= PL * PL / P;
    const int K = m_record.m_nKnown;
    // N −= c·c'/[p] and w −= c·[pl]/[p], c the set's coefficient sums; every
    // ordered pair of entries is visited and only the lower triangle of the
    // rows stored, so a target listed twice is still right.
    for (int d = 0; d <= nDirections; ++d) {
        const int pd = m_nSetPoint[d];
        if (pd < K) continue;
        const double sd[2] = {m_dSetCoefX[d], m_dSetCoefY[d]};
        for (int e = 0; e <= nDirections; ++e) {
            const int pe = m_nSetPoint[e];
            if (pe < K) continue;
            const double se[2] = {m_dSetCoefX[e], m_dSetCoefY[e]};
            for (int x = 0; x < 2; ++x)
                for (int y = 0; y < 2; ++y) {
                    const int r = 2 * (pd - K) + x, c = 2 * (pe - K) + y;
                    if (m_order.Row(r) >= m_order.Row(c)) NormalAt(r, c) -= sd[x] * se[y] / P;
                }
        }
        m_dRightSide[2 * (pd - K)] -= sd[0] * PL / P;
        m_dRightSide[2 * (pd - K) + 1] -= sd[1] * PL / P;
    }
}

// Forms the equations of station i's observations; the directions go into
// the set arrays and their orientation is eliminated at the end.
void CPlaneFormation::FormStation(int i, int& fixedAzimuth, int& fixedSide) {
    const int nL = DirectionCount(m_record, i);
    if (nL > 0) {
        m_nSetPoint.assign(nL + 1, i);
        m_dSetCoefX.assign(nL + 1, 0.0);
        m_dSetCoefY.assign(nL + 1, 0.0);
    }
    double sumP = 0.0, sumPL = 0.0;
    int rank = 0, j0 = -1;
    double A0 = 0.0, S, A;
    for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
        if (IsMerged(m_record, j)) continue;
        ++m_nEquation;
        if (m_record.m_cObsType[j] != 'L') {
            FormDistanceOrAzimuth(i, j, fixedAzimuth, fixedSide);
            continue;
        }
        ++m_nDirection;
        const int t = m_record.m_nTarget[j];
        ComputeCoefficients(CLineKind::Direction, i, t, S, A);
        if (j0 < 0) ++m_nStation, j0 = j, A0 = A;
        const double p = m_dWeight = ObservationWeight(j);
        sumP += p;
        m_fSetWeight[m_nDirectionSet] += static_cast<float>(p);
        m_dL = DirectionConstant(j, j0, A, A0);
        AccumulateObservation();
        sumPL += p * m_dL;
        m_dSetCoefX[0] += p * m_dCoef[0];
        m_dSetCoefY[0] += p * m_dCoef[1];
        ++rank;
        m_nSetPoint[rank] = t;
        m_dSetCoefX[rank] = p * m_dCoef[2];
        m_dSetCoefY[rank] = p * m_dCoef[3];
    }
    if (nL > 0) CloseDirectionSet(nL, sumP, sumPL);
}

// A distance or azimuth j of station i: an observation, or the condition of
// the next fixed azimuth or fixed side.
void CPlaneFormation::FormDistanceOrAzimuth(int i, int j, int& fixedAzimuth, int& fixedSide) {
    const bool distance = m_record.m_cObsType[j] == 'S';
    double S, A;
    ComputeCoefficients(distance ? CLineKind::Distance : CLineKind::Direction, i,
                        m_record.m_nTarget[j], S, A);
    m_dL = distance ? (S - m_record.m_dObs[j]) * 100.0 : WrapAngle(A - m_record.m_dObs[j]) * kRho;
    if (IsFixedObservation(j)) {
        const int g = CoordinateUnknowns();
        AddConstraintEquation(distance ? m_nUnknown - m_nFixedSide + fixedSide++
                                       : g + fixedAzimuth++);
        return;
    }
    if (distance) ++m_nDistance;
    m_dWeight = ObservationWeight(j);
    AccumulateObservation();
}

void CPlaneFormation::AddOrientation(int z, int nDirections, double sumP, double sumPL) {
    const int K = m_record.m_nKnown;
    NormalAt(z, z) += sumP;
    m_dRightSide[z] -= sumPL;
    for (int d = 0; d <= nDirections; ++d) {
        const int pd = m_nSetPoint[d];
        if (pd < K) continue;
        NormalAt(z, 2 * (pd - K)) -= m_dSetCoefX[d];
        NormalAt(z, 2 * (pd - K) + 1) -= m_dSetCoefY[d];
    }
}

// Keeps the set's weight and row for the redundancy numbers and eliminates
// its orientation unknown, or adds its row when the set keeps it (the
// cofactors then hold its Qzx, and the set's row stays empty).
void CPlaneFormation::CloseDirectionSet(int nL, double& sumP, double& sumPL) {
    const int K = m_record.m_nKnown;
    const int s = m_nDirectionSet;
    const int z = OrientationUnknown(s);
    m_fSetWeight[s] = 1.0f / m_fSetWeight[s];
    if (z >= 0) {
        if (m_bKeepSetRows) m_setRows.EndRow();
        ++m_nDirectionSet;
        AddOrientation(z, nL, sumP, sumPL);
        return;
    }
    if (m_bKeepSetRows) {
        for (int e = 0; e <= nL; ++e) {
            const int q = m_nSetPoint[e];
            if (q < K) continue;
            m_setRows.Subtract(2 * (q - K), static_cast<float>(m_dSetCoefX[e]));
            m_setRows.Subtract(2 * (q - K) + 1, static_cast<float>(m_dSetCoefY[e]));
        }
        m_setRows.EndRow();
    }
    ++m_nDirectionSet;
    EliminateOrientation(nL, sumP, sumPL);
}

int CPlaneFormation::NormalEquation() {
    std::fill(m_dRightSide.begin(), m_dRightSide.end(), 0.0);
    std::fill(m_dSolution.begin(), m_dSolution.end(), 0.0);
    std::fill(m_dNormal.begin(), m_dNormal.end(), 0.0);
    m_setRows.clear();
    std::fill(m_fSetWeight.begin(), m_fSetWeight.end(), 0.0f);
    m_nDirectionSet = 0;
    m_dPVV = 0.0;
    m_nDistance = m_nDirection = m_nStation = m_nEquation = 0;
    if (!CheckCoincidentPoints()) return 0;

    vemo::ProgressScope scope(m_progress, "组成法方程 VEMO-PLORIN", 0, m_record.m_nPoint - 1);
    int fixedAzimuth = 0, fixedSide = 0;
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (StopWhenAsked(scope, i)) return 0;
        if (m_record.IsStation(i)) FormStation(i, fixedAzimuth, fixedSide);
    }
    m_nSetPoint.clear(), m_dSetCoefX.clear(), m_dSetCoefY.clear();
    return 1;
}

int CPlaneFormation::CheckCoincidentPoints() {
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            if (IsMerged(m_record, j)) continue;
            const int t = m_record.m_nTarget[j];
            double S, A;
            CalculateDistanceAzimuth(i, t, S, A);
            if (S >= kCoincident) continue;
            vemo::ShowMessage(
                vemo::FormatText("点%s和点%s的坐标相同, 其间的观测无法组成误差方程!\n"
                                 "平差无法进行。",
                                 m_record.m_strNames[i].c_str(), m_record.m_strNames[t].c_str()),
                m_rule.caption, vemo::MsgIcon::Error);
            return 0;
        }
    }
    return 1;
}

void CPlaneFormation::DirectionResiduals(int i, std::vector<float>& v) {
    v.clear();
    if (!m_record.IsStation(i)) return;
    const std::vector<double>& X = m_dLinearX.empty() ? m_record.m_dX : m_dLinearX;
    const std::vector<double>& Y = m_dLinearY.empty() ? m_record.m_dY : m_dLinearY;
    int j0 = -1;
    double A0 = 0.0, S, A, sumP = 0.0, sumPV = 0.0;
    std::vector<double> ax;
    for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
        if (m_record.m_cObsType[j] != 'L') continue;
        ComputeCoefficientsAt(X, Y, CLineKind::Direction, i, m_record.m_nTarget[j], S, A);
        if (j0 < 0) j0 = j, A0 = A;
        double e = DirectionConstant(j, j0, A, A0);  // a'x + l
        for (int k = 0; k < 4; ++k)
            if (m_nIndex[k] >= 0) e += m_dCoef[k] * m_dSolution[m_nIndex[k]];
        const double p = ObservationWeight(j);
        sumP += p, sumPV += p * e;
        ax.push_back(e);
    }
    const double z = sumP != 0 ? sumPV / sumP : 0.0;
    for (double e : ax) v.push_back(static_cast<float>(e - z));
}
