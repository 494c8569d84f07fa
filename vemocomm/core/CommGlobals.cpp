/*
 * Defines the folders and the send kind that the link program's parts share, with helpers that
 * word file errors and carry the data folder between runs through the profile.
 */
#include "vemocomm/core/CommGlobals.h"

#include "platform/IniProfile.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemodll/VemoDll.h"

namespace vemo::comm {

std::string strDataPath;
std::string szStartupDir;
std::string strCurrentDir;
int nSendKind = 0;

void ShowOpenFileError(const std::string& path) {
    ShowMessage("打开文件:" + path + "出错！", kCommTitle, MsgIcon::Warning);
}

// An error number kept by the writer takes precedence; openText is returned only when that number
// is zero.
std::string CloseFailureText(const CTextWriter& out, const std::string& openText) {
    return out.Error() ? ::WriteFileErrorText(out.Path(), out.Error()) : openText;
}

void LoadSaveDataPath(bool bLoad, CIniProfile& profile, const std::string& currentFolder) {
    using namespace vemo::profile;
    if (bLoad)
        strDataPath = profile.GetProfileString(kAdjustOption, kRecentDataPath, currentFolder);
    else
        profile.WriteProfileString(kAdjustOption, kRecentDataPath, strDataPath);
}

}  // namespace vemo::comm
