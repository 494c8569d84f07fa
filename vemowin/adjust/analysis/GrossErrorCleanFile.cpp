// The observation file with the gross errors removed, "<net>c.in2", in the
// layout the plane reader takes: read back, it gives the same network with
// the corrected values. Every observation keeps what gave it its sigma: its
// precision group, or the sigma its own line carried (an azimuth too, so an
// observed azimuth never turns into a fixed one).
#include <cmath>

#include "platform/Platform.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

namespace {

// The sigma group g gives observation j as the reader derives it.
double GroupSigma(int j, int g, double readValue) {
    if (readPlane.m_cObsType[j] != 'S') return readPlane.m_fDirSigma[g - 1];
    return DistanceSigma(readPlane.m_nDistWeightType, readPlane.m_fDistA[g - 1],
                         readPlane.m_fDistB[g - 1], readValue);
}

}  // namespace

bool CGrossErrorAdjust::WriteCleanFile() {
    vemo::CTextWriter out;
    if (!out.Open(m_strCleanPath)) {
        OpenFileError(m_strCleanPath);
        return false;
    }
    const double k = UnitSeconds(1.0);  // the file's group sigmas are in its own unit
    for (int g = 0; g < readPlane.m_nGroup; ++g)
        out.Printf("%5.3f,%5.3f,%5.3f,%d \n", readPlane.m_fDirSigma[g] * k, readPlane.m_fDistA[g],
                   readPlane.m_fDistB[g], g + 1);
    for (int p = 0; p < readPlane.m_nKnown; ++p)
        out.Printf("%s, %lf, %lf \n", readPlane.m_strKnownNames[p].c_str(), readPlane.m_dKnownX[p],
                   readPlane.m_dKnownY[p]);
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        out.Printf("%s\n", readPlane.m_strNames[i].c_str());
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            const char type = readPlane.m_cObsType[j];
            const double value =
                type == 'S' ? std::fabs(readPlane.m_dObs[j]) : PackedAngle(readPlane.m_dObs[j]);
            const int g = readPlane.m_nObsGroup[j];
            const double sigma = m_dOriginalSigma[j];
            const char* target = readPlane.m_strTargets[j].c_str();
            if (g >= 1 && g <= readPlane.m_nGroup &&
                std::fabs(GroupSigma(j, g, m_dReadValues[j]) - sigma) <= 1e-9 * (1.0 + sigma))
                out.Printf("%s, %c, %lf,%d\n", target, type, value, g);
            else
                out.Printf("%s, %c, %lf,%d,%.6lf\n", target, type, value, g, sigma);
        }
    }
    if (!out.Close()) {
        OpenFileError(m_strCleanPath);
        return false;
    }
    return true;
}
