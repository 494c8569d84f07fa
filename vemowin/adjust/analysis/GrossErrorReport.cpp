// The gross-error report "<net>.ouc": the approximate coordinates, the
// equal-weight adjustment's listings and precision, the search step by step
// and the gross errors found. Every figure was computed before; this only
// formats.
#include <algorithm>
#include <cmath>

#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/analysis/GrossErrorAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using namespace planereport;

namespace {

// The step table holds its figures to its columns; a correction that leaves
// no residual at all gives an unbounded ratio.
constexpr double kMaxPrintedRatio = 99999.9999;

// The pointer belongs to the record's own string, so it holds only while the names stay unchanged;
// p is not checked against the point count.
const char* Name(const CPlaneRecord& record, int p) {
    return record.m_strNames[p].c_str();
}
// Takes an observation index, not a point index: m_nTarget turns j into the point whose name is
// printed.
const char* Target(const CPlaneRecord& record, int j) {
    return record.m_strNames[record.m_nTarget[j]].c_str();
}

// Both heads come from the caller because the column titles differ by listing; the distance
// listing passes the same text twice, as metres and centimetres do not depend on the angular unit.
void ListingHead(vemo::CTextWriter& out, bool gon, const char* title, const char* gonHead,
                 const char* dmsHead) {
    out.Write(Line(77));
    out.Printf("\n                            %s\n", title);
    out.Write(Line(77));
    out.Write(gon ? gonHead : dmsHead);
    out.Write(Line(77));
}

// Shared by the full table and the weakest-point table, both filled by PointRow, so a change of
// column width there has to be made here too.
void CoordinateHead(vemo::CTextWriter& out, bool gon) {
    out.Write(gon ? "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm)  "
                    "F(cm)   T(GRAD)  \n"
                  : "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm)  "
                    "F(cm)   T(dms)  \n");
}

void SideHead(vemo::CTextWriter& out, bool gon) {
    out.Write(gon ? "     FROM       TO       A(GRAD)     MA(CC)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(GRAD) \n"
                  : "     FROM       TO       A(dms)     MA(sec)     S(m)      MS(cm)  S/MS     "
                    "E(cm)   F(cm)     T(dms) \n");
}

// Point p at the adjusted coordinates, with its precision when unknown.
void PointRow(vemo::CTextWriter& out, const CPlaneAdjust& core, int p) {
    const CPlaneRecord& record = core.Record();
    // Known points hold the indices below m_nKnown and were not estimated, so their row ends after
    // the coordinates.
    if (p < record.m_nKnown) {
        out.Printf("%8s  %15.4lf %15.4lf\n", Name(record, p), record.m_dX[p], record.m_dY[p]);
        return;
    }
    // The precision is indexed by the point number itself, without taking off m_nKnown.
    const CPointPrecision& pp = core.PointPrecision()[p];
    out.Printf("%8s  %15.4lf %15.4lf %6.2f %6.2f %6.2f %6.2f %6.2f %10.4f\n", Name(record, p),
               record.m_dX[p], record.m_dY[p], pp.mx, pp.my, pp.mp, pp.e, pp.f,
               PackedAngle(pp.t, core.GonUnit()));
}

// Azimuths pass through PackedAngle and the angular deviation through UnitSeconds; lengths, their
// deviations and the ellipse axes print as they stand. The S/MS ratio is shown without decimals.
void SideRow(vemo::CTextWriter& out, const CPlaneAdjust& core, const CSideRow& s) {
    const CPlaneRecord& record = core.Record();
    const bool gon = core.GonUnit();
    out.Printf("%8s %8s  %13.6lf  %6.2f  %12.4lf  %6.2f %8.0lf  %6.2f  %6.2f  %11.4f\n",
               Name(record, s.from), Name(record, s.to), PackedAngle(s.a, gon),
               UnitSeconds(s.ma, gon), s.s, s.ms, s.n, s.e, s.f, PackedAngle(s.t, gon));
}

// observed: the values the adjustment used, before any gross error was removed.
void Listings(vemo::CTextWriter& out, const CPlaneAdjust& core,
              const std::vector<double>& observed) {
    // The rows carry only observation indices: r.obs finds the value in observed and the target
    // and sigma in the record, so observed must be as long as the record's observation list.
    const CPlaneRecord& record = core.Record();
    const bool gon = core.GonUnit();
    const CFormationCounts c = core.Counts();
    if (c.stations > 0) {
        ListingHead(out, gon, "方向平差结果",
                    "     FROM      TO  TYPE      VALUE(GRAD)  M(CC)  V(CC)    RESULT(GRAD)\n",
                    "     FROM      TO  TYPE      VALUE(dms)  M(sec)  V(sec)    RESULT(dms)\n");
        for (const CDirectionRow& r : core.DirectionRows())
            out.Printf("%8s %8s    %c  %14.6lf  %4.2f  %7.2f %14.6lf\n", Name(record, r.station),
                       Target(record, r.obs), 'L', PackedAngle(observed[r.obs], gon),
                       UnitSeconds(record.m_dSigma[r.obs], gon), UnitSeconds(r.v, gon),
                       PackedAngle(r.result, gon));
    }
    // Fixed sides alone are enough to bring up this block, even when no distance was adjusted.
    if (c.distances > 0 || c.fixedSides > 0) {
        ListingHead(out, gon, "距离平差结果",
                    "     FROM      TO  TYPE     VALUE(m)   M(cm)   V(cm)    RESULT(m)\n",
                    "     FROM      TO  TYPE     VALUE(m)   M(cm)   V(cm)    RESULT(m)\n");
        for (const CDistanceRow& r : core.DistanceRows())
            out.Printf("%8s %8s    %c  %12.4lf  %5.2f  %7.2f %12.4lf\n", Name(record, r.station),
                       Target(record, r.obs), 'S', observed[r.obs], record.m_dSigma[r.obs], r.v,
                       r.adjusted);
    }
    if (c.fixedAzimuths > 0 || c.azimuths > 0) {
        ListingHead(out, gon, "方位角平差结果",
                    "     FROM      TO  TYPE      VALUE(GRAD)  M(CC)   V(CC)    RESULT(GRAD)\n",
                    "     FROM      TO  TYPE      VALUE(dms)  M(sec)   V(sec)    RESULT(dms)\n");
        for (const CAzimuthRow& r : core.AzimuthRows())
            out.Printf("%8s %8s    %c  %14.6lf  %5.2f  %7.2f %14.6lf\n", Name(record, r.station),
                       Target(record, r.obs), 'A', PackedAngle(observed[r.obs], gon),
                       UnitSeconds(record.m_dSigma[r.obs], gon), UnitSeconds(r.v, gon),
                       PackedAngle(r.adjusted, gon));
    }
}

// Prints every point in record order, known ones included, then repeats the weakest one under a
// heading of its own.
void Coordinates(vemo::CTextWriter& out, const CPlaneAdjust& core) {
    out.Write(Line(77));
    out.Write("\n\n\n                                   平差坐标及其精度 \n");
    out.Write(Line(89));
    CoordinateHead(out, core.GonUnit());
    out.Write(Line(89));
    for (int p = 0; p < core.Record().m_nPoint; ++p) PointRow(out, core, p);
    out.Write(Line(89));
    out.Write("\n                                    最弱点及其精度\n");
    out.Write(Line(89));
    CoordinateHead(out, core.GonUnit());
    // A negative index means there is no weakest point; the second table then keeps its head and
    // stays empty.
    if (core.WeakestPoint() >= 0) PointRow(out, core, core.WeakestPoint());
    out.Write(Line(89));
}

void Sides(vemo::CTextWriter& out, const CPlaneAdjust& core, const CSideListing& sides) {
    out.Write(
        "\n                                              相对精度                                  "
        "           \n");
    out.Write(Line(101));
    SideHead(out, core.GonUnit());
    out.Write(Line(101));
    for (const CSideRow& s : sides.rows) SideRow(out, core, s);
    out.Write(Line(100));
    out.Write("\n                                       最弱边及其精度\n");
    out.Write(Line(100));
    SideHead(out, core.GonUnit());
    // weakest is a position in sides.rows, not a point or observation number; negative leaves the
    // table empty.
    if (sides.weakest >= 0) SideRow(out, core, sides.rows[sides.weakest]);
}

// The unit-weight figures in the report's angular unit.
void UnitWeight(vemo::CTextWriter& out, const CPlaneAdjust& core, double reportPVV,
                double normalPVV) {
    // The post-adjustment M0c is √(PVV / r): a reportPVV of 50 with 8 degrees of freedom gives
    // 2.50 before scaling by k.
    const int r = core.Redundancy();
    const bool gon = core.GonUnit();
    // k is one arc second expressed in the report's unit. Standard deviations are multiplied by it
    // once, the sum of squares twice.
    const double k = UnitSeconds(1.0, gon);
    const std::string b = FormatSpace(34);
    out.Write(Line(94));
    out.Write("\n                               UNIT WEIGHT AND PVV\n");
    out.Write(Line(94));
    out.Printf("%sPrevious M0 = %.2f\n", b.c_str(), core.Record().m_fDirSigma[0] * k);
    // Without redundancy the quotient has no meaning, so the line is left out, while the free
    // degree is still printed.
    if (r > 0) out.Printf("%sPost     M0c = %.2f\n", b.c_str(), std::sqrt(reportPVV / r) * k);
    out.Printf("%sFree degree = %d\n", b.c_str(), r);
    if (gon)
        out.Printf("%sPVV = %.2f\n", b.c_str(), reportPVV * k * k);
    else
        out.Printf("%sPVV1 = %.2f   PVV2 = %.2f\n", b.c_str(), reportPVV, normalPVV);
}

}  // namespace

