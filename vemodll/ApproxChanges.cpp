/*
 * Keeps the set of points still to be swept as a bitmap that grows when a higher point is marked.
 * A sweep steps through it with Next and clears bits with Done, which does not grow it and so
 * needs a point within its range.
 */
#include "vemodll/ApproxChanges.h"

#include "vemodll/ApproxState.h"

namespace vemo::approx {

CChangedPoints& ChangedPoints() {
    static CChangedPoints points;
    return points;
}

void CChangedPoints::MarkAll() {
    const int n = Record().m_nPoint;
    if (m_words.size() <= Word(n)) m_words.resize(Word(n) + 1, 0);
    for (int p = 0; p < n; ++p) m_words[Word(p)] |= Bit(p);
}

void CChangedPoints::Mark(int p) {
    if (Word(p) >= m_words.size()) m_words.resize(Word(p) + 1, 0);
    m_words[Word(p)] |= Bit(p);
}

void CChangedPoints::MarkStatusChanged(int p) {
    const CPlaneRecord& r = Record();
    Mark(p);
    for (int j = FirstObs(p); j < EndObs(p); ++j) Mark(r.m_nTarget[j]);
    const IncomingObservations& in = Incoming();
    for (int j : in.byTarget[p]) Mark(in.station[j]);
}

// The mask drops the bits up to after: for 69, from is 70, so word 1 loses bits 0 to 5.
int CChangedPoints::Next(int after) const {
    const int from = after + 1;
    size_t w = Word(from);
    if (w >= m_words.size()) return -1;
    uint64_t bits = m_words[w] & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
        if (++w >= m_words.size()) return -1;
        bits = m_words[w];
    }
    return static_cast<int>(w * 64) + __builtin_ctzll(bits);
}

}  // namespace vemo::approx
