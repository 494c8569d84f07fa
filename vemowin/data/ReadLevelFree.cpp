/*
 * Reads a levelling network whose points are fixed in number and order by its .h0 file rather than
 * by the sections. That file fills the parallel name, height and datum weight arrays, then the
 * data file supplies precision records and sections. Each section end is finally looked up among
 * the stored names, and a missing one fails the read.
 */
#include "vemowin/data/ReadLevelFree.h"

#include <unordered_map>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/SplitString.h"

int CReadLevelFree::ReadData() {
    vemo::WaitCursor wait;
    if (!OpenDataFile()) return 0;
    // The order matters: the .h0 points must exist before section names are resolved, and
    // CorrectSections pairs opposite runs by the indices CheckObservations sets.
    int ok = ReadApproxHeights() && ReadKnownHeights() && ReadSections() && CheckObservations();
    if (ok) CorrectSections();
    m_file = vemo::CTextReader();
    return ok;
}

namespace {

// text: the line as read. 0, for the reader to return.
int ApproxHeightLineError(const std::string& path, int line, const std::string& text) {
    vemo::ShowMessage(
        vemo::FormatText("近似高程文件'%s'第 %d 行数据错误!\n%s", path.c_str(), line, text.c_str()),
        kReadLevelCaption, vemo::MsgIcon::Warning);
    return 0;
}

}  // namespace

int CReadLevelFree::StoreApproxHeight(const std::vector<std::string>& words, int count,
                                      const std::string& path, int line, const std::string& text) {
    double height = 0.0, weight = 1.0;
    std::string name = count >= 1 ? vemo::ToUpperAscii(vemo::Trim(words[0])) : std::string();
    // Two words leave the weight at 1.0, so "p1" and "12.5" give P1, height 12.5, weight 1; a
    // third word must be a valid weight.
    bool ok = count >= 2 && ReadLevelNumber(words[1], height, kMaxLevelHeight) &&
              (count == 2 || ReadLevelNumber(words[2], weight, kMaxDatumWeight));
    // A name already stored counts as a malformed line, so each name has one index.
    for (int k = 0; ok && k < m_nPoint; ++k) ok = m_strNames[k] != name;
    if (!ok) return ApproxHeightLineError(path, line, text);
    m_strNames.push_back(name);
    m_dHeight.push_back(height);
    m_fDatumWeight.push_back(static_cast<float>(weight));
    ++m_nPoint;
    return 1;
}

int CReadLevelFree::ReadApproxHeights() {
    std::string path = vemo::FindFileAnyCase(NetworkOf(m_strPath).Path(".h0"));
    vemo::CTextReader h0;
    if (!h0.Open(path)) {
        if (h0.BadLine()) return ApproxHeightLineError(path, h0.BadLine(), "");
        // One message that names the file looked for.
        vemo::ShowMessage(vemo::FormatText("没有秩亏自由高程网用近似高程文件!\n%s", path.c_str()),
                          vemo::kAppTitle, vemo::MsgIcon::Warning);
        return 0;
    }
    // Start empty, or a second read would append to the previous network's points.
    m_nPoint = 0;
    m_strNames.clear();
    m_dHeight.clear();
    m_fDatumWeight.clear();
    std::string raw;
    std::vector<std::string> words;
    while (h0.ReadDataLine(raw)) {
        int count = SplitString(raw, words, ' ');
        if (!StoreApproxHeight(words, count, path, h0.LineNumber(), raw)) return 0;
    }
    return 1;
}

int CReadLevelFree::ReadKnownHeights() {
    // Not strict, since a longer line here may already be the first section; it stays unread for
    // ReadSections.
    if (!ReadPrecisionRecords(false)) return 0;
    m_nKnown = 0;
    return 1;
}

int CReadLevelFree::ReadSections() {
    return ReadSectionLines(false);
}

// Replaces the base numbering, which would rebuild the names in section order and break their
// match with heights and weights.
int CReadLevelFree::CheckObservations() {
    std::unordered_map<std::string, int> index;
    index.reserve(static_cast<size_t>(m_nPoint) + 17);
    for (int k = 0; k < m_nPoint; ++k) index[m_strNames[k]] = k;
    auto find = [&](const std::string& name, int& slot) {
        auto it = index.find(name);
        if (it == index.end()) {
            vemo::ShowMessage(vemo::FormatText("点:%s在近似高程文件中不存在!", name.c_str()),
                              vemo::kAppTitle, vemo::MsgIcon::Warning);
            return false;
        }
        slot = it->second;
        return true;
    };
    for (int i = 0; i < m_nObs; ++i)
        if (!find(m_strFrom[i], m_nFrom[i]) || !find(m_strTo[i], m_nTo[i])) return 0;
    return 1;
}
