// The commands of the 设计 menu and 叠置分析: each asks what its dialog
// asks, runs the command below the shell in the busy state and shows what
// it formed.
#include <cstdlib>

#include "vemowin/shell/DesignDialogs.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/RunAndShow.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/tools/design/DesignCommands.h"

namespace vemo {
void CVemowinApp::OnGenerateRandomNumbers() {
    CBusyScope busy(*this);
    CRandomParamDlg dlg(MainFrame());
    if (dlg.exec() != QDialog::Accepted) return;
    const CRandomParams params = dlg.Params();
    auto progress = MakeWindowProgress();
    // The command shows the file in the text editor itself.
    RunGenerateRandomNumbers(*progress, std::atoi(params.m_strParameter.c_str()),
                             std::atoi(params.m_strCount.c_str()));
}

void CVemowinApp::OnSimulatePlaneObservations() {
    RunAndShow(*this, RunSimulatePlaneObservations);
}

void CVemowinApp::OnSimulateLevelObservations() {
    RunAndShow(*this, RunSimulateLevelObservations);
}

void CVemowinApp::OnSimulateGpsObservations() {
    RunAndShow(*this, RunSimulateGpsObservations);
}

void CVemowinApp::OnGenerateSimulatedNet() {
    CBusyScope busy(*this);
    CSimulateNetDlg dlg(MainFrame());
    if (dlg.exec() != QDialog::Accepted) return;
    auto progress = MakeWindowProgress();
    if (auto path = RunGenerateSimulatedNet(*progress, dlg.Params())) OpenDocumentFile(*path);
}

void CVemowinApp::OnOverlayAnalysis() {
    CBusyScope busy(*this);
    COverlayFileDlg dlg(MainFrame());
    if (dlg.exec() != QDialog::Accepted) return;
    auto progress = MakeWindowProgress();
    if (auto path = RunOverlayAnalysis(*progress, dlg.Choice())) OpenDocumentFile(*path);
}

void CVemowinApp::OnPlaneOptimizeDesign() {
    CBusyScope busy(*this);
    auto progress = MakeWindowProgress();
    auto dialog = [this](COptimizeDesignValues& values) {
        COptimizeDesignDlg dlg(values, MainFrame());
        if (dlg.exec() != QDialog::Accepted) return false;
        values = dlg.Values();
        return true;
    };
    for (const std::string& path : RunPlaneOptimizeDesign(*progress, dialog))
        OpenDocumentFile(path);
}

}  // namespace vemo
