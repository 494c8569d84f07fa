/*
 * Formats route names and relative precision as report text through the caller's writer.
 */
#include "vemowin/tools/closure/ClosureReport.h"

void WriteRouteNames(vemo::CTextWriter& out, const std::vector<std::string>& names,
                     const std::vector<int>& route) {
    for (size_t i = 0; i < route.size(); ++i) {
        out.Printf("%8s  ", names[static_cast<size_t>(route[i])].c_str());
        // Ten names give one break, after the fifth; none follows the last name.
        if ((i + 1) % 5 == 0 && i + 1 < route.size()) out.Write("\n            ");
    }
    out.Write("\n");
}

void WriteRelativePrecision(vemo::CTextWriter& out, long relative) {
    if (relative == 0)
        out.Write("相对精度:    < 1 : 1000000\n\n");
    else
        out.Printf("相对精度:    1 : %-ld\n\n", relative);
}
