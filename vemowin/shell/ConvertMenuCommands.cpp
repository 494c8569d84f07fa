// The raw-file conversions of the 工具 menu: each runs in the busy state and
// shows the files it formed in the editor. The field-book conversions ask
// their parameters first; the DNA and GTS conversions run inside their own
// dialogs, which stay open for further conversions until closed.
#include "vemowin/shell/ConvertParamDlg.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RawConvertDlg.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/tools/convert/ConvertCommands.h"

namespace vemo {
namespace {

// Asks the parameters in the mode's dialog, converts with the station window
// shown and opens what was formed.
template <class Command>
void RunFieldBookConversion(CVemowinApp& app, QWidget* parent, int mode, Command command) {
    CBusyScope busy(app);
    CConvertParamDlg dlg(mode, parent);
    if (dlg.exec() != QDialog::Accepted) return;
    CConvertProgressDlg progress(parent);
    for (const std::string& path : command(progress, dlg.Params())) app.OpenDocumentFile(path);
}

}  // namespace

void CMainFrame::OnReduceSlope() {
    CBusyScope busy(m_app);
    auto progress = MakeWindowProgress();
    for (const std::string& path : RunReduceSlope(*progress)) m_app.OpenDocumentFile(path);
}

void CMainFrame::OnConvertFieldBook() {
    RunFieldBookConversion(m_app, this, 0, RunConvertFieldBook);
}

void CMainFrame::OnConvertFieldBookLevel() {
    RunFieldBookConversion(m_app, this, 1, RunConvertFieldBookLevel);
}

void CMainFrame::OnDnaConvert() {
    CBusyScope busy(m_app);
    CDnaConvertDlg dlg([this](const std::string& path) { m_app.OpenDocumentFile(path); }, this);
    dlg.exec();
}

void CMainFrame::OnGtsConvert() {
    CBusyScope busy(m_app);
    CGtsConvertDlg dlg([this](const std::string& path) { m_app.OpenDocumentFile(path); }, this);
    dlg.exec();
}

}  // namespace vemo
