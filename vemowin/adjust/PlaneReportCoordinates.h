// The coordinate and side lines shared by the plane report and the .map.
#pragma once

class CPlaneAdjust;

// Point p's line in the coordinate section: name, X, Y, and for an unknown
// point its precision.
void WritePointLine(CPlaneAdjust& adj, int p);
// Column titles of the side listing in the report's angle unit.
void WriteSideHeader(CPlaneAdjust& adj);
