/*
 * Holds the rules behind the field-book parameter dialog: the mode picks the title and file
 * filter, and the raw file chosen supplies a default output path. OnOK must succeed before the
 * output name is used, because only then is it a full path without extension.
 */
#include "vemowin/tools/convert/ConvertParams.h"

#include "platform/Paths.h"
#include "vemowin/data/Read.h"

namespace vemo {

std::string CConvertParams::Title() const {
    return m_nMode == 1 ? "水准网原始观测值数据转换 VEMO-PLORIN"
                        : "平面高程网原始观测值数据转换 VEMO-PLORIN";
}

std::vector<FileFilter> CConvertParams::BrowseFilters() const {
    FileFilter raw = m_nMode == 1 ? FileFilter{"手簿原始观测值文件(*.SZ0)", "*.SZ0"}
                                  : FileFilter{"手簿原始观测值文件(*.PG0)", "*.PG0"};
    return {raw, {"所有文件(*.*)", "*.*"}};
}

bool CConvertParams::Browse() {
    auto path = Platform().OpenFileDialog(BrowseTitle(), BrowseFilters(), strDataPath);
    // On Cancel the raw file chosen earlier stays as it was.
    if (!path || path->empty()) return false;
    m_strRawFile = *path;
    return true;
}

void CConvertParams::OnSetFocusOutputName() {
    if (m_strRawFile.empty()) return;
    m_strOutputName = StripFileExtension(m_strRawFile);
    strDataPath = DirectoryOf(m_strRawFile);
}

bool CConvertParams::OnOK() {
    if (m_strRawFile.empty()) {
        ShowMessage("手簿原始观测文件不能为空！", kAppTitle, MsgIcon::Warning);
        return false;
    }
    // Without an output name the files go beside the raw file under its
    // name; a name without folder goes to the raw file's folder, never to
    // wherever the program was started.
    if (m_strOutputName.empty()) m_strOutputName = m_strRawFile;
    // The name is joined on directly, so DirectoryOf has to return the folder with its closing
    // slash.
    if (m_strOutputName.front() != '/')
        m_strOutputName = DirectoryOf(m_strRawFile) + m_strOutputName;
    m_strOutputName = StripFileExtension(m_strOutputName);
    return true;
}

std::string StripFileExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // "/d/a.PG0" becomes "/d/a", while "/a.b/c" and "/d/.x" come back unchanged because their last
    // dot is not past the start of the file name.
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

}  // namespace vemo
