// The coordinate file "<net>.cor" and the network-graph file "<net>.map",
// put in place together with the report once all three are written. The .map repeats the report's
// point and observation lines through the same routines (the observation listings are copied as the
// report formats them), so its figures are the report's; its sides carry the listings' σ0.
#include <memory>
#include <utility>

#include "platform/TextFile.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/adjust/plane/PlaneReportFormat.h"
#include "vemowin/data/Read.h"

using planereport::Line;

namespace {

// The listing routines write where the report goes; for the .map the two
// writers trade places for a scope, and trade back however it is left.
class CWritersSwapped {
public:
    CWritersSwapped(std::unique_ptr<vemo::CTextWriter>& a, std::unique_ptr<vemo::CTextWriter>& b)
        : m_a(a), m_b(b) {
        std::swap(m_a, m_b);
    }
    ~CWritersSwapped() { std::swap(m_a, m_b); }
    CWritersSwapped(const CWritersSwapped&) = delete;
    CWritersSwapped& operator=(const CWritersSwapped&) = delete;

private:
    std::unique_ptr<vemo::CTextWriter>& m_a;
    std::unique_ptr<vemo::CTextWriter>& m_b;
};

}  // namespace

int CPlaneAdjust::WriteCoordinateFile() {
    vemo::CTextWriter out;
    if (!out.Open(m_files.Path(".cor"))) {
        ::OpenFileError(out);
        return DropResultFiles();
    }
    out.Printf("%29s平差后点位坐标\n", "");
    out.Printf("%29s==============\n", "");
    out.Write(Line(70));
    out.Printf("%5s点名%10sX坐标%10sY坐标%10sH高程%10s代码\n", "", "", "", "", "");
    for (int p = 0; p < m_record.m_nPoint; ++p)
        out.Printf("%9s %15.4f %15.4f %15.4f        %c\n", m_record.m_strNames[p].c_str(),
                   m_record.m_dX[p] + m_dPrintOffsetX, m_record.m_dY[p] + m_dPrintOffsetY, 0.0,
                   p < m_record.m_nKnown ? 'K' : 'U');
    return ::AddResultFile(m_results, out) ? 1 : DropResultFiles();
}

int CPlaneAdjust::DropResultFiles() {
    m_pReport->Discard();
    DiscardStartedMap();
    m_results.Discard();
    return 0;
}

std::unique_ptr<vemo::CTextWriter> CPlaneAdjust::OpenMapWithPoints(bool tell) {
    auto map = std::make_unique<vemo::CTextWriter>();
    if (!map->Open(m_files.Path(".map"))) {
        if (tell) ::OpenFileError(*map);
        return nullptr;
    }
    map->Printf("%d   %d\n", m_record.m_nKnown, m_record.m_nPoint);
    {
        CWritersSwapped intoMap(m_pReport, map);
        WriteCoordinates();
    }
    m_nMapListings = 0;
    return map;
}

void CPlaneAdjust::StartMapFile() {
    m_pMap = OpenMapWithPoints();  // when it fails WriteMapFile tries again and tells
}

void CPlaneAdjust::WriteListing(MapListing listing) {
    switch (listing) {
        case kMapDirections:
            return WriteDirections();
        case kMapDistances:
            return WriteDistances();
        default:
            return WriteAzimuths();
    }
}

void CPlaneAdjust::CatchUpMapListings(int end) {
    CWritersSwapped intoMap(m_pReport, m_pMap);
    for (; m_nMapListings < end; ++m_nMapListings) WriteListing(MapListing(m_nMapListings));
}

void CPlaneAdjust::WriteMapListing(MapListing listing) {
    if (!m_pMap || m_nMapListings > listing) return WriteListing(listing);
    CatchUpMapListings(listing);
    m_pReport->SetCopy(m_pMap.get());
    WriteListing(listing);
    m_pReport->SetCopy(nullptr);
    m_nMapListings = listing + 1;
}

int CPlaneAdjust::WriteMapFile() {
    if (!m_pReport || !::AddResultFile(m_results, *m_pReport)) {
        DiscardStartedMap();  // it goes with the report it repeats
        return 0;
    }
    if (!m_pMap) m_pMap = OpenMapWithPoints(true);
    if (!m_pMap) return 0;
    CatchUpMapListings(kMapListings);
    m_pReport = std::move(m_pMap);
    vemo::CTextWriter& out = *m_pReport;
    out.Write("end1  end1\n");
    WriteWeakestSides(m_mapSides);
    if (!::AddResultFile(m_results, out)) return 0;
    return ::PutResultsInPlace(m_results, m_progress) ? 1 : 0;
}

void CPlaneAdjust::DiscardStartedMap() {
    if (m_pMap) m_pMap->Discard();
    m_pMap.reset();
}
