// Adjusted coordinates with their precision, and the sides with their
// azimuth, length and relative precision: lines the report and the .map share.
#include "vemowin/adjust/plane/PlaneReportCoordinates.h"

#include <cmath>

#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

// Turns figures computed beforehand into text lines and sends them to m_pReport. WriteCoordinates
// builds the two point formats once and passes them to WritePointLine for every point: a known
// point gets its name and coordinates, an unknown one its precision and error ellipse as well. The
// side routines hand a row and a format to WriteSide. Point precision and side listings must be
// filled before these routines run.
void CPlaneAdjust::WritePointLine(int p, const CPointLineFormats& formats) {
    const char* name = m_record.m_strNames[p].c_str();
    // The offsets go into the printed values only; the record keeps its own coordinates.
    const double x = m_record.m_dX[p] + m_dPrintOffsetX;
    const double y = m_record.m_dY[p] + m_dPrintOffsetY;
    if (p < m_record.m_nKnown) {
        m_pReport->Printf(formats.known.c_str(), name, x, y);
        return;
    }
    // Indexed by point number, with entries for the known points too, so p is not shifted by
    // m_nKnown.
    const CPointPrecision& pp = m_pointPrecision[p];
    m_pReport->Printf(formats.unknown.c_str(), name, x, y, pp.mx, pp.my, pp.mp, pp.e, pp.f,
                      PackedAngle(pp.t, GonUnit()));
}

CPointLineFormats CPlaneAdjust::PointLineFormats() const {
    return {KnownPointFormat(m_nDecimal), UnknownPointFormat(m_nDecimal)};
}

void CPlaneAdjust::WriteCoordinates() {
    const CPointLineFormats formats = PointLineFormats();
    for (int p = 0; p < m_record.m_nPoint; ++p) WritePointLine(p, formats);
}

void CPlaneAdjust::WriteSideHeader() {
    m_pReport->Write(
        GonUnit() ? "     FROM       TO       A(GRAD)     MA(CC)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(GRAD) \n"
                  : "     FROM       TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(dms) \n");
}

// The format must take two strings and then eight doubles in exactly this order. Angles and ma are
// converted here, so the rows themselves stay in radians and arc seconds.
void CPlaneAdjust::WriteSide(const CSideRow& side, const char* format) {
    m_pReport->Printf(format, m_record.m_strNames[side.from].c_str(),
                      m_record.m_strNames[side.to].c_str(), PackedAngle(side.a, GonUnit()),
                      UnitSeconds(side.ma, GonUnit()), side.s, side.ms, side.n, side.e, side.f,
                      PackedAngle(side.t, GonUnit()));
}

void CPlaneAdjust::WriteWeakestSides(const CSideListing& sides) {
    for (const CSideRow& side : sides.rows)
        WriteSide(side, "%8s %8s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n");
    m_pReport->Write(Line(100));
    m_pReport->Printf("\n%s最弱边及其精度\n", FormatSpace(43).c_str());
    m_pReport->Write(Line(100));
    WriteSideHeader();
    // weakest is -1 when no side was listed; the heading then stands without a row.
    if (sides.weakest < 0) return;
    WriteSide(sides.rows[sides.weakest],
              "%8s %8s  %13.6lf  %6.2f  %12.5lf  %6.3f %8.0lf  %6.3f  %6.3f  %11.4f\n");
}
