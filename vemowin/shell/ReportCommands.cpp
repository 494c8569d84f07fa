// The report commands of the 报表 menu. The report hands its document to the
// desktop itself; the frame adds the busy state and the progress window.
#include "vemowin/report/ReportCommands.h"

#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/ReportProgressDlg.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {

void CMainFrame::OnPlaneResultReport() {
    CBusyScope busy(m_app);
    CWindowReportProgress progress(*this);
    RunPlaneResultReport(progress);
}

void CMainFrame::OnLevelResultReport() {
    CBusyScope busy(m_app);
    CWindowReportProgress progress(*this);
    RunLevelResultReport(progress);
}

}  // namespace vemo
