// The two standard message boxes that many commands show.
#include <string>

#include "vemodll/VemoDll.h"

void OpenFileError(const std::string& path) {
    vemo::ShowMessage("打开文件'" + path + "'出错!", vemo::kAppTitle, vemo::MsgIcon::Warning);
}

void OutOfMemory() {
    vemo::ShowMessage("内存不足,请关闭一些应用程序后再试!", vemo::kAppTitle,
                      vemo::MsgIcon::Warning);
}
