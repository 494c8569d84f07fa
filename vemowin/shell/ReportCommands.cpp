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

void CMainFrame::OnPlaneFieldBookReport() {
    CBusyScope busy(m_app);
    CWindowReportProgress progress(*this);
    RunPlaneFieldBookReport(progress);
}

void CMainFrame::OnLevelFieldBookReport() {
    CBusyScope busy(m_app);
    CWindowReportProgress progress(*this);
    RunLevelFieldBookReport(progress);
}

}  // namespace vemo
