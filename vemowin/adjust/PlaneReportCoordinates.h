// The coordinate and side lines shared by the plane report and the .map.
#pragma once

class CPlaneAdjust;
namespace vemo {
class CTextWriter;
}

// The approximate coordinates of readPlane as the record holds them, after
// an empty line: title, column heads and one line per point.
void WriteApproximateCoordinateBlock(vemo::CTextWriter& out);

// Point p's line in the coordinate section: name, X, Y, and for an unknown
// point its precision.
void WritePointLine(CPlaneAdjust& adj, int p);
// Column titles of the side listing in the report's angle unit.
void WriteSideHeader(CPlaneAdjust& adj);
