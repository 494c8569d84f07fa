// The recent-file list of the File menu, kept in the profile's
// "Recent File List" section as File1 ... FileN, newest first.
#pragma once

#include <string>
#include <vector>

namespace vemo {

class CIniProfile;

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_nSize(size) {}

    void Load(const CIniProfile& profile);
    void Save(CIniProfile& profile) const;
    // Puts the path first; the same file (compared canonically) is not kept twice.
    void Add(const std::string& path);
    void Remove(int index);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    int m_nSize;
    std::vector<std::string> m_files;
};

}  // namespace vemo
