// Small helpers of the files that name points of the adjusted plane network
// (.gti, .PIN, .IFI, .gtt): fields of a line, numbers and point lookup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CPlaneRecord;

// Words of a line separated by blanks or tabs (as a scanf "%s" reads them).
std::vector<std::string> BlankFields(std::string_view line);

// Index of the point of record named exactly so; −1 when there is none.
int FindPlanePoint(const CPlaneRecord& record, const std::string& name);

// Unknown index of the X (c = 0) or Y (c = 1) of point p of record;
// negative for a known point, whose cofactors then read as 0.
int UnknownIndex(const CPlaneRecord& record, int p, int c);
