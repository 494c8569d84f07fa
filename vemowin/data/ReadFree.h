// The free plane record: a plane network without known points whose datum
// comes from the approximate coordinates and datum weights of its .XY0 file.
// The points are exactly the .XY0 lines, in file order; their coordinates are
// held reduced by the mean of the points with a positive datum weight, so the
// datum term of the free engine is formed from small numbers.
#pragma once

#include <string>
#include <vector>

#include "vemowin/data/Read.h"

class CReadFree : public CRead {
public:
    std::vector<float> m_fDatumWeight;      // per point, ≥ 0 (1.0 when the line gives none)
    double m_dMeanX = 0.0, m_dMeanY = 0.0;  // metres, over the points of positive weight

    // Reads the .XY0 file and then the observation file m_strPath; 1 when both
    // were read and checked, 0 after a reported failure.
    int ReadData();
    // The .XY0 file beside the data file; 1, or 0 after its message.
    int ReadApproxXY();
    // Reading steps on the open data file; 1 on success, 0 after a message.
    int ReadHeader();
    int ReadObservations();
    int CheckPoints();

    // The path of the .XY0 file beside the data file.
    std::string ApproxPath() const;

private:
    // Stores one .XY0 line; 0 after a message naming the file and line.
    int StoreApproxPoint(const std::string& text, int line, const std::string& path);
    // Subtracts the mean of the weighted points; 0 (after a message) when no
    // point has a positive weight.
    int ReduceToMean(const std::string& path);
};

extern CReadFree readPlaneFree;
