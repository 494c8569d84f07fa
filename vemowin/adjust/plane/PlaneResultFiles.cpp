// The coordinate file "<net>.cor" and the network-graph file "<net>.map",
// written after the report. The .map repeats the report's point and
// observation lines through the same routines, so its figures are the
// report's; its sides carry the listings' σ0.
#include <memory>

#include "platform/TextFile.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using planereport::Line;

namespace {

// Puts a written file in place; false (after telling the user) when that
// failed, so a half-written file is never passed off as a result.
bool Finish(vemo::CTextWriter& out) {
    if (out.Close()) return true;
    ::WriteFileError(out);
    return false;
}

}  // namespace

int CPlaneAdjust::WriteCoordinateFile() {
    vemo::CTextWriter out;
    if (!out.Open(m_files.Path(".cor"))) {
        ::OpenFileError(out.Path());
        return 0;
    }
    out.Printf("%29s平差后点位坐标\n", "");
    out.Printf("%29s==============\n", "");
    out.Write(Line(70));
    out.Printf("%5s点名%10sX坐标%10sY坐标%10sH高程%10s代码\n", "", "", "", "", "");
    for (int p = 0; p < m_record.m_nPoint; ++p)
        out.Printf("%9s %15.4f %15.4f %15.4f        %c\n", m_record.m_strNames[p].c_str(),
                   m_record.m_dX[p] + m_dPrintOffsetX, m_record.m_dY[p] + m_dPrintOffsetY, 0.0,
                   p < m_record.m_nKnown ? 'K' : 'U');
    return Finish(out) ? 1 : 0;
}

int CPlaneAdjust::WriteMapFile() {
    if (!m_pReport || !Finish(*m_pReport)) return 0;
    m_pReport = std::make_unique<vemo::CTextWriter>();
    vemo::CTextWriter& out = *m_pReport;
    if (!out.Open(m_files.Path(".map"))) {
        ::OpenFileError(out.Path());
        return 0;
    }
    out.Printf("%d   %d\n", m_record.m_nKnown, m_record.m_nPoint);
    WriteCoordinates();
    WriteDirections();
    WriteDistances();
    WriteAzimuths();
    out.Write("end1  end1\n");
    WriteWeakestSides(m_mapSides);
    return Finish(out) ? 1 : 0;
}
