// The plane adjustment report "<net>.ou2". Its labels, section titles (three
// lines between a title and its first row) and the coordinate section are
// read back by the overlay analysis, the optimisation design and the report
// writers, so they stand exactly as written here.
#include <cmath>

#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportCoordinates.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"

using namespace planereport;

namespace {

// The newline before the text leaves a blank line above each title, and blanks is the indent that
// places it over the table.
void Title(vemo::CTextWriter& out, int blanks, const char* title) {
    out.Printf("\n%s%s\n", FormatSpace(blanks).c_str(), title);
}

// An observation listing's title and column heads: three lines between the
// title and the first row, as the readers of the report expect.
void ListingHead(vemo::CTextWriter& out, int blanks, const char* title, const char* header) {
    out.Write(Line(80));
    Title(out, blanks, title);
    out.Write(Line(80));
    // header must be exactly one line and bring its own newline. A second line in it would push
    // the first row away from the place the readers count to.
    out.Write(header);
    out.Write(Line(80));
}

// Maps an observation index to its target's name in two steps: with m_nTarget[7] = 3, observation
// 7 yields m_strNames[3]. A negative index stands for no observation and yields an empty string.
// The pointer belongs to the record's name, so it must be used before that name changes.
const char* TargetName(const CPlaneRecord& record, int obs) {
    return obs < 0 ? "" : record.m_strNames[record.m_nTarget[obs]].c_str();
}
const char* PointName(const CPlaneRecord& record, int p) {
    return p < 0 ? "" : record.m_strNames[p].c_str();
}

// The four redundancy lines under a listing ("方向" or "边长").
void RedundancySummary(vemo::CTextWriter& out, const CPlaneRecord& record, const char* kind,
                       const CRedundancyStats& s) {
    const std::string b = FormatSpace(10);
    // The station of an extreme is held as a point index but its other end as an observation
    // index, hence the two different name lookups. If the extreme was never set (negative
    // indices), the names print as blanks padded to width 10.
    out.Printf("%s%s最小多余观测分量:%.2lf(%10s--->%10s)\n", b.c_str(), kind, s.min,
               PointName(record, s.minStation), TargetName(record, s.minObs));
    out.Printf("%s%s最大多余观测分量:%.2lf(%10s--->%10s)\n", b.c_str(), kind, s.max,
               PointName(record, s.maxStation), TargetName(record, s.maxObs));
    // With no observations counted the mean prints as 0.00 instead of dividing by zero.
    out.Printf("%s%s平均多余观测分量:%.2lf\n", b.c_str(), kind,
               s.count > 0 ? s.sum / s.count : 0.0);
    out.Printf("%s%s多余观测数总和:  %.2lf\n", b.c_str(), kind, s.sum);
}

void CoordinateHeader(vemo::CTextWriter& out, bool gon) {
    out.Write(gon ? "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm) "
                    " F(cm)   T(GRAD)  \n"
                  : "   Name            X(m)             Y(m)   MX(cm)  MY(cm) MP(cm) E(cm) "
                    " F(cm)   T(dms)  \n");
}

}  // namespace

void CPlaneAdjust::WriteApproximateCoordinates() {
    vemo::CTextWriter& out = *m_pReport;
    out.Write(Line(80, '='));
    out.Write("$                                平面网平差结果                                $\n");
    out.Write(Line(80, '='));
    WriteApproximateCoordinateBlock(out, m_record);
}

// Needs only a writer and a record. It prints whatever m_dX and m_dY hold at the moment of the
// call, so the heading is true only while they are still the approximate values.
void WriteApproximateCoordinateBlock(vemo::CTextWriter& out, const CPlaneRecord& record) {
    out.Write("\n");
    out.Write(Line(76));
    out.Printf("%s近似坐标\n", FormatSpace(32).c_str());
    out.Write(Line(76));
    out.Write("                   Name          X(m)            Y(m)\n");
    out.Write(Line(76));
    for (int p = 0; p < record.m_nPoint; ++p)
        out.Printf("               %8s  %14.3lf %14.3lf\n", record.m_strNames[p].c_str(),
                   record.m_dX[p], record.m_dY[p]);
}

