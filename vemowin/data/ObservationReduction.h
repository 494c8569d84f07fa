// The corrections of the observation reduction, applied to a working copy of
// the observation values so that the record changes only when every one of
// them came out as a number. Each returns an empty string, or the warning
// that explains why the reduction cannot go on.
#pragma once

#include <string>
#include <vector>

#include "vemowin/data/Read.h"
#include "vemowin/data/ReductionInput.h"

// Centring of one .ct line: directions and distances of the eccentric station
// (kind 'C') or of every observation aimed at the eccentric target ('T').
std::string ApplyCentring(const CRead& record, const std::vector<CReductionPoint>& points,
                          const CCentringLine& line, std::vector<double>& obs);

// Reduction of the directions and distances of station i to the projection
// plane: deflection of the vertical, target height, normal section and
// arc-to-chord corrections; distances to the ellipsoid, then to the plane.
std::string ReduceStation(const CRead& record, const std::vector<CReductionPoint>& points, int i,
                          std::vector<double>& obs);
