#include "vemowin/data/ReadOrder.h"

#include <climits>
#include <cmath>

#include "platform/Platform.h"
#include "platform/Settings.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/OrderedFileCheck.h"
#include "vemowin/data/PointOrdering.h"

int CReadOrder::OrderFile() {
    m_strOrderPath = OrderedPathOf(m_strPath);
    if (m_strOrderPath.empty()) return 0;  // the ordered file would replace the input
    if (!OpenFile()) return 0;
    vemo::WaitCursor wait;
    m_nLine = 0;
    int ok = ReadHeader() && ReadObservationsNoCheck() && ResolveTargets();
    m_file = vemo::CTextReader();
    if (!ok) return 0;
    BuildEdgeList();
    OrderingGraph graph = MakeOrderingGraph(m_nPoint, m_nKnown, m_edges);
    std::optional<int> start = FindPlaneStartPoint(graph);
    if (!start) return 0;
    m_nOrder = OrderPoints(graph, *start);
    if (!MayWriteOrderedFile(m_strOrderPath, OrderedFileKind::kPlane)) return 0;
    return WriteOrderedFile(m_strOrderPath);
}

// Directions and distances join points; azimuths do not.
void CReadOrder::BuildEdgeList() {
    std::vector<CEdge> sides;
    for (int i = 0; i < m_nPoint; ++i) {
        if (!IsStation(i)) continue;
        for (int j = m_nFirstObs[i]; j <= m_nLastObs[i]; ++j)
            if (m_cObsType[j] == 'L' || m_cObsType[j] == 'S')
                sides.push_back(CEdge{i, m_nTarget[j], m_dObs[j]});
    }
    m_edges = MakeOrderingGraph(m_nPoint, m_nKnown, sides).edges;
}

int CReadOrder::WriteOrderedFile(const std::string& path) {
    vemo::CTextWriter out;
    if (!out.Open(path)) {
        OpenFileError(path);
        return 0;
    }
    // The read scaled gon sigmas to arc seconds; the file keeps the file's unit.
    float sigmaScale = vemo::AppSettings().m_nAngleUnitType == 2 ? 0.324f : 1.0f;
    for (int g = 0; g < m_nGroup; ++g)
        out.Printf("%s,%s,%s, %d\n", ExactDecimal(m_fDirSigma[g], 6, sigmaScale).c_str(),
                   ExactDecimal(m_fDistA[g], 6).c_str(), ExactDecimal(m_fDistB[g], 6).c_str(),
                   g + 1);
    for (int k = 0; k < m_nKnown; ++k)
        out.Printf("%s,%s,%s\n", m_strNames[k].c_str(), ExactDecimal(m_dKnownX[k]).c_str(),
                   ExactDecimal(m_dKnownY[k]).c_str());
    int written = 0;
    for (int k = 0; k < m_nKnown; ++k) written += WriteStationBlock(out, k);
    for (int p : m_nOrder)
        if (p >= m_nKnown) written += WriteStationBlock(out, p);
    // A station given twice in the input would otherwise lose its first block.
    return FinishOrderedFile(out, written, m_nObs);
}

// The station line and its observations as the input gave them; the group
// is written whenever the line (or its station line) named one, so a fixed
// observation keeps its group 0 or negative group. Returns the number of
// observations written.
int CReadOrder::WriteStationBlock(vemo::CTextWriter& out, int station) const {
    if (!IsStation(station)) return 0;
    out.Printf("%s\n", m_strNames[station].c_str());
    for (int j = m_nFirstObs[station]; j <= m_nLastObs[station]; ++j) {
        const char* target = m_strTargets[j].c_str();
        char type = m_cObsType[j];
        std::string value = ExactDecimal(m_dObs[j]);
        int group = m_nObsGroup[j];
        if (std::trunc(m_fObsB[j]) != -9999.0f)
            out.Printf("%s, %c, %s, %d, %s, %s\n", target, type, value.c_str(), group,
                       ExactDecimal(m_fObsA[j], 3).c_str(), ExactDecimal(m_fObsB[j], 3).c_str());
        else if (std::trunc(m_fObsA[j]) != -9999.0f)
            out.Printf("%s, %c, %s, %d, %s\n", target, type, value.c_str(), group,
                       ExactDecimal(m_fObsA[j], 3).c_str());
        else if (group == kNoGroupGiven)
            out.Printf("%s, %c, %s\n", target, type, value.c_str());
        else
            out.Printf("%s, %c, %s, %d\n", target, type, value.c_str(), group);
    }
    return m_nLastObs[station] - m_nFirstObs[station] + 1;
}