// Reads m_dApproxX and m_dApproxY, which are held apart from the record's coordinates, since
// FinishObservations sets those to the adjusted ones.
void CGrossErrorAdjust::WriteApproximateCoordinates() {
    m_report.Write("\n");
    m_report.Write(Line(76));
    m_report.Write("                               近似坐标\n");
    m_report.Write(Line(76));
    m_report.Write("                   Name          X(m)            Y(m)\n");
    m_report.Write(Line(76));
    for (int p = 0; p < m_record.m_nPoint; ++p)
        m_report.Printf("               %8s  %14.3lf %14.3lf\n", Name(m_record, p), m_dApproxX[p],
                        m_dApproxY[p]);
}

void CGrossErrorAdjust::WriteResults() {
    const CPlaneAdjust& core = *m_core;
    // The observed column comes from m_dOriginal, the copy DetectGrossErrors takes at its start.
    // The record's own values would show corrected observations once a step had been accepted.
    Listings(m_report, core, m_dOriginal);
    Coordinates(m_report, core);
    Sides(m_report, core, core.ReportSides());
    UnitWeight(m_report, core, m_dReportPVV, m_dNormalPVV);
    m_report.Write(AnalysisSummary(m_files.netName, m_record, core.Counts()));
}

// Lists the search as a table: step 0 is the equal-weight adjustment before any correction, and
// each later step gives its unit-weight error, its ratio to the step before and the rows it tried
// together.
void CGrossErrorAdjust::WriteDetectionProcess() {
    const CGrossErrorResult& res = m_result;
    // With no candidates nothing was searched, so the table is dropped, and with it the closing
    // message that no significant gross error was found.
    if (res.candidates.empty()) return;
    m_report.Write("\n\n\n                                 粗差探测过程               \n");
    m_report.Write(Line(83));
    m_report.Write(
        "           Step       From   To    Type  G.Error(sec/cm)     M0         Ratio\n\n");
    m_report.Printf("             %d                                            %7.4f    \n", 0,
                    res.m0);
    m_report.Write("\n");
    // DetectGrossErrors stores a step before testing its ratio, so the last one listed may be the
    // step that was rejected; there can be one more step here than m_result.accepted.
    for (size_t k = 0; k < res.steps.size(); ++k) {
        const CGrossErrorStep& step = res.steps[k];
        // The ratio is the squared quotient of successive M0 values: a fall from 2.0 to 1.0 prints
        // 4.0000. A step whose M0 is 0 has an infinite ratio, which the cap turns into a figure
        // that fits the column.
        m_report.Printf(
            "             %d                                            %7.4f    %7.4f\n",
            static_cast<int>(k + 1), step.m0, std::min(step.ratio, kMaxPrintedRatio));
        // Each step keeps the rows of the one before and adds one, so step 3 lists three. All of
        // them are estimated anew together, and the same observation can therefore show a
        // different error from step to step.
        for (size_t o = 0; o < step.rows.size(); ++o) {
            // step.rows holds positions in m_rows; obs leads from there to the record's own
            // arrays.
            const int j = m_rows[step.rows[o]].obs;
            m_report.Printf("                 %8s %8s  %c     %7.4f  \n",
                            Name(m_record, m_rows[step.rows[o]].station), Target(m_record, j),
                            m_record.m_cObsType[j], step.estimates[o]);
        }
        m_report.Write("\n");
    }
    if (res.accepted == 0) m_report.Write("\n    经多维粗差探测，表明无显著粗差!!   很好!\n\n");
}

