// The free levelling record: a levelling network without known heights whose
// datum comes from the approximate heights and datum weights of its .h0 file.
#pragma once

#include <vector>

#include "vemowin/data/ReadLevel.h"

class CReadLevelFree : public CReadLevel {
public:
    // Per point: datum weight as written in the .h0 file (1.0 when none).
    std::vector<float> m_fDatumWeight;

    // Reads the .h0 file and then the data file; 1 on success, 0 after a
    // reported failure.
    int ReadData() override;
    // Every section must name .h0 points; repeated sections are allowed.
    int CheckObservations() override;

    int ReadApproxHeights();
    // Reads the precision records only (there are no known heights).
    int ReadKnownHeights();
    // Reads the sections, keeping the .h0 points.
    int ReadSections();

private:
    // Stores one .h0 line; 0 after reporting a malformed line.
    int StoreApproxHeight(const std::vector<std::string>& words, int count, const std::string& path,
                          int line, const std::string& text);
};

extern CReadLevelFree readLevelFree;
