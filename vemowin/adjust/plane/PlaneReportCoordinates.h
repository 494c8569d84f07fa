// The approximate-coordinate block shared by the plane and the free plane report.
#pragma once

namespace vemo {
class CTextWriter;
}

// The approximate coordinates of readPlane as the record holds them, after
// an empty line: title, column heads and one line per point.
void WriteApproximateCoordinateBlock(vemo::CTextWriter& out);
