// The levelling observation file (.IN1) read section by section, exactly as
// measured: no rod correction, and the forward and backward runs of a section
// stay two entries. The height-difference table pairs them itself.
#pragma once

#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace vemo::comm {

// A leading line of three numbers (set-up sigma, code, sigma per kilometre).
struct LevelPrecisionRecord {
    int nFirst = 0;
    int nSecond = 0;
    float fThird = 0.0f;
};

class CLevelDiffReader {
public:
    std::string m_strPath;
    int m_nKnown = 0;
    int m_nPoint = 0;                     // distinct points, known ones first
    int m_nObs = 0;                       // sections
    std::vector<std::string> m_strNames;  // upper case
    std::vector<std::string> m_strFrom, m_strTo;
    std::vector<int> m_nFrom, m_nTo;
    std::vector<double> m_dDiff;    // metres
    std::vector<float> m_fLength;   // kilometres
    std::vector<double> m_dHeight;  // metres; known heights first
    std::vector<LevelPrecisionRecord> m_precRecords;
    int m_nLine = 0;  // lines read so far, blank ones included

    // Keeps the path and makes its folder the data folder; returns 1.
    int SetDataFile(const std::string& path);
    // 1 when the whole file was read; 0 after a failure already reported.
    int ReadData();

private:
    int ReadKnownHeights();
    int ReadSections();
    void AllocateArrays();
    void NumberPoints();
    int ReportLineError();
    // The next non-blank line with its commas made blanks; start is where it
    // began, to read it again. False at the end of the file.
    bool NextLine(std::string& line, size_t& start);

    CTextReader m_file;
};

}  // namespace vemo::comm
