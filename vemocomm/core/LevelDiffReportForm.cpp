#include "vemocomm/core/LevelDiffReportForm.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "vemocomm/core/CommGlobals.h"

namespace vemo::comm {

bool CLevelDiffReportForm::OnBrowse() {
    auto chosen = Platform().OpenFileDialog(
        "打开", {{"水准原始观测值文件(*.IN1)", "*.IN1"}, {"所有文件(*.*)", "*.*"}}, strDataPath);
    if (!chosen || chosen->empty()) return false;
    m_strInputFile = *chosen;
    strCurrentDir = DirectoryOf(*chosen);
    return true;
}

void CLevelDiffReportForm::OnSetFocusReportFile() {
    if (m_strInputFile.empty()) return;
    m_strReportFile = DirectoryOf(m_strInputFile) + TitleOf(m_strInputFile) + ".txt";
    strDataPath = DirectoryOf(m_strInputFile);
}

namespace {
// A name typed in a box is taken in the folder that stands for the current directory.
std::string InCurrentDir(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return strCurrentDir + path;
}
}  // namespace

bool CLevelDiffReportForm::OnOK() {
    m_strInputFile = InCurrentDir(m_strInputFile);
    m_strReportFile = InCurrentDir(m_strReportFile);
    if (m_strInputFile.empty()) {
        ShowMessage("文件名不能为空!", kCommTitle, MsgIcon::Warning);
        return false;
    }
    // A table never replaces its own input: writing it would empty the file
    // just read.
    if (m_strReportFile.empty()) OnSetFocusReportFile();
    if (CanonicalPath(m_strReportFile) == CanonicalPath(m_strInputFile)) {
        ShowMessage("报表文件不能与水准原始观测文件相同!", kCommTitle, MsgIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace vemo::comm
