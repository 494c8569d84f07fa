/*
 * Moves file names from a folder listing into the list of chosen paths. Browse and FillFileList
 * replace only the available names, while Select and SelectAll pass through Add, which joins a
 * name to the folder current at that moment. Chosen entries are therefore full paths and survive a
 * change of folder, so one conversion can take files from several.
 */
#include "vemowin/tools/convert/RawFileChoice.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "platform/Platform.h"

namespace vemo {

bool CRawFileChoice::FillFileList() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(m_strFolder, ec);
    if (ec || m_strFolder.empty()) return false;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        // Kept apart from ec, so an entry whose type cannot be determined is skipped without
        // ending the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (fnmatch(m_strFilter.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
    }
    // Directory iteration has no defined order; sorting gives SelectAll a repeatable one.
    std::sort(names.begin(), names.end());
    m_listAvailable = std::move(names);
    return true;
}

bool CRawFileChoice::Browse(const std::string& title) {
    auto folder = Platform().FolderDialog(title, m_strFolder);
    if (!folder || folder->empty()) return false;
    const bool changed = *folder != m_strFolder;
    m_strFolder = *folder;
    if (changed) FillFileList();
    return true;
}

// Duplicates are found by comparing path text, so choosing a file twice keeps its first position.
void CRawFileChoice::Add(const std::string& name) {
    std::string path = m_strFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    if (std::find(m_listChosen.begin(), m_listChosen.end(), path) == m_listChosen.end())
        m_listChosen.push_back(path);
}

void CRawFileChoice::SelectAll() {
    for (const std::string& name : m_listAvailable) Add(name);
}

void CRawFileChoice::Select(const std::vector<int>& indices) {
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(m_listAvailable.size())) Add(m_listAvailable[i]);
}

void CRawFileChoice::Delete(std::vector<int> indices) {
    // From the last, so the indices still to remove stay valid.
    std::sort(indices.rbegin(), indices.rend());
    // Indices 1, 3, 1 become 3, 1; a repeated 1 would also remove the entry that had just moved
    // into that place.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(m_listChosen.size()))
            m_listChosen.erase(m_listChosen.begin() + i);
}

}  // namespace vemo
