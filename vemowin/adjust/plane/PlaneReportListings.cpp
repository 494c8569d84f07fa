// The observation listings of the plane report, which the .map repeats line
// for line: directions, distances and azimuths with their a-priori sigmas,
// residuals, adjusted values and redundancy numbers, as ComputeResults left
// them.
#include <cmath>

#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

namespace {

// Formats the stored observation rows, one line per row, and writes them to whatever writer
// m_pReport holds at that moment. Each row carries its station and an observation index; the index
// leads back into the record for the target name, the observed value and its sigma, while residual
// and adjusted value come from the row. The rows must therefore be computed first, and the
// record's observations must not be reordered in between.
const char* Name(const CPlaneRecord& record, int point) {
    return record.m_strNames[point].c_str();
}

const char* TargetOf(const CPlaneRecord& record, int obs) {
    return Name(record, record.m_nTarget[obs]);
}

}  // namespace

void CPlaneAdjust::WriteDirections() {
    const bool gon = GonUnit();
    for (const CDirectionRow& row : m_directionRows) {
        // Scaled in single precision, as row.v is a float: 2.0 arc seconds print as 6.17 under
        // gon.
        const float shownV = gon ? row.v * 3.0864198f : row.v;
        m_pReport->Printf("%8s %8s    %c  %14.6lf  %4.2f  %7.2f %14.6lf",
                          Name(m_record, row.station), TargetOf(m_record, row.obs), 'L',
                          PackedAngle(m_record.m_dObs[row.obs], GonUnit()),
                          UnitSeconds(m_record.m_dSigma[row.obs], GonUnit()), double(shownV),
                          PackedAngle(row.result, GonUnit()));
        if (m_bRedundancy)
            m_pReport->Printf(" %8.2f", gon ? row.redundancy : std::fabs(row.redundancy));
        // The line end is written apart because the redundancy column before it is optional.
        m_pReport->Write("\n");
    }
}

void CPlaneAdjust::WriteDistances() {
    for (const CDistanceRow& row : m_distanceRows) {
        // Lengths are in metres and row.v is already in centimetres, so nothing here depends on
        // the angle unit.
        m_pReport->Printf("%8s %8s    %c  %12.5lf  %5.3f  %7.3f %12.5lf",
                          Name(m_record, row.station), TargetOf(m_record, row.obs), 'S',
                          m_record.m_dObs[row.obs], m_record.m_dSigma[row.obs], row.v,
                          row.adjusted);
        if (m_bRedundancy) m_pReport->Printf(" %8.2lf", std::fabs(row.redundancy));
        m_pReport->Write("\n");
    }
}

// Residuals stay in arc seconds in the rows and are converted only for printing. Azimuth rows have
// no optional redundancy column, so the format ends the line itself.
void CPlaneAdjust::WriteAzimuths() {
    for (const CAzimuthRow& row : m_azimuthRows)
        m_pReport->Printf("%8s %8s    %c  %14.6lf  %5.2f  %7.2lf %14.6lf\n",
                          Name(m_record, row.station), TargetOf(m_record, row.obs), 'A',
                          PackedAngle(m_record.m_dObs[row.obs], GonUnit()),
                          UnitSeconds(m_record.m_dSigma[row.obs], GonUnit()),
                          UnitSeconds(row.v, GonUnit()), PackedAngle(row.adjusted, GonUnit()));
}
