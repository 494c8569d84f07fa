// The plane observation reader on a whole .IN2 file.
#include "fuzz/FuzzTarget.h"
#include "vemowin/data/Read.h"

VEMO_FUZZ_TARGET(read_in2) {
    const std::string path = workspace.WriteInput("net.IN2", input);
    if (readPlane.SelectDataFile(path.c_str())) readPlane.ReadData();
}
