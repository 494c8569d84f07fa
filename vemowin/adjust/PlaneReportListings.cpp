// The observation listings of the plane report, which the .map repeats line
// for line: directions, distances and azimuths with their a-priori sigmas,
// residuals, adjusted values and redundancy numbers. Each listing resets and
// recomputes its statistics, so running it twice gives the same figures.
#include <cmath>
#include <vector>

#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/PlaneAdjust.h"
#include "vemowin/adjust/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

void CPlaneAdjust::WriteDirections() {
    SetListingSigma0();
    m_dReportPVV = 0.0;
    m_dirStats = {};
    const bool gon = GonUnit();
    int running = 0;
    std::vector<float> v;
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        DirectionResiduals(i, v);
        size_t k = 0;
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            if (readPlane.m_cObsType[j] != 'L') continue;
            const float vj = k < v.size() ? v[k] : 0.0f;
            ++k;
            const double value = readPlane.m_dObs[j];
            const double result = value + vj / kRho;
            const float shownV = gon ? vj * 3.0864198f : vj;
            // Summed in arc seconds under either unit, so sigma0 and every
            // precision stay in arc seconds; only printed values are converted.
            m_dReportPVV += ObservationWeight(j) * double(vj) * vj;
            m_pReport->Printf(
                "%8s %8s    %c  %14.6lf  %4.2f  %7.2f %14.6lf", readPlane.m_strNames[i].c_str(),
                readPlane.m_strNames[readPlane.m_nTarget[j]].c_str(), 'L', PackedAngle(value),
                UnitSeconds(readPlane.m_dSigma[j]), double(shownV), PackedAngle(result));
            if (m_bRedundancy) {
                const double r =
                    running < int(m_fDirRedundancy.size()) ? m_fDirRedundancy[running] : 0.0;
                m_dirStats.Add(r, j, i);
                m_pReport->Printf(" %8.2f", gon ? r : std::fabs(r));
            }
            m_pReport->Write("\n");
            ++running;
        }
    }
}

void CPlaneAdjust::WriteDistances() {
    m_distStats = {};
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            if (readPlane.m_cObsType[j] != 'S' || !(readPlane.m_dObs[j] > 0)) continue;
            const int to = readPlane.m_nTarget[j];
            double s, a;
            ComputeCoefficients(1, i, to, s, a);
            const double observed = readPlane.m_dObs[j];
            const double v = readPlane.m_dSigma[j] > 0 ? (s - observed) * 100 : 0.0;
            const double p = ObservationWeight(j);
            m_dReportPVV += p * v * v;
            m_pReport->Printf("%8s %8s    %c  %12.5lf  %5.3f  %7.3f %12.5lf",
                              readPlane.m_strNames[i].c_str(), readPlane.m_strNames[to].c_str(),
                              'S', observed, readPlane.m_dSigma[j], v, s);
            if (m_bRedundancy) {
                // A fixed side is a condition: it has no share in the redundancy.
                const double r = p > 0 ? 1 - p * QuadraticForm() : 0.0;
                if (p > 0) m_distStats.Add(r, j, i);
                m_pReport->Printf(" %8.2lf", std::fabs(r));
            }
            m_pReport->Write("\n");
        }
    }
}

void CPlaneAdjust::WriteAzimuths() {
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            if (readPlane.m_cObsType[j] != 'A') continue;
            const int to = readPlane.m_nTarget[j];
            double s, a;
            CalculateDistanceAzimuth(i, to, s, a);
            const double observed = readPlane.m_dObs[j];
            // Arc seconds; an azimuth near north compares across 0.
            const double v =
                readPlane.m_dSigma[j] > 0 ? CPlaneAdjust::WrapAngle(a - observed) * kRho : 0.0;
            m_dReportPVV += ObservationWeight(j) * v * v;
            m_pReport->Printf("%8s %8s    %c  %14.6lf  %5.2f  %7.2lf %14.6lf\n",
                              readPlane.m_strNames[i].c_str(), readPlane.m_strNames[to].c_str(),
                              'A', PackedAngle(observed), UnitSeconds(readPlane.m_dSigma[j]),
                              UnitSeconds(v), PackedAngle(a));
        }
    }
}
