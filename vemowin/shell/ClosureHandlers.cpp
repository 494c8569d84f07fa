// The commands 工具 > 闭合差计算: the route search and the misclosure report
// run in the busy state, and the report is shown in the editor.
#include "vemodll/Progress.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/tools/closure/ClosureCommands.h"

namespace vemo {

void CVemowinApp::OnPlaneClosure() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunPlaneClosure(*progress)) OpenDocumentFile(*path);
}

void CVemowinApp::OnLevelClosure() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunLevelClosure(*progress)) OpenDocumentFile(*path);
}

}  // namespace vemo
