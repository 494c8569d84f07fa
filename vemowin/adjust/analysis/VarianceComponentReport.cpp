// The report "%s%s.ouf" of the variance-component estimation: approximate
// coordinates, the observation listings with redundancy numbers and
// components, adjusted coordinates and their precision, relative precision,
// unit weight, the network summary and the components. Angles are packed
// D.MMSS whatever the angle unit; every number was computed before.
#include <cmath>

#include "platform/TextFormat.h"
#include "vemowin/adjust/analysis/PlaneAnalysis.h"
#include "vemowin/adjust/analysis/VarianceComponentAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using planereport::AnalysisSummary;
using planereport::Line;
using planereport::PackedDms;

namespace {

// Prints the finished estimation as fixed-width tables, reading the record, the core's precision
// values and the row lists filled beforehand; little more than the unit-weight error and the
// packed angles is derived here. WriteResults fixes the order of the result sections.
// WriteApproximateCoordinates stands apart from it because it prints the same m_dX and m_dY that
// WriteCoordinates later lists as adjusted, so it has to run before they are corrected. The
// writers append to m_pReport, which must be set before they run. Component numbers tie the
// observation listings to the closing tables.
const char* Name(const CPlaneRecord& record, int p) {
    return record.m_strNames[p].c_str();
}

// The 1-based component number in four columns, "-" for none.
std::string ComponentLabel(int k) {
    // The index is 0-based with a negative value for no component: 0 gives "   1", 11 gives "  12"
    // and -1 gives "   -", so the column stays aligned.
    return k >= 0 ? vemo::FormatText("%4d", k + 1) : std::string("   -");
}

// The column positions match the widths in WritePointRow by hand; a change to one needs the same
// change in the other. WriteCoordinates prints this head twice, for the full table and for the
// weakest point.
const char* kCoordinateHead =
    "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm)  F(cm)   T(dms)  \n";
const char* kSideHead =
    "     FROM       TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     E(cm)   F(cm)    "
    " T(dms) \n";

}  // namespace

void CVarianceComponentAdjust::WriteApproximateCoordinates() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write("\n" + Line(76));
    out.Write("                                 近似坐标\n");
    out.Write(Line(76));
    out.Write("                   Name          X(m)            Y(m)\n");
    out.Write(Line(76));
    for (int p = 0; p < m_record.m_nPoint; ++p)
        out.Printf("               %8s  %14.3lf %14.3lf\n", Name(m_record, p), m_record.m_dX[p],
                   m_record.m_dY[p]);
}

// A section without observations is left out with its heading. Directions and distances are
// decided by the core's counts, azimuths by their own row list; the remaining sections are written
// in every case.
void CVarianceComponentAdjust::WriteResults() {
    const CFormationCounts counts = m_core.Counts();
    if (counts.stations > 0) WriteDirections();
    // Fixed sides count too, so a network whose only distances are fixed still gets the distance
    // table.
    if (counts.distances > 0 || counts.fixedSides > 0) WriteDistances();
    if (!m_azimuthRows.empty()) WriteAzimuths();
    WriteCoordinates();
    WriteWeakestSides();
    WriteUnitWeight();
    WriteComponents();
}

void CVarianceComponentAdjust::WriteDirections() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write(Line(83) + "\n                                方向平差结果\n" + Line(83));
    out.Write(
        "     FROM      TO  TYPE      VALUE(dms)  M(sec)  V(sec)    RESULT(dms)     R    SORT\n");
    out.Write(Line(83));
    for (const CVarianceRow& row : m_directionRows) {
        // A row carries the station, the observation index and the computed results; the target,
        // observed value and prior sigma are looked up in the record by that index, so the
        // record's observations must not be reordered after the rows are built.
        const int j = row.obs;
        // Six decimals of packed D.MMSS reach hundredths of a second: 45°30'15.25" appears as
        // 45.301525. Such a value cannot be subtracted as a plain decimal, which is why the
        // residual has its own column.
        out.Printf("%8s %8s    %c  %14.6lf  %4.2f  %7.2f %14.6lf  %7.2f %s\n",
                   Name(m_record, row.station), Name(m_record, m_record.m_nTarget[j]), 'L',
                   PackedDms(m_record.m_dObs[j]), m_record.m_dSigma[j], row.v,
                   PackedDms(row.adjusted), row.redundancy, ComponentLabel(row.component).c_str());
    }
    out.Write(Line(83));
    // The sum is taken as computed earlier, not added up from the rounded R column, so the two can
    // differ in the last digit.
    out.Printf("                 [Ri] Of Direction Observation = %.2lf\n", m_dDirRedundancySum);
}

