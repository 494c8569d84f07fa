// The raw-file conversions of the 工具 menu that ask first: the field-book
// conversions ask their parameters; the DNA and GTS conversions run inside
// their own dialogs, which stay open for further conversions until closed.
// Each runs in the busy state and shows the files it formed in the editor.
#include "vemowin/shell/ConvertParamDlg.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RawConvertDlg.h"
#include "vemowin/shell/RunAndShow.h"
#include "vemowin/shell/ShellCommands.h"
#include "vemowin/tools/convert/ConvertCommands.h"

namespace vemo {
namespace {

// Asks the parameters in the mode's dialog, converts with the station window
// shown and opens what was formed.
template <class Command>
void RunFieldBookConversion(CommandContext& context, int mode, Command command) {
    CBusyScope busy(context.app);
    CConvertParamDlg dlg(mode, &context.frame);
    if (dlg.exec() != QDialog::Accepted) return;
    CConvertProgressDlg progress(&context.frame);
    OpenResult(context.app, command(progress, dlg.Params()));
}

// Runs a raw-file dialog that opens each file it formed in the editor.
template <class Dialog>
void RunRawConvertDialog(CommandContext& context) {
    CBusyScope busy(context.app);
    CVemowinApp& app = context.app;
    Dialog dlg([&app](const std::string& path) { app.OpenDocumentFile(path); }, &context.frame);
    dlg.exec();
}

}  // namespace

void RunConvertFieldBookCommand(CommandContext& context) {
    RunFieldBookConversion(context, 0, RunConvertFieldBook);
}

void RunConvertFieldBookLevelCommand(CommandContext& context) {
    RunFieldBookConversion(context, 1, RunConvertFieldBookLevel);
}

void RunDnaConvertCommand(CommandContext& context) {
    RunRawConvertDialog<CDnaConvertDlg>(context);
}

void RunGtsConvertCommand(CommandContext& context) {
    RunRawConvertDialog<CGtsConvertDlg>(context);
}

}  // namespace vemo
