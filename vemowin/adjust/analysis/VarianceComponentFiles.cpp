// The trace of the component estimates "XYZ.dat" and the re-weighted
// observation file "<net>f.in2", an .IN2 file that reads back to the
// estimated sigmas under the current angle unit.
#include "platform/ResultSet.h"
#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/data/Read.h"

void CVarianceComponentAdjust::WriteTrace() {
    if (!m_pTrace) return;
    m_pTrace->Write("\nM\n");
    for (const CComponent& c : m_components) m_pTrace->Printf("%15.4f ", c.c);
}

namespace {

// The group line's direction sigma is read in the file's angular seconds.
constexpr double kArcSecondsPerCentesimal = 0.324;

// An angle (radians) as the reader takes it: packed D.MMSS, or packed gon
// when gon.
double FileAngle(double radians, bool gon) {
    return gon ? gRadianToDms(radians) : RadianToDms(radians);
}

}  // namespace

int CVarianceComponentAdjust::WriteReweightedObservations(vemo::CResultSet& results) {
    const std::string path = m_files.Path("f.in2");
    vemo::CTextWriter out;
    if (!out.Open(path)) {
        OpenFileError(out);
        return 0;
    }
    for (int g = 1; g <= m_record.m_nGroup; ++g) {
        const double sigma = m_dEstSigma[2 * g - 2];
        out.Printf("%5.3f,%5.3f,%5.3f, %d \n", GonUnit() ? sigma / kArcSecondsPerCentesimal : sigma,
                   m_record.m_fDistA[g - 1], m_record.m_fDistB[g - 1], g);
    }
    for (int k = 0; k < m_record.m_nKnown; ++k)
        out.Printf("%s, %lf, %lf \n", m_record.m_strNames[k].c_str(), m_record.m_dKnownX[k],
                   m_record.m_dKnownY[k]);
    for (int i = 0; i < m_record.m_nPoint; ++i) {
        if (!m_record.IsStation(i)) continue;
        out.Printf("%s\n", m_record.m_strNames[i].c_str());
        for (int j = m_record.m_nFirstObs[i]; j <= m_record.m_nLastObs[i]; ++j) {
            const char* target = m_record.m_strNames[m_record.m_nTarget[j]].c_str();
            const char type = m_record.m_cObsType[j];
            const double sigma = m_record.m_dSigma[j];
            const bool fixed = m_core.IsFixedObservation(j);
            if (type == 'S') {
                // A merged reverse distance is written once, with its partner.
                if (m_record.m_dObs[j] < 0) continue;
                if (fixed)
                    out.Printf("%s, %c, %lf, %d\n", target, 'S', m_record.m_dObs[j], 0);
                else
                    out.Printf("%s, %c, %lf, %d, %lf\n", target, 'S', m_record.m_dObs[j],
                               m_record.m_nObsGroup[j], sigma);
                continue;
            }
            const double value = FileAngle(m_record.m_dObs[j], GonUnit());
            const int group = type == 'L' ? m_record.m_nObsGroup[j] : 0;
            // An observed azimuth, or a direction with its own sigma, keeps
            // that sigma (arc seconds, read without unit scaling).
            if ((type == 'A' && !fixed) || (type == 'L' && group < 1))
                out.Printf("%s, %c, %lf, %d, %lf\n", target, type, value, 0, sigma);
            else
                out.Printf("%s, %c, %lf,%d\n", target, type, value, group);
        }
    }
    return AddResultFile(results, out) ? 1 : 0;
}
