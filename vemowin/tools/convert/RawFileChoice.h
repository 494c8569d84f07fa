// The file choice of the DNA and GTS conversion dialogs without the window:
// the folder, the file-name pattern, the files of the folder that match it
// and the files chosen for the conversion.
#pragma once

#include <string>
#include <vector>

namespace vemo {

class CRawFileChoice {
public:
    explicit CRawFileChoice(std::string pattern) : m_strFilter(std::move(pattern)) {}

    std::string m_strFolder;                   // the raw files' folder
    std::string m_strFilter;                   // file-name pattern, such as "*.mdt"
    std::vector<std::string> m_listAvailable;  // names of the matching files
    std::vector<std::string> m_listChosen;     // full paths, in the order added

    // Lists the files (not folders) of the folder whose names match the
    // pattern, extensions in either case. A folder that cannot be listed
    // leaves the list as it was (false).
    bool FillFileList();
    // The folder picker; a new folder is listed. False on Cancel.
    bool Browse(const std::string& title);
    void SelectAll();
    // Adds the available entries at these indices, unless already chosen.
    void Select(const std::vector<int>& indices);
    // Removes the chosen entries at these indices.
    void Delete(std::vector<int> indices);

private:
    void Add(const std::string& name);
};

}  // namespace vemo