void CVarianceComponentAdjust::WriteDistances() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write(Line(83) + "\n                                   距离平差结果\n" + Line(83));
    out.Write(
        "     FROM      TO  TYPE     VALUE(m)   M(cm)   V(cm)    RESULT(m)      R     SORT\n");
    out.Write(Line(83));
    for (const CVarianceRow& row : m_distanceRows) {
        const int j = row.obs;
        // Distances are plain metres and skip PackedDms, while sigma and residual stand under
        // centimetre headings.
        out.Printf("%8s %8s    %c  %12.4lf  %5.2f  %7.2f %12.4lf  %7.2f  %s\n",
                   Name(m_record, row.station), Name(m_record, m_record.m_nTarget[j]), 'S',
                   m_record.m_dObs[j], m_record.m_dSigma[j], row.v, row.adjusted, row.redundancy,
                   ComponentLabel(row.component).c_str());
    }
    out.Write(Line(83));
    out.Printf("                 [Ri] Of Distance Observation = %.2lf\n", m_dDistRedundancySum);
}

void CVarianceComponentAdjust::WriteAzimuths() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write(Line(83) + "\n                            方位角平差结果\n" + Line(83));
    out.Write("     FROM      TO  TYPE      VALUE(dms)  M(sec)   V(sec)    RESULT(dms)\n");
    out.Write(Line(83));
    // Azimuth rows end at the adjusted value: no redundancy, component number or sum is printed
    // for them.
    for (const CVarianceRow& row : m_azimuthRows) {
        const int j = row.obs;
        out.Printf("%8s %8s    %c  %14.6lf  %5.2f  %7.2f %14.6lf\n", Name(m_record, row.station),
                   Name(m_record, m_record.m_nTarget[j]), 'A', PackedDms(m_record.m_dObs[j]),
                   m_record.m_dSigma[j], row.v, PackedDms(row.adjusted));
    }
}

namespace {

// Shared by the full table and the weakest-point table, so both show a point identically. Four
// decimals of packed D.MMSS stop at whole seconds, enough for the direction of an error ellipse
// axis.
void WritePointRow(vemo::CTextWriter& out, const CPlaneRecord& record, int p,
                   const CPointPrecision& pp) {
    out.Printf("%8s  %15.4lf %15.4lf %6.2f %6.2f %6.2f %6.2f %6.2f %10.4f\n", Name(record, p),
               record.m_dX[p], record.m_dY[p], pp.mx, pp.my, pp.mp, pp.e, pp.f, PackedDms(pp.t));
}

void WriteSideRow(vemo::CTextWriter& out, const CPlaneRecord& record, const CSideRow& s) {
    out.Printf("%8s %8s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
               Name(record, s.from), Name(record, s.to), PackedDms(s.a), s.ma, s.s, s.ms, s.n, s.e,
               s.f, PackedDms(s.t));
}

}  // namespace

void CVarianceComponentAdjust::WriteCoordinates() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write(Line(83) + "\n\n\n                                   平差坐标及其精度 \n" + Line(89));
    out.Write(kCoordinateHead);
    out.Write(Line(89));
    // Known points come first in the record and are held fixed, so their rows stop after the
    // coordinates.
    for (int p = 0; p < m_record.m_nKnown; ++p)
        out.Printf("%8s  %15.4lf %15.4lf\n", Name(m_record, p), m_record.m_dX[p], m_record.m_dY[p]);
    // PointPrecision is indexed by point number, not by unknown number: with 2 known points the
    // first adjusted point reads entry 2, not entry 0.
    for (int p = m_record.m_nKnown; p < m_record.m_nPoint; ++p)
        WritePointRow(out, m_record, p, m_core.PointPrecision()[p]);
    out.Write(Line(89));
    out.Write("\n                                    最弱点及其精度\n" + Line(89));
    out.Write(kCoordinateHead);
    // A negative index means that no weakest point was found; the table then keeps its heading and
    // stays empty.
    if (m_core.WeakestPoint() >= 0)
        WritePointRow(out, m_record, m_core.WeakestPoint(),
                      m_core.PointPrecision()[m_core.WeakestPoint()]);
    out.Write(Line(89));
}

