// Whether approximate coordinates agree with the observations. Coordinates
// that contradict observations far beyond their sigmas are not passed off as
// computed: the observations are listed instead. A direction is judged
// against its station's orientation from the station's other directions
// that agree with each other, so one bad direction is the one named, not its
// station's sound ones.
#pragma once

#include <string>
#include <vector>

namespace vemo::approx {

// How far beyond its sigma an observation may disagree: Final for the check
// of finished coordinates, which only catches coordinates gone plainly
// wrong; Construction, the closer one each point was placed with.
enum class Tolerance { Construction, Final };

// One observation whose coordinates disagree with it.
struct Disagreement {
    int observation;
    double excess;  // residual over its tolerance
    std::string text;
};
// "station -> target  type" of observation j.
std::string ObservationText(int j);
// The observations between placed points of one frame (with knownFrameOnly,
// of the known points' frame) that disagree beyond the tolerance, worst
// first.
std::vector<Disagreement> FindDisagreements(Tolerance tolerance, bool knownFrameOnly = false);

}  // namespace vemo::approx
