// Commands of the main frame that run a computation or another program: the
// approximate-value file and the field-book link program.
#include "vemodll/Progress.h"
#include "vemowin/adjust/ApproximateFileCommand.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/tools/LinkProgramCommand.h"

namespace vemo {

void CMainFrame::OnMakeApproximateFile() {
    CBusyScope busy(m_app);
    auto progress = MakeWindowProgress();
    if (auto path = RunMakeApproximateFile(*progress)) m_app.OpenDocumentFile(*path);
}

void CMainFrame::OnFieldBookLink() {
    // The link program shares the data files: no computation may start
    // here while it runs.
    CBusyScope busy(m_app);
    RunFieldBookLink();
}

}  // namespace vemo
