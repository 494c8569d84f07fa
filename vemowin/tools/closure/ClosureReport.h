// Text pieces shared by the plane and levelling misclosure reports.
#pragma once

#include <string>
#include <vector>

#include "platform/TextFile.h"

// The names of a route, five to a line, each "%8s  ".
void WriteRouteNames(vemo::CTextWriter& out, const std::vector<std::string>& names,
                     const std::vector<int>& route);

// Lengths of a route's relative precision "1 : N".
void WriteRelativePrecision(vemo::CTextWriter& out, long relative);
