// The simulated grid network from the dialog's name, rows and columns and a
// noise seed (a line each), then adjusted as the user would.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/FiniteNumber.h"
#include "vemodll/Progress.h"
#include "vemowin/adjust/AdjustCommands.h"
#include "vemowin/tools/design/SimulateNet.h"

namespace {

long Whole(std::string_view& text, long lo, long hi) {
    long value = 0;
    vemo::ParseWholeNumber(vemo::fuzz::TakeLine(text), lo, hi, value);
    return value;
}

// Grids beyond this size only take longer to write and adjust.
constexpr int kMaxFuzzPoints = 200;
}  // namespace

VEMO_FUZZ_TARGET(simulated_grid) {
    workspace.NoteTypedText(input);
    vemo::CSimulateNetParams params;
    params.m_strNetName = vemo::fuzz::TakeLine(input);
    // A name is a file in the data folder, never a path elsewhere.
    if (params.m_strNetName.find('/') != std::string::npos) return;
    params.m_nRows = static_cast<int>(Whole(input, -1000000, 1000000));
    params.m_nColumns = static_cast<int>(Whole(input, -1000000, 1000000));
    const auto seed = static_cast<uint32_t>(Whole(input, 0, 0xffffffffL));
    if (!params.OnOK() ||
        static_cast<int64_t>(params.PointsPerRow()) * params.RowCount() > kMaxFuzzPoints)
        return;
    const auto path = vemo::CreateSimulatedNet(params, workspace.Folder(), seed);
    if (!path) return;
    workspace.AnswerFileDialog(*path);
    RunPlaneAdjustment(vemo::SilentProgress());
}
