// A plane report (.ou2) compared with itself by the overlay analysis, and its
// redundancy numbers read by the optimisation design against a fixed plan.
#include "fuzz/FuzzTarget.h"
#include "vemowin/tools/coordinates/OverlayAnalysis.h"
#include "vemowin/tools/design/OptimizeDesign.h"

VEMO_FUZZ_TARGET(overlay_ou2) {
    const std::string report = workspace.WriteInput("net.ou2", input);
    vemo::COverlayFileChoice choice;
    choice.m_strPath1 = choice.m_strPath2 = report;
    if (choice.OnOK()) vemo::RunOverlayAnalysis(vemo::SilentProgress(), choice);
    workspace.WriteInput("net.ob2", "1,2,2\nK1,0,0,0\nP1,1,100,0\nK1\nP1,L,1\nP1,S,1\n");
    vemo::EvaluateRedundancy(report, 0.3, 1.0, 2.0, 2.0);
}
