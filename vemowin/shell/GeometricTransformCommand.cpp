// 坐标转换 > 几何转换: a dialog of its own; the file commands of the menu are
// rows that run below the shell.
#include "vemowin/shell/GeometricTransformDlg.h"
#include "vemowin/shell/ShellCommands.h"

namespace vemo {

void RunGeometricTransformCommand(CommandContext&) {
    CGeometricTransformDlg dlg(nullptr);
    dlg.exec();
}

}  // namespace vemo
