// Blunder location on one connecting traverse: from known station B,
// oriented on known point A, to known station C, oriented on known point D.
// The traverse is computed from both ends; the angular and coordinate
// misclosures are tested and a single blunder is named, in an angle (where
// the two computations meet) or in a side (the side parallel to the closing
// error). Everything found is shown in message boxes; nothing is written and
// the observation record is left as it is.
#pragma once

class CPlaneRecord;

// Checks the traverse held in the record (directions in radians reduced to
// each station's first direction, distances in metres). Every station's first
// direction points back along the traverse, its second forward.
void LocateTraverseBlunder(const CPlaneRecord& record);
