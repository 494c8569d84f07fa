// The plane optimisation design: a simulated design (.in2), its plan (.ob2)
// and what the user types in the cycle's dialog (direction precision,
// distance precision and mean redundancy, a line each), separated by form
// feeds. One cycle is confirmed, the next one ends the design.
#include <string>

#include "fuzz/DesignFuzz.h"
#include "platform/Settings.h"
#include "vemowin/data/Read.h"
#include "vemowin/tools/design/OptimizeDesign.h"

VEMO_FUZZ_TARGET(optimize_design) {
    vemo::fuzz::CRandomWorkspace random(workspace);
    const auto files = vemo::fuzz::SplitInput(input, 3);
    workspace.AnswerFileDialog(workspace.WriteInput("net.in2", files[0]));
    workspace.WriteInput("net.ob2", files[1]);
    std::string_view typed = files[2];
    workspace.NoteTypedText(typed);
    int cycles = 0;
    auto dialog = [&](vemo::COptimizeDesignValues& values) {
        if (++cycles > 1) return false;
        values.m_strDesignDirPrecision = vemo::fuzz::TakeLine(typed);
        values.m_strDesignDistPrecision = vemo::fuzz::TakeLine(typed);
        values.m_strDesignRedundancy = vemo::fuzz::TakeLine(typed);
        return values.OnOK();
    };
    vemo::PlaneOptimizeDesign(vemo::SilentProgress(), readPlane, vemo::AppSettings(), dialog);
}