void CPlaneAdjust::WriteDirectionSection() {
    vemo::CTextWriter& out = *m_pReport;
    const bool shown = m_nStation > 0;
    if (shown)
        ListingHead(out, 34, "方向平差结果",
                    GonUnit() ? "     FROM      TO  TYPE      VALUE(GRAD)  M(CC)  V(CC)    "
                                "RESULT(GRAD)     Ri\n"
                              : "     FROM      TO  TYPE      VALUE(dms)  M(sec)  V(sec)    "
                                "RESULT(dms)     Ri\n");
    // Runs even when there is no station; only the title, the rules and the redundancy summary
    // depend on shown. The distance and azimuth sections instead return before their listing.
    WriteMapListing(kMapDirections);
    if (!shown) return;
    out.Write(Line(80));
    if (m_bRedundancy) RedundancySummary(out, m_record, "方向", m_dirStats);
}

void CPlaneAdjust::WriteDistanceSection() {
    // Fixed sides alone are enough to produce the section.
    if (m_nDistance <= 0 && m_nFixedSide <= 0) return;
    vemo::CTextWriter& out = *m_pReport;
    ListingHead(out, 34, "距离平差结果",
                "     FROM      TO  TYPE     VALUE(m)   M(cm)   V(cm)    RESULT(m)     Ri\n");
    WriteMapListing(kMapDistances);
    out.Write(Line(80));
    if (m_bRedundancy) RedundancySummary(out, m_record, "边长", m_distStats);
}

void CPlaneAdjust::WriteAzimuthSection() {
    if (m_nAzimuth + m_nFixedAzimuth <= 0) return;
    vemo::CTextWriter& out = *m_pReport;
    ListingHead(out, 32, "方位角平差结果",
                GonUnit()
                    ? "     FROM      TO  TYPE      VALUE(GRAD)  M(CC)   V(CC)    RESULT(dms)\n"
                    : "     FROM      TO  TYPE      VALUE(dms)  M(sec)   V(sec)    RESULT(dms)\n");
    WriteMapListing(kMapAzimuths);
}

void CPlaneAdjust::WriteCoordinateSection() {
    vemo::CTextWriter& out = *m_pReport;
    // Also closes the azimuth listing, which writes no rule after its rows, so this section has to
    // follow it directly.
    out.Write(Line(80));
    Title(out, 34, "平差坐标及其精度");
    // Rule, heads and rule are written out here because ListingHead is fixed at 80 columns; they
    // still make three lines between title and first row.
    out.Write(Line(89));
    CoordinateHeader(out, GonUnit());
    out.Write(Line(89));
    WriteCoordinates();
    out.Write(Line(89));
    out.Printf("%20sMx均值:%6.2lf      My均值:%6.2lf      Mp均值:%6.2lf\n", "", m_dMeanMX,
               m_dMeanMY, m_dMeanMP);
    out.Write(Line(89));

    Title(out, 36, "最弱点及其精度");
    out.Write(Line(89));
    CoordinateHeader(out, GonUnit());
    // A negative index means there is no weakest point: the heads and rules remain and the row is
    // left out.
    if (m_nWeakestPoint >= 0) WritePointLine(m_nWeakestPoint, PointLineFormats());
    out.Write(Line(89));
}

void CPlaneAdjust::WriteSideSection() {
    vemo::CTextWriter& out = *m_pReport;
    Title(out, 33, "网点间边长、方位角及其相对精度");
    out.Write(Line(101));
    WriteSideHeader();
    out.Write(Line(101));
    WriteWeakestSides(m_reportSides);
}

