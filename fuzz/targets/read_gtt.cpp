// The break-through report on a whole intermediate file (.gtt).
#include "fuzz/FuzzTarget.h"
#include "vemowin/adjust/Breakthrough.h"

VEMO_FUZZ_TARGET(read_gtt) {
    workspace.WriteInput("net.gtt", input);
    CalculateBreakthroughError();
}
