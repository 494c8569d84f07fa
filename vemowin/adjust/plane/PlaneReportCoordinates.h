// The approximate-coordinate block shared by the plane and the free plane report.
#pragma once

namespace vemo {
class CTextWriter;
}
class CPlaneRecord;

// The approximate coordinates of record as it holds them, after an empty
// line: title, column heads and one line per point.
void WriteApproximateCoordinateBlock(vemo::CTextWriter& out, const CPlaneRecord& record);