// Lists the errors of the final accepted set, leaving out those too small to matter.
void CGrossErrorAdjust::WriteDetectionResult() {
    if (m_result.accepted == 0) return;
    // Scales the angular figures of direction rows for printing only; the threshold below is
    // compared in unscaled values.
    const double k = UnitSeconds(1.0, GonUnit());
    const double blunderScale = m_settings.m_dBlunderScale;
    m_report.Write("\n    经多维粗差探测，发现有下列粗差!!\n\n\n");
    m_report.Write("                                粗差探测结果\n");
    m_report.Write(Line(78));
    m_report.Write(
        GonUnit()
            ? "     FROM      TO  TYPE     VALUE(m)   M(CC/CM)    V(CC/CM)    G.Error(CC/CM)\n"
            : "     FROM      TO  TYPE     VALUE(m)   M(sec/cm)    V(sec/cm)    G.Error(sec/cm)\n");
    m_report.Write("\n");
    // Indexed by accepted, not taken from the end of the list, which may hold the rejected step:
    // with three steps and accepted at 2, this is steps[1].
    const CGrossErrorStep& result = m_result.steps[m_result.accepted - 1];
    for (size_t o = 0; o < result.rows.size(); ++o) {
        const CGrossErrorRow& row = m_rows[result.rows[o]];
        const double W = result.estimates[o];
        // The value before correction, since by now the record may hold the corrected one.
        const double before = m_dOriginal[row.obs];
        if (m_record.m_cObsType[row.obs] == 'L') {
            // A direction is listed from blunderScale sigmas upward: with a scale of 3 and a sigma
            // of 2, an estimate of 5.9 is skipped and 6.0 is listed. This filters the listing
            // only; FinishObservations applies every estimate of the step.
            if (std::fabs(W) < blunderScale * row.sigma) continue;
            m_report.Printf("%8s %8s    %c  %12.6lf    %5.2f       %7.2f           %7.4f\n",
                            Name(m_record, row.station), Target(m_record, row.obs), 'L',
                            PackedAngle(before, GonUnit()), row.sigma * k, row.v * k, W * k);
        } else if (std::fabs(W) >= 1.0) {
            // Distances are held to a fixed limit of 1 cm, independent of their sigma. The
            // observed value prints in metres, the other three figures in centimetres.
            m_report.Printf("%8s %8s    %c  %12.4lf    %5.2f       %7.2f           %7.4f\n",
                            Name(m_record, row.station), Target(m_record, row.obs), 'S', before,
                            row.sigma, row.v, W);
        }
    }
    m_report.Write("\n");
}
