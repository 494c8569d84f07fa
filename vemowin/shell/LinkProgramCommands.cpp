// 工具 > 手簿通讯: the field-book link program runs as a program of its own.
#include "vemowin/shell/ShellCommands.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/tools/LinkProgramCommand.h"

namespace vemo {

void RunFieldBookLinkCommand(CommandContext& context) {
    // The link program shares the data files: no computation may start
    // here while it runs.
    CBusyScope busy(context.app);
    RunFieldBookLink();
}

}  // namespace vemo
