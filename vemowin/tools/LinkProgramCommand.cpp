#include "vemowin/tools/LinkProgramCommand.h"

#include <unistd.h>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFormat.h"

namespace vemo {

std::string LinkProgramPath(const std::string& folder) {
    return folder + "vemocomm";
}

bool RunFieldBookLink(const std::string& folder) {
    const std::string program = LinkProgramPath(folder);
    // The program is run by its full path with an argument list, never
    // through a shell; one that is missing or not executable is reported
    // before anything is tried.
    if (::access(program.c_str(), X_OK) != 0 || Platform().RunProgramAndWait(program, {}) == -1) {
        ShowMessage(FormatText("无法启动手簿通讯程序'%s'!", program.c_str()), kAppTitle,
                    MsgIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace vemo