void CVarianceComponentAdjust::WriteWeakestSides() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write("\n" + std::string(46, ' ') + "相对精度" + std::string(45, ' ') + "\n" + Line(101));
    out.Write(kSideHead);
    out.Write(Line(101));
    for (const CSideRow& s : m_sides.rows) WriteSideRow(out, m_record, s);
    out.Write(Line(100) + "\n                                       最弱边及其精度\n" + Line(100));
    out.Write(kSideHead);
    // weakest is a position in m_sides.rows, not a point number, and is negative when there is
    // none. Sorting or filtering the rows after it was set would make it pick another side.
    if (m_sides.weakest >= 0) WriteSideRow(out, m_record, m_sides.rows[m_sides.weakest]);
}

void CVarianceComponentAdjust::WriteUnitWeight() {
    vemo::CTextWriter& out = *m_pReport;
    const int r = Redundancy();
    out.Write(Line(94) + "\n                               单位权中误差和改正数带权平方和\n" +
              Line(94));
    out.Write("                                  Previous M0 = 1.00\n");
    // Without redundancy the quotient has no meaning and would divide by zero, so the posterior
    // line is dropped while the degree of freedom is still shown. With PVV 12 and r = 3 it prints
    // 2.00.
    if (r > 0)
        out.Printf("                                  Post     M0f = %.2f\n",
                   std::sqrt(m_dReportPVV / r));
    out.Printf("                                  Free degree = %d\n", r);
    // PVV1 is the sum that the posterior error above is taken from; PVV2 is the core's own value,
    // printed beside it for comparison.
    out.Printf("                                  PVV1 = %.2f   PVV2 = %.2f\n", m_dReportPVV,
               m_core.PVV());
    out.Write(AnalysisSummary(m_files.netName, m_record, m_core.Counts()));
}

void CVarianceComponentAdjust::WriteComponents() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write("\n\n\n                                  方差分量估计结果之一\n" + Line(89));
    out.Write("                      Name           [VPV](sec)        [R]       Sum\n");
    out.Write(Line(89));
    for (size_t k = 0; k < m_components.size(); ++k) {
        const CComponent& c = m_components[k];
        // Numbering from 1 matches ComponentLabel, so the SORT column of the listings points to
        // these rows. A component that is not estimable keeps its row and gets a remark instead of
        // being dropped.
        out.Printf("                     %4d           %7.4f          %7.4f      %d%s\n",
                   static_cast<int>(k + 1), c.pvv, c.redundancy, c.count,
                   c.estimable ? "" : "    (无多余观测,不可估计)");
    }
    out.Write("\n\n                                     方差分量估计结果之二                \n");
    out.Write(Line(89));
    out.Write(
        "     Sort         Proior Error                Estimated Error            Distance(m)\n");
    out.Write(Line(89));
    out.Write("  Dir.   Dis.     Dir.(Sec)   Dis.(mm ppm)  Dir.(Sec)   Dis.(cm) \n ");
    out.Write(Line(89));
    // Each group owns two neighbouring entries of m_dEstSigma, direction first: group 1 uses 0 and
    // 1, group 3 uses 4 and 5. The array therefore needs twice m_nGroup entries.
    for (int g = 1; g <= m_record.m_nGroup; ++g)
        out.Printf("  %s               %4.2f                       %4.2f       \n",
                   vemo::FormatText("r%d", g).c_str(), m_record.m_fDirSigma[g - 1],
                   m_dEstSigma[2 * g - 2]);
    // The odd entries hold the distance part. The prior is the pair of constants A and B, the
    // estimate a single sigma, so the distance it belongs to is printed beside it.
    for (int g = 1; g <= m_record.m_nGroup; ++g)
        out.Printf(
            "         %s                   %4.2f,%4.2f                       %4.2f     %14.4f\n",
            vemo::FormatText("s%d", g).c_str(), m_record.m_fDistA[g - 1], m_record.m_fDistB[g - 1],
            m_dEstSigma[2 * g - 1], m_dLastDistance[2 * g - 1]);
}
