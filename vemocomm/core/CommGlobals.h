// What the link program's window, dialogs and reports share: the data folder,
// the folder that stands for the current directory, the start-up folder, the
// kind of the next send, and the program's own message captions.
#pragma once

#include <string>

namespace vemo {
class CIniProfile;
class CTextWriter;
}  // namespace vemo

namespace vemo::comm {

// The program's title, caption of its own message boxes.
inline constexpr const char* kCommTitle = "vemocomm";

// The current data folder, ending in '/': loaded from the profile at start,
// saved at exit, set when the height-difference table learns its input.
extern std::string strDataPath;
// The process's folder at start-up, ending in '/'; the transfer dialogs look
// for their port choice from there.
extern std::string szStartupDir;
// The folder last chosen in a file dialog, ending in '/'. It stands for the
// current directory the report dialogs start in; it starts as szStartupDir.
extern std::string strCurrentDir;
// The kind of the next send (23 to 29), set by a send command just before
// its dialog opens.
extern int nSendKind;

// "打开文件:%s出错！" with the warning icon.
void ShowOpenFileError(const std::string& path);
// What to tell of a report whose writer did not close: the write that
// failed and the system's reason when there is one, else openText.
std::string CloseFailureText(const CTextWriter& out, const std::string& openText);

// Reads ("Adjust Option", "Recent Data Path") into strDataPath, defaulting to
// currentFolder, or writes strDataPath back.
void LoadSaveDataPath(bool bLoad, CIniProfile& profile, const std::string& currentFolder);

}  // namespace vemo::comm
