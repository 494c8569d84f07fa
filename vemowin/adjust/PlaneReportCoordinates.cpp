// Adjusted coordinates with their precision, and the sides with their
// azimuth, length and relative precision: lines the report and the .map share.
#include "vemowin/adjust/PlaneReportCoordinates.h"

#include <cmath>

#include "vemodll/VemoDll.h"
#include "vemowin/adjust/PlaneAdjust.h"
#include "vemowin/adjust/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

// Valid for unknown points only: known points come first in the record and have no cofactors, so a
// smaller p would give a negative index. sigma0 must already be final, since it scales mx, my and
// mp.
CPointPrecision PointPrecision(CPlaneAdjust& adj, int p) {
    CPointPrecision pp;
    // Each unknown point owns two neighbouring rows, x then y: with 2 known points, point 3 uses
    // rows 2 and 3.
    const int i = 2 * (p - readPlane.m_nKnown);
    const double qxx = adj.GetCofactor(i, i), qxy = adj.GetCofactor(i, i + 1),
                 qyy = adj.GetCofactor(i + 1, i + 1);
    // fabs keeps a diagonal that rounding left slightly below zero from turning into NaN.
    pp.mx = std::sqrt(std::fabs(qxx)) * sigma0;
    pp.my = std::sqrt(std::fabs(qyy)) * sigma0;
    pp.mp = std::sqrt(pp.mx * pp.mx + pp.my * pp.my);
    adj.ComputeErrorEllipse(qxx, qxy, qyy, pp.e, pp.f, pp.t);
    return pp;
}

// Returns −1 when there is no unknown point; on a tie the earlier point stays.
int WeakestPoint(CPlaneAdjust& adj) {
    int weakest = -1;
    double largest = 0.0;
    for (int p = readPlane.m_nKnown; p < readPlane.m_nPoint; ++p) {
        const double mp = PointPrecision(adj, p).mp;
        if (weakest < 0 || mp > largest) weakest = p, largest = mp;
    }
    return weakest;
}

void WritePointLine(CPlaneAdjust& adj, int p) {
    const char* name = readPlane.m_strNames[p].c_str();
    const double x = readPlane.m_dX[p], y = readPlane.m_dY[p];
    // Known points leave here, before PointPrecision could index the cofactors with them.
    if (p < readPlane.m_nKnown) {
        adj.m_pReport->Printf(KnownPointFormat(adj.m_nDecimal).c_str(), name, x, y);
        return;
    }
    const CPointPrecision pp = PointPrecision(adj, p);
    adj.m_pReport->Printf(UnknownPointFormat(adj.m_nDecimal).c_str(), name, x, y, pp.mx, pp.my,
                          pp.mp, pp.e, pp.f, PackedAngle(pp.t));
}

void CPlaneAdjust::WriteCoordinates() {
    double sx = 0, sy = 0, sp = 0;
    for (int p = 0; p < readPlane.m_nPoint; ++p) {
        WritePointLine(*this, p);
        if (p < readPlane.m_nKnown) continue;
        const CPointPrecision pp = PointPrecision(*this, p);
        sx += pp.mx, sy += pp.my, sp += pp.mp;
    }
    // The means are plain averages of the points' errors, not root mean squares: 3 and 4 give 3.5.
    // Without unknown points they are set to zero, which avoids a division by zero.
    const int u = UnknownPoints();
    m_dMeanMX = u > 0 ? sx / u : 0.0;
    m_dMeanMY = u > 0 ? sy / u : 0.0;
    m_dMeanMP = u > 0 ? sp / u : 0.0;
}

namespace {

struct SideFigures {
    double a, ma, s, ms, e, f, t, n;
};

SideFigures Side(CPlaneAdjust& adj, int from, int to) {
    SideFigures sf;
    adj.ComputeSidePrecision(from, to, sf.a, sf.ma, sf.s, sf.ms, sf.e, sf.f, sf.t);
    // n is the S/MS column, so a larger n means a more precise side and the weakest side has the
    // smallest.
    sf.n = RelativePrecision(sf.s, sf.ms, 0.001);
    return sf;
}

// A side is listed under its station once (at its last observation) and only
// when one end is unknown.
bool ListedSide(int station, int j) {
    const int to = readPlane.m_nTarget[j];
    if (station < readPlane.m_nKnown && to < readPlane.m_nKnown) return false;
    if (to == station) return false;
    // Looks ahead for a later sight to the same target. With targets 5, 7, 5 the first 5 is
    // skipped, and 7 and the last 5 are listed. Only this station's sights are compared, so a side
    // observed from both ends appears under each.
    for (int k = j + 1; k <= readPlane.m_nLastObs[station]; ++k)
        if (readPlane.m_nTarget[k] == to) return false;
    return true;
}

}  // namespace

// Only the titles depend on the unit; the rows below use one format, so both headings must keep
// the same column widths.
void WriteSideHeader(CPlaneAdjust& adj) {
    adj.m_pReport->Write(
        GonUnit() ? "     FROM       TO       A(GRAD)     MA(CC)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(GRAD) \n"
                  : "     FROM       TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(dms) \n");
}

// Lists the sides and finds the weakest in the same pass, then repeats that one under its own
// heading. Column heads for the full list are not written here, so the caller has to put them out
// first.
void CPlaneAdjust::WriteWeakestSides() {
    int weakFrom = -1, weakTo = -1;
    SideFigures weak{};
    for (int i = 0; i < readPlane.m_nPoint; ++i) {
        if (!readPlane.IsStation(i)) continue;
        for (int j = readPlane.m_nFirstObs[i]; j <= readPlane.m_nLastObs[i]; ++j) {
            if (!ListedSide(i, j)) continue;
            const int to = readPlane.m_nTarget[j];
            const SideFigures sf = Side(*this, i, to);
            m_pReport->Printf(
                "%8s %8s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
                readPlane.m_strNames[i].c_str(), readPlane.m_strNames[to].c_str(),
                PackedAngle(sf.a), UnitSeconds(sf.ma), sf.s, sf.ms, sf.n, sf.e, sf.f,
                PackedAngle(sf.t));
            // The first listed side is taken whatever its n; after that only a strictly smaller n
            // replaces it, so a tie keeps the earlier side.
            if (weakFrom < 0 || sf.n < weak.n) weakFrom = i, weakTo = to, weak = sf;
        }
    }
    m_pReport->Write(Line(100));
    m_pReport->Printf("\n%s最弱边及其精度\n", FormatSpace(43).c_str());
    m_pReport->Write(Line(100));
    WriteSideHeader(*this);
    // With no side listed the heading stands alone, and the name lookups below never see index −1.
    if (weakFrom < 0) return;
    m_pReport->Printf("%8s %8s  %13.6lf  %6.2f  %12.5lf  %6.3f %8.0lf  %6.3f  %6.3f  %11.4f\n",
                      readPlane.m_strNames[weakFrom].c_str(), readPlane.m_strNames[weakTo].c_str(),
                      PackedAngle(weak.a), UnitSeconds(weak.ma), weak.s, weak.ms, weak.n, weak.e,
                      weak.f, PackedAngle(weak.t));
}
