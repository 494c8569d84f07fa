/*
 * Turns a fixed table of observations into a filled record and runs a plane adjustment on it.
 * Table order carries meaning: rows are grouped by station, and the record refers to them by
 * position, so the table and the index ranges must change together.
 */
#include "tests/adjust/PlaneTestNetwork.h"
#include "vemodll/Progress.h"

#include <string>

#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/Read.h"

namespace testnet {
namespace {

struct Observation {
    int from, to;
    char type;
    // As an angle, 292.172246 reads 292°17'22.46".
    double value;  // packed D.MMSS or metres
    double sigma;  // arc seconds or centimetres
};

// Points: 0 A, 1 B (known), 2 P1, 3 P2.
const Observation kObservations[] = {
    {0, 1, 'L', 0.0, 2.0},        {0, 2, 'L', 292.172246, 2.0}, {0, 3, 'L', 336.412606, 2.0},
    {0, 2, 'S', 996.2450, 0.25},  {1, 3, 'L', 0.0, 2.0},        {1, 2, 'L', 290.095170, 2.0},
    {1, 0, 'L', 242.021836, 2.0}, {1, 3, 'S', 761.5756, 0.25},  {2, 0, 'L', 0.0, 2.0},
    {2, 1, 'L', 295.501718, 2.0}, {2, 3, 'L', 259.355681, 2.0}, {2, 3, 'S', 1209.3413, 0.25},
    {2, 3, 'A', 97.073226, 3.0},
};

}  // namespace

void BuildGoldenNetwork(CRead& r) {
    // Starting from a fresh record keeps the appends below from piling onto a caller's earlier
    // contents.
    r = CRead();
    r.m_nKnown = 2;
    r.m_nPoint = 4;
    r.m_strNames = {"A", "B", "P1", "隧洞2"};
    r.m_strKnownNames = {"A", "B"};
    r.m_dKnownX = {3000.0, 3100.0};
    r.m_dKnownY = {2000.0, 3200.0};
    r.m_dX = {3000.0, 3100.0, 3950.0031, 3799.9974};
    r.m_dY = {2000.0, 3200.0, 2299.9978, 3500.0023};
    r.m_nGroup = 1;
    r.m_fDirSigma = {2.0f};
    r.m_fDistA = {2.0f};
    r.m_fDistB = {2.0f};
    // Inclusive row ranges per station: A has rows 0 to 3, B 4 to 7, P1 8 to 12. The last point
    // observes nothing, and its -1 and -2 make an empty range, last before first.
    r.m_nFirstObs = {0, 4, 8, -1};
    r.m_nLastObs = {3, 7, 12, -2};
    for (const Observation& o : kObservations) {
        double value = o.type == 'S' ? o.value : DmsToRadian(o.value);
        // A reduction may leave a reduced direction negative (B->A here).
        if (o.from == 1 && o.to == 0) value -= 2 * PI;
        r.m_strTargets.push_back(r.m_strNames[o.to]);
        r.m_nTarget.push_back(o.to);
        r.m_cObsType.push_back(o.type);
        r.m_dObs.push_back(value);
        r.m_dSigma.push_back(o.sigma);
        r.m_nObsGroup.push_back(1);
        r.m_fObsA.push_back(-9999.0f);
        r.m_fObsB.push_back(-9999.0f);
    }
    r.m_nObs = static_cast<int>(r.m_dObs.size());
}

int AdjustGoldenNetwork(const CNetworkFiles& files, const vemo::CVemowinSettings& settings) {
    // The record dies on return, so only the result code and the written files outlast the run.
    CRead record;
    BuildGoldenNetwork(record);
    CPlaneAdjust adjust(record, files, settings, vemo::SilentProgress());
    return adjust.Adjust();
}

}  // namespace testnet
