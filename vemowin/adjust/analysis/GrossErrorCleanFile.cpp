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
double GroupSigma(const CPlaneRecord& record, int j, int g, double readValue) {
    if (record.m_cObsType[j] != 'S') return record.m_fDirSigma[g - 1];
    return DistanceSigma(record.m_nDistWeightType, record.m_fDistA[g - 1], record.m_fDistB[g - 1],
                         readValue);
}

}  // namespace

bool CGrossErrorAdjust::WriteCleanFile(vemo::CResultSet& results) {
    vemo::CTextWriter out;
    if (!out.Open(m_strCleanPath)) {
        OpenFileError(out);
        return false;
    }
    const double k = UnitSeconds(1.0, GonUnit());  // the file's group sigmas are in its own unit
    for (int g = 0; g < m_record.m_nGroup; ++g)
        out.Printf("%5.3f,%5.3f,%5.3f,%d \n", m_record.m_fDirSigma[g] * k, m_record.m_fDistA[g],
                   m_record.m_fDistB[g], g + 1);
    for (int p = 0; p < m_record.m_nKnown; ++p)
        out.Printf("%s, %lf, %lf \n", m_record.m_strKnownNames[p].c_str(), m_record.m_dKnownX[p],
                   m_record.m_dKnownY[p]);
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        out.Printf("%s\n", m_record.m_strNames[i].c_str());
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const char type = m_record.m_cObsType[j];
            const double value = type == 'S' ? std::fabs(m_record.m_dObs[j])
                                             : PackedAngle(m_record.m_dObs[j], GonUnit());
            const int g = m_record.m_nObsGroup[j];
            const double sigma = m_dOriginalSigma[j];
            const char* target = m_record.m_strTargets[j].c_str();
            if (g >= 1 && g <= m_record.m_nGroup &&
                std::fabs(GroupSigma(m_record, j, g, m_dReadValues[j]) - sigma) <=
                    1e-9 * (1.0 + sigma))
                out.Printf("%s, %c, %lf,%d\n", target, type, value, g);
            else
                out.Printf("%s, %c, %lf,%d,%.6lf\n", target, type, value, g, sigma);
        }
    }
    return AddResultFile(results, out);
}
