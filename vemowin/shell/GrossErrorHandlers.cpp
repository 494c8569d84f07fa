// The commands of 平差 > 粗差定位定值: each runs in the busy state, since the
// reading and the reduction let window events through.
#include "vemodll/Progress.h"
#include "vemowin/adjust/GrossErrorCommands.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

void CMainFrame::OnTraverseBlunder() {
    CBusyScope busy(m_app);
    auto progress = MakeWindowProgress();
    RunTraverseBlunder(*progress);
}

}  // namespace vemo
