// How a run of the placement ends once nothing more can be placed: every
// point placed and checked against the observations, or refused with the
// list the user is shown, or a point that fits on either side alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vemodll/ApproxPlacement.h"

namespace vemo::approx {

struct Ending {
    enum class Kind {
        Placed,    // every point, and the coordinates agree with the observations
        Refused,   // coordinates that contradict observations: text and list name them
        Mirror,    // a point two placements fit alike
        Unplaced,  // points left without coordinates: text and list name them
        Strained,  // a trial given up: more disagreements than a better one
        Exhausted  // the search's budget is spent
    };
    explicit Ending(Kind k = Kind::Placed) : kind(k) {}

    Kind kind;
    std::string text, list;  // Refused, Unplaced: the dialog's text and list
    int mirror = kNoPoint;   // Mirror: a point that fits on either side alike
    // Placed, Refused: the observations that disagree beyond the closer
    // tolerance points are placed with; of two trials that both end, the
    // one with fewer is the one the network agrees with.
    size_t strained = 0;
    int strain = 0;       // disagreements met while points were placed (CPlacement::Strain)
    double misfit = 0.0;  // Placed: FrameMisfit of the known frame
    uint64_t conflict =
        0;  // Strained: the choices its disagreements rest on (CPlacement::Conflict)
    // Placed, Refused: the coordinates and statuses it ended with.
    std::shared_ptr<const struct Placing> placing;

    bool Final() const { return kind <= Kind::Unplaced; }
};

// The coordinates and statuses a trial ended with, to put back once it is
// the one kept.
struct Placing {
    std::vector<double> x, y;
    std::vector<int> status;
    static std::shared_ptr<const Placing> OfRecord();
    void Restore() const;
};

// The ending of a run that stopped with nothing more to place.
Ending Finish(CPlacement& placement);

}  // namespace vemo::approx
