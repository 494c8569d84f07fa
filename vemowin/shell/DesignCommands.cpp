// The commands of the 设计 menu and 叠置分析 that ask first: each asks what
// its dialog asks, runs the command below the shell in the busy state and
// shows what it formed.
#include <cstdlib>

#include "vemowin/shell/DesignDialogs.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RunAndShow.h"
#include "vemowin/shell/ShellCommands.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace vemo {

void RunGenerateRandomNumbersCommand(CommandContext& context) {
    CBusyScope busy(context.app);
    CRandomParamDlg dlg(&context.frame);
    if (dlg.exec() != QDialog::Accepted) return;
    const CRandomParams params = dlg.Params();
    auto progress = MakeWindowProgress();
    // The command shows the file in the text editor itself.
    RunGenerateRandomNumbers(*progress, std::atoi(params.m_strParameter.c_str()),
                             std::atoi(params.m_strCount.c_str()));
}

void RunGenerateSimulatedNetCommand(CommandContext& context) {
    CBusyScope busy(context.app);
    CSimulateNetDlg dlg(&context.frame);
    if (dlg.exec() != QDialog::Accepted) return;
    RunAndShow(context.app, [&dlg](Progress& progress) {
        return RunGenerateSimulatedNet(progress, dlg.Params());
    });
}

void RunOverlayAnalysisCommand(CommandContext& context) {
    CBusyScope busy(context.app);
    COverlayFileDlg dlg(&context.frame);
    if (dlg.exec() != QDialog::Accepted) return;
    RunAndShow(context.app,
               [&dlg](Progress& progress) { return RunOverlayAnalysis(progress, dlg.Choice()); });
}

void RunPlaneOptimizeDesignCommand(CommandContext& context) {
    CMainFrame& frame = context.frame;
    auto dialog = [&frame](COptimizeDesignValues& values) {
        COptimizeDesignDlg dlg(values, &frame);
        if (dlg.exec() != QDialog::Accepted) return false;
        values = dlg.Values();
        return true;
    };
    RunAndShow(context.app,
               [&dialog](Progress& progress) { return RunPlaneOptimizeDesign(progress, dialog); });
}

}  // namespace vemo
