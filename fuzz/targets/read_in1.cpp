// The levelling reader on a whole .IN1 file.
#include "fuzz/FuzzTarget.h"
#include "vemowin/data/ReadLevel.h"

VEMO_FUZZ_TARGET(read_in1) {
    const std::string path = workspace.WriteInput("net.IN1", input);
    if (readLevel.SelectDataFile(path.c_str())) readLevel.ReadData();
}
