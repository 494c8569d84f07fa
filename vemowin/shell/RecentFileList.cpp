/*
 * Keeps a list of at most m_nSize paths, newest first, and moves it to and from numbered profile
 * keys.
 */
#include "vemowin/shell/RecentFileList.h"

#include <algorithm>

#include "platform/IniProfile.h"
#include "platform/Paths.h"

namespace vemo {
namespace {
const char* const kSection = "Recent File List";
std::string Key(int i) {
    return "File" + std::to_string(i + 1);
}
}  // namespace

void CRecentFileList::Load(const CIniProfile& profile) {
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        std::string path = profile.GetProfileString(kSection, Key(i), "");
        // Empty slots are skipped, so a gap in the profile closes up: File1 and File3 load as
        // entries 0 and 1.
        if (!path.empty()) m_files.push_back(path);
    }
}

void CRecentFileList::Save(CIniProfile& profile) const {
    // Every slot is written, unused ones as empty, so a removed file does not come back from an
    // old key.
    for (int i = 0; i < m_nSize; ++i)
        profile.WriteProfileString(kSection, Key(i),
                                   i < static_cast<int>(m_files.size()) ? m_files[i] : "");
}

void CRecentFileList::Add(const std::string& path) {
    std::string canonical = CanonicalPath(path);
    // The old entry goes before the new one is inserted: adding C to A, B, C gives C, A, B, and a
    // full list loses no other entry.
    std::erase_if(m_files, [&](const std::string& f) { return CanonicalPath(f) == canonical; });
    m_files.insert(m_files.begin(), canonical);
    if (static_cast<int>(m_files.size()) > m_nSize) m_files.resize(m_nSize);
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(m_files.size()))
        m_files.erase(m_files.begin() + index);
}

}  // namespace vemo
