#include "vemowin/data/ReadLevelOrder.h"

#include <unordered_map>

#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/OrderedFileCheck.h"
#include "vemowin/data/PointOrdering.h"
#include "vemowin/data/SplitString.h"

int CReadLevelOrder::OrderFile() {
    vemo::WaitCursor wait;
    m_strOrderPath = OrderedPathOf(m_strPath);
    if (m_strOrderPath.empty()) return 0;  // the ordered file would replace the input
    if (!OpenDataFile()) return 0;
    int ok = ReadKnownHeights();
    size_t sections = m_file.Tell();
    ok = ok && ScanSections();
    if (ok) {
        m_file.Seek(sections);
        ok = ReadSectionWords();
    }
    m_file = vemo::CTextReader();
    if (!ok || m_nObs == 0) return 0;
    // Names as the levelling read compares them.
    for (int i = 0; i < m_nObs; ++i) {
        m_strFrom[i] = vemo::ToUpperAscii(vemo::Trim(m_strFrom[i]));
        m_strTo[i] = vemo::ToUpperAscii(vemo::Trim(m_strTo[i]));
    }
    NumberPoints();
    std::vector<CEdge> sides;
    sides.reserve(static_cast<size_t>(m_nObs));
    for (int i = 0; i < m_nObs; ++i) sides.push_back(CEdge{m_nFrom[i], m_nTo[i], 0.0});
    OrderingGraph graph = MakeOrderingGraph(m_nPoint, m_nKnown, sides);
    m_edges = graph.edges;
    std::optional<int> start = FindLevelStartPoint(graph);
    if (!start) return 0;
    m_nOrder = OrderPoints(graph, *start);
    if (!MayWriteOrderedFile(m_strOrderPath, OrderedFileKind::kLevel)) return 0;
    return WriteOrderedFile(m_strOrderPath);
}

// A line of more than six values is refused here, as the levelling read
// refuses it, so the ordered file never hides a malformed line.
int CReadLevelOrder::ReadSectionWords() {
    m_sectionWords.assign(static_cast<size_t>(m_nObs), {});
    std::string line;
    size_t start = 0;
    for (int i = 0; i < m_nObs; ++i) {
        if (!NextDataLine(line, start)) return LineError();
        int count = SplitString(line, m_sectionWords[static_cast<size_t>(i)], ' ');
        if (count > 6) return LineError();
    }
    return 1;
}

int CReadLevelOrder::WriteOrderedFile(const std::string& path) {
    vemo::CTextWriter out;
    if (!out.Open(path)) {
        OpenFileError(path);
        return 0;
    }
    for (const LevelPrecisionRecord& r : m_precRecords)
        out.Printf("%d,%d,%.9g\n", r.nSetupSigma, r.nCode, static_cast<double>(r.fKmSigma));
    for (int k = 0; k < m_nKnown; ++k)
        out.Printf("%s,%s\n", m_strNames[k].c_str(), ExactDecimal(m_dHeight[k]).c_str());
    std::vector<char> written(static_cast<size_t>(m_nObs));
    int count = 0;
    auto write = [&](int i) {
        if (written[static_cast<size_t>(i)]) return;
        written[static_cast<size_t>(i)] = 1;
        WriteSection(out, i);
        ++count;
    };
    for (int i = 0; i < m_nObs; ++i)
        if (m_nFrom[i] < m_nKnown && m_nTo[i] < m_nKnown) write(i);
    // The sections at each point, in section order.
    std::vector<std::vector<int>> atPoint(static_cast<size_t>(m_nPoint));
    for (int i = 0; i < m_nObs; ++i) {
        atPoint[static_cast<size_t>(m_nFrom[i])].push_back(i);
        if (m_nTo[i] != m_nFrom[i]) atPoint[static_cast<size_t>(m_nTo[i])].push_back(i);
    }
    for (int p : m_nOrder)
        for (int i : atPoint[static_cast<size_t>(p)]) write(i);
    return FinishOrderedFile(out, count, m_nObs);
}

// Four values, or five when the fifth is a set-up count of 0 or more; a line
// of six keeps its fifth and sixth words as written, so the precision record
// it names still weights it.
void CReadLevelOrder::WriteSection(vemo::CTextWriter& out, int i) const {
    const auto& words = m_sectionWords[static_cast<size_t>(i)];
    const char* from = words[0].c_str();
    const char* to = words[1].c_str();
    std::string dh = ExactDecimal(m_dDiff[i]), length = ExactDecimal(m_fLength[i], 6);
    if (words.size() >= 6)
        out.Printf("%s,%s,%s,%s,%s,%s\n", from, to, dh.c_str(), length.c_str(), words[4].c_str(),
                   words[5].c_str());
    else if (m_dWeightBase[i] >= 0.0)
        out.Printf("%s,%s,%s,%s,%s\n", from, to, dh.c_str(), length.c_str(),
                   ExactDecimal(m_dWeightBase[i]).c_str());
    else
        out.Printf("%s,%s,%s,%s\n", from, to, dh.c_str(), length.c_str());
}
