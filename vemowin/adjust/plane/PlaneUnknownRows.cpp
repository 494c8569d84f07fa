// The rows of the unknowns in the profile: the order of the unknown points or its
// reverse, whichever keeps the profile smaller, each kept orientation right
// after the last point of its set.
#include <algorithm>

#include "vemodll/PlaneRecord.h"
#include "vemowin/adjust/plane/PlaneFormation.h"
#include "vemowin/adjust/solver/ProfileMatrix.h"

int CPlaneFormation::OrientationUnknown(int s) const {
    return s >= 0 && s < static_cast<int>(m_nSetOrientation.size()) ? m_nSetOrientation[s] : -1;
}

int CPlaneFormation::OrientationStation(int z) const {
    const auto s = std::find(m_nSetOrientation.begin(), m_nSetOrientation.end(), z);
    return s == m_nSetOrientation.end() ? -1 : m_nSetStation[s - m_nSetOrientation.begin()];
}

vemo::UnknownOrder CPlaneFormation::RowOrder(const std::vector<int>& points) const {
    const int K = m_record.m_nKnown, u = static_cast<int>(points.size());
    std::vector<int> position(static_cast<size_t>(u), 0);
    for (int k = 0; k < u; ++k) position[static_cast<size_t>(points[k])] = k;
    // after[k + 1]: the orientations whose set's last point is at k; after[0]
    // those of a set with no unknown point.
    std::vector<std::vector<int>> after(static_cast<size_t>(u) + 1);
    for (size_t s = 0; s < m_nSetOrientation.size(); ++s) {
        if (m_nSetOrientation[s] < 0) continue;
        const int i = m_nSetStation[s];
        int last = i >= K ? position[static_cast<size_t>(i - K)] : -1;
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const int t = m_record.m_nTarget[j];
            if (m_record.m_cObsType[j] == 'L' && t >= K)
                last = std::max(last, position[static_cast<size_t>(t - K)]);
        }
        after[static_cast<size_t>(last + 1)].push_back(m_nSetOrientation[s]);
    }
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(MatrixOrder()));
    rows.insert(rows.end(), after[0].begin(), after[0].end());
    for (int k = 0; k < u; ++k) {
        rows.push_back(2 * points[static_cast<size_t>(k)]);
        rows.push_back(2 * points[static_cast<size_t>(k)] + 1);
        const std::vector<int>& z = after[static_cast<size_t>(k) + 1];
        rows.insert(rows.end(), z.begin(), z.end());
    }
    for (int c = CoordinateUnknowns(); c < m_nUnknown; ++c) rows.push_back(c);
    return vemo::UnknownOrder::FromRows(rows);
}

// The front ordering brings a station into the order before most of its
// targets when it reaches the station first; the reverse then puts the
// targets first, whose rows end at the station instead of reaching back to
// it. Whichever profile is smaller is kept (the order itself on a tie).
bool CPlaneFormation::ChooseRowOrder(std::vector<int> points) {
    vemo::UnknownOrder best;
    std::vector<int> bestDiag;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) std::reverse(points.begin(), points.end());
        vemo::UnknownOrder order = RowOrder(points);
        std::vector<int> diag;
        vemo::ProfileCoupling coupling(order);
        CoupleUnknowns(coupling);
        if (!coupling.Build(diag)) continue;
        if (!bestDiag.empty() && bestDiag.back() <= diag.back()) continue;
        best = std::move(order);
        bestDiag = std::move(diag);
    }
    if (bestDiag.empty()) return false;
    m_order = std::move(best);
    m_nDiagAddress = std::move(bestDiag);
    return true;
}
