// Sizing the plane record's arrays and numbering the target points.
#include <new>
#include <unordered_map>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemowin/data/Read.h"

// Every array sized anew for the counts of the first pass, from zero: a read
// refills the record from scratch.
int CRead::AllocateArrays() {
    try {
        m_strNames.clear();
        m_nFirstObs.clear();
        m_nLastObs.clear();
        m_dX.clear();
        m_dY.clear();
        m_strTargets.clear();
        m_nTarget.clear();
        m_cObsType.clear();
        m_dObs.clear();
        m_dSigma.clear();
        m_nObsGroup.clear();
        m_fObsA.clear();
        m_fObsB.clear();
        ResizePointArrays(m_nPoint);
        ResizeObservationArrays(m_nObs);
    } catch (const std::bad_alloc&) {
        vemo::ShowMessage("内存不足!", kReadPlaneCaption);
        return 0;
    }
    return 1;
}

// Points added here own no observations until a station line says so.
void CRead::ResizePointArrays(int points) {
    size_t n = static_cast<size_t>(points);
    m_strNames.resize(n);
    m_nFirstObs.resize(n, -1);
    m_nLastObs.resize(n, -2);
    m_dX.resize(n);
    m_dY.resize(n);
}

void CRead::ResizeObservationArrays(int observations) {
    size_t n = static_cast<size_t>(observations);
    m_strTargets.resize(n);
    m_nTarget.resize(n);
    m_cObsType.resize(n);
    m_dObs.resize(n);
    m_dSigma.resize(n);
    m_nObsGroup.resize(n);
    m_fObsA.resize(n, -9999.0f);
    m_fObsB.resize(n, -9999.0f);
}

namespace {

// What ToUpperAscii gives, without a copy of every name of the record.
void UpperCaseInPlace(std::string& name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace

// Gives every observation the index of its target. A target that is no known
// point and no station becomes a new point after all of them, in the order
// first met, with coordinates 1.0, 1.0 until approximate ones are computed.
int CRead::ResolveTargets() {
    try {
        std::unordered_map<std::string, int> index;
        index.reserve(static_cast<size_t>(m_nPoint));
        for (int j = 0; j < m_nPoint; ++j) {
            UpperCaseInPlace(m_strNames[j]);
            index[m_strNames[j]] = j;  // a name given twice resolves to its last point
        }
        for (int k = 0; k < m_nObs; ++k) {
            UpperCaseInPlace(m_strTargets[k]);
            auto [it, added] = index.try_emplace(m_strTargets[k], m_nPoint);
            if (added) {
                if (m_nPoint >= static_cast<int>(m_strNames.size()))
                    ResizePointArrays(m_nPoint + 1);
                m_strNames[m_nPoint] = m_strTargets[k];
                m_nFirstObs[m_nPoint] = -1;
                m_nLastObs[m_nPoint] = -2;
                m_dX[m_nPoint] = m_dY[m_nPoint] = 1.0;
                ++m_nPoint;
            }
            m_nTarget[k] = it->second;
        }
        // The counts are authoritative; the arrays now match them.
        ResizePointArrays(m_nPoint);
        ResizeObservationArrays(m_nObs);
    } catch (const std::bad_alloc&) {
        vemo::ShowMessage("Out of memory!", "Title");
        return 0;
    }
    return 1;
}
