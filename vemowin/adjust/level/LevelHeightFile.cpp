// The height file "<net>.lev": every point with its adjusted height, known
// points marked K and adjusted ones U.
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelAdjust.h"

bool CLevelAdjust::WriteHeightFile(int ruleWidth, vemo::CResultSet& results) {
    const CReadLevel& r = m_record;
    const std::string path = m_files.Path(".lev");
    vemo::CTextWriter file;
    if (!file.Open(path)) {
        OpenFileError(file);
        return false;
    }
    file.Printf("%29s平差后高程坐标\n", "");
    file.Printf("%29s==============\n", "");
    file.Write(std::string(static_cast<size_t>(ruleWidth), '-') + "\n");
    file.Printf("%10s点名%15s高程%15s代 码\n", "", "", "");
    for (int p = 0; p < r.m_nPoint; ++p)
        file.Printf(p < r.m_nKnown ? "%14s %19.4f %15sK\n" : "%14s %19.4f %15sU\n",
                    r.m_strNames[p].c_str(), r.m_dHeight[p], "");
    return AddResultFile(results, file);
}
