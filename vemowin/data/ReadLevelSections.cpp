// Numbering the points of a levelling file, finding repeated sections, and
// the rod correction and merge of sections levelled both ways.
#include <cstdint>
#include <unordered_map>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/ReadLevel.h"

namespace {

uint64_t SectionKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Sections in file order, listed under their (start, end) pair.
std::unordered_map<uint64_t, std::vector<int>> SectionsByEnds(const CReadLevel& level) {
    std::unordered_map<uint64_t, std::vector<int>> map;
    map.reserve(static_cast<size_t>(level.m_nObs));
    for (int i = 0; i < level.m_nObs; ++i)
        map[SectionKey(level.m_nFrom[i], level.m_nTo[i])].push_back(i);
    return map;
}

}  // namespace

void CReadLevel::NumberPoints() {
    std::unordered_map<std::string, int> index;
    index.reserve(static_cast<size_t>(m_nKnown + m_nObs) + 17);
    m_strNames.resize(static_cast<size_t>(m_nKnown));
    for (m_nPoint = 0; m_nPoint < m_nKnown; ++m_nPoint)
        index.emplace(m_strNames[m_nPoint], m_nPoint);
    auto number = [&](const std::string& name) {
        auto [it, added] = index.emplace(name, m_nPoint);
        if (added) {
            m_strNames.push_back(name);
            ++m_nPoint;
        }
        return it->second;
    };
    for (int i = 0; i < m_nObs; ++i) {
        m_nFrom[i] = number(m_strFrom[i]);
        m_nTo[i] = number(m_strTo[i]);
    }
}

int CReadLevel::CheckObservations() {
    NumberPoints();
    int repeated = ReportRepeatedSections();
    m_dHeight.resize(static_cast<size_t>(m_nPoint), 0.0);
    return repeated == 0;
}

int CReadLevel::ReportRepeatedSections() {
    std::string listPath = vemo::DirectoryOf(m_strPath) + "ErrorList.txt";
    vemo::CTextWriter list;
    bool listOpen = list.Open(listPath);
    if (!listOpen) OpenFileError(list);
    auto byEnds = SectionsByEnds(*this);
    int repeated = 0;
    for (int i = 0; i < m_nObs; ++i) {
        const auto& same = byEnds[SectionKey(m_nFrom[i], m_nTo[i])];
        for (int j : same) {
            if (j <= i) continue;
            std::string text = vemo::FormatText("测段:'%s-->%s' 观测值重复!", m_strFrom[i].c_str(),
                                                m_strTo[i].c_str());
            vemo::ShowMessage(text, vemo::kAppTitle, vemo::MsgIcon::Warning);
            list.Write(text + "\n");
            ++repeated;
        }
    }
    if (listOpen && !list.Close()) {
        WriteFileError(list);
        listOpen = false;
    }
    if (repeated && listOpen) vemo::Platform().OpenDocumentFile(listPath);
    return repeated;
}

void CReadLevel::CorrectSections() {
    double rodCorrection = vemo::AppSettings().m_dLevelRulerCorrect;  // millimetres per metre
    for (int i = 0; i < m_nObs; ++i) {
        if (rodCorrection != 0.0) m_dDiff[i] += m_dDiff[i] * rodCorrection * 0.001;
        m_dMeasured[i] = m_dDiff[i];
    }
    auto byEnds = SectionsByEnds(*this);
    for (int i = 0; i < m_nObs; ++i) {
        if (m_dWeightBase[i] < 0.0) continue;
        auto reverse = byEnds.find(SectionKey(m_nTo[i], m_nFrom[i]));
        if (reverse == byEnds.end()) continue;
        for (int j : reverse->second) {
            // A run already merged into an earlier section is not merged again.
            if (j <= i || m_dWeightBase[j] < 0.0) continue;
            double bi = m_dWeightBase[i], bj = m_dWeightBase[j];
            // Weighted mean of the forward run and the negated reverse run,
            // weights 1/b: right whatever the signs of the two runs.
            m_dDiff[i] = (m_dDiff[i] * bj - m_dDiff[j] * bi) / (bi + bj);
            m_dWeightBase[j] = -bj;
        }
    }
}
