// A point on two rays: where the rays to it from two placed points cross.
// A ray is an azimuth observed either way between the point and a point of
// the known frame, or a direction of a placed station to it, oriented on
// the station's other placed targets.
#pragma once

namespace vemo::approx {

// Puts p where the best-conditioned pair of rays from two different placed
// points of the group crosses; false when no two rays cross ahead of both.
bool PlaceOnTwoRays(int p, int group);

}  // namespace vemo::approx