void CPlaneAdjust::WriteSummarySection() {
    vemo::CTextWriter& out = *m_pReport;
    const std::string b = FormatSpace(10);
    // Joins two cells into one line. The newline comes from the right-hand text, so every right
    // cell must end with one and no left cell may.
    auto row = [&](const std::string& left, const std::string& right) {
        out.Write(TwoColumns(b + left, right));
    };
    out.Printf("\n%s%s控制网总体信息\n\n", FormatSpace(38).c_str(), m_files.netName.c_str());
    row(vemo::FormatText("已知点数:%4d", m_record.m_nKnown),
        vemo::FormatText("未知点数:%4d\n", CPlaneAdjust::UnknownPoints()));
    row(vemo::FormatText("方向角数:%4d", m_nAzimuth + m_nFixedAzimuth),
        vemo::FormatText("固定边数:%4d\n", m_nFixedSide));
    row(vemo::FormatText("方向观测值数:%4d", m_nDirection),
        vemo::FormatText("边长观测值数:%4d\n", m_nDistance));
    // The flag sits in the loop condition, so switching it off skips all the group rows.
    for (int g = 0; m_bListGroupPrecision && g < m_record.m_nGroup; ++g)
        row(vemo::FormatText("方向观测先验精度:%.2f", double(m_record.m_fDirSigma[g])),
            vemo::FormatText("边长观测先验精度(A,B):%.2f,%.2f\n", double(m_record.m_fDistA[g]),
                             double(m_record.m_fDistB[g])));
    out.Write(Line(101));
}

void CPlaneAdjust::WriteUnitWeight() {
    vemo::CTextWriter& out = *m_pReport;
    const std::string b = FormatSpace(32);
    // The same count that divides PVV in the a-posteriori sigma; it can be zero or negative in a
    // net without surplus observations.
    const int r = Redundancy();
    const double k = UnitSeconds(1.0, GonUnit());  // arc seconds to the report's unit
    out.Write(Line(94));
    Title(out, 30, "单位权中误差和改正数带权平方和");
    out.Write(Line(94));
    const double prior = m_record.m_fDirSigma.empty() ? 0.0 : m_record.m_fDirSigma[0];
    out.Printf("%s先验单位权中误差:%.2f\n", b.c_str(), prior * k);
    // Printed whenever r is positive, whatever unit weight type the settings select. For example,
    // a PVV of 12 with r = 3 gives sqrt(4) = 2 arc seconds, then scaled by k.
    if (r > 0) out.Printf("%s后验单位权中误差:%.2f\n", b.c_str(), std::sqrt(m_dReportPVV / r) * k);
    out.Printf("%s多余观测值总数:%d\n", b.c_str(), r);
    // Divides by the equations alone, although r also counts fixed azimuths and sides: 20
    // equations, 1 fixed azimuth, 8 unknowns and 5 stations give r = 8 and a mean of 0.400.
    out.Printf("%s平均多余观测值数:%.3f\n", b.c_str(),
               m_nEquation > 0 ? double(r) / m_nEquation : 0.0);
    // PVV is in squared arc seconds, so the unit factor enters twice. The other branch needs no
    // factor and also shows m_dPVV, the sum behind the listing sigma.
    if (GonUnit())
        out.Printf("%sPVV = %.3f\n", b.c_str(), m_dReportPVV * k * k);
    else
        out.Printf("%sPVV1 = %.3f   PVV2 = %.3f\n", b.c_str(), m_dReportPVV, m_dPVV);
}

// Writes the sections after the approximate coordinates, which have their own call and carry the
// report's banner. The order matters to programs that read the report back.
void CPlaneAdjust::WriteResults() {
    WriteDirectionSection();
    WriteDistanceSection();
    WriteAzimuthSection();
    WriteCoordinateSection();
    WriteSideSection();
    WriteUnitWeight();
    m_pReport->Write(Line(101));
    m_pReport->Write(Line(101));
    WriteSummarySection();
}
