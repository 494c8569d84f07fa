// Common and converted plane points (.XYXY_I) through the three plane fits:
// three-parameter, Helmert and affine. Each report is kept under a name of
// its own, so a later fit does not hide what an earlier one wrote.
#include <cstdio>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "vemodll/Progress.h"
#include "vemowin/tools/coordinates/CoordinateCommands.h"

VEMO_FUZZ_TARGET(read_xyxy_i) {
    const std::string path = workspace.WriteInput("net.XYXY_I", input);
    const char* fits[] = {"three", "helmert", "affine"};
    int fit = 0;
    for (auto run :
         {vemo::RunThreeParameterTransform, vemo::RunHelmertTransform, vemo::RunAffineTransform}) {
        workspace.AnswerFileDialog(path);
        if (auto report = run(vemo::SilentProgress()))
            std::rename(report->c_str(), (*report + "." + fits[fit]).c_str());
        ++fit;
    }
}
