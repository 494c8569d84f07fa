// The commands of 平差 > 粗差定位定值: each runs in the busy state, since the
// computations let window events through; the search ends with its report
// open in the editor, the traverse check with its message boxes.
#include "vemodll/Progress.h"
#include "vemowin/adjust/analysis/GrossErrorCommands.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

void CVemowinApp::OnLocateGrossErrors() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    if (auto path = RunLocateGrossErrors(*progress)) OpenDocumentFile(*path);
}

void CMainFrame::OnTraverseBlunder() {
    CBusyScope busy(m_app);
    auto progress = MakeWindowProgress();
    RunTraverseBlunder(*progress);
}

}  // namespace vemo
