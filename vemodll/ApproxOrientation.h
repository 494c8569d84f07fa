// Orientation of a station: the bearing of its zero direction. Each of its
// directions to a placed target gives one value of it (a zero bearing); a
// blunder in a direction, or a target placed wrongly, gives one far from the
// rest. The orientation is taken from the largest group of zero bearings
// that agree with each other, so that one bad direction neither turns its
// station nor makes the station's sound directions look wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemo::approx {

// The zero bearing one direction gives.
struct ZeroBearing {
    double value;      // radians
    double weight;     // 1 / sigma², sigma in radians
    double tolerance;  // radians: how far it may lie from the others and still agree
    int obs;           // the direction
};

// The zero bearing direction j of station s gives with the present places;
// sigma: the direction's (radians); places: what the errors of the
// station's and the target's places add at their distance (radians).
ZeroBearing ZeroBearingOf(int s, int j, double sigma, double places);

// The largest group of zero bearings that agree (ties: the heavier group):
// their weighted mean and which of them belong. Empty input: no members.
struct Consensus {
    double centre = 0.0;  // radians
    double weight = 0.0;  // sum of the members' weights
    int members = 0;
};
// member, when given, receives one flag per zero bearing, in the input's order.
Consensus FindConsensus(const std::vector<ZeroBearing>& bearings,
                        std::vector<char>* member = nullptr);

// What the orientations read of the places: per point, the standard error
// of its place (metres) and the one point it was placed from (-1 for none).
struct PlaceErrors {
    const std::vector<double>& error;
    const std::vector<int>& parent;
};

// The orientations of the stations of the frame being built, kept up to
// date as points join it. A station's orientation rests on its directions
// to targets placed in its own frame; it is worked out afresh after Reset
// and then follows the points that join one at a time: a zero bearing that
// agrees with the station's joins its mean, one that does not is set aside,
// and when those set aside outnumber the rest the station is grouped afresh.
class CStationOrientations {
public:
    // Every station is worked out afresh when next asked (points moved).
    void Reset() { ++m_epoch; }
    // Orientation (radians) of placed station s and its standard error
    // (radians); false when no direction of s reaches a placed target.
    bool Get(int s, const PlaceErrors& places, double& orientation, double& sigma);
    // Point p has joined its frame: each placed station of that frame that
    // observes p takes p's direction. Adds to `changed` each station that
    // had no orientation before, or whose orientation moved beyond what its
    // directions agree within (each once).
    void Joined(int p, const PlaceErrors& places, std::vector<int>& changed);

private:
    struct Kept {
        uint64_t epoch = 0;
        double reference = 0.0;  // radians: sums are kept about it
        double sum = 0.0;        // weighted, about the reference
        double weight = 0.0;
        double tolerance = 0.0;  // radians: a typical member's
        int members = 0;
        size_t aside = 0;  // zero bearings set aside
        size_t asideWhenGrouped = 0;

        double Centre() const { return reference + sum / weight; }
    };
    // Station s's entry, as it stands; Current: worked out afresh if stale.
    Kept& Slot(int s);
    Kept& Current(int s, const PlaceErrors& places);
    void Group(int s, const PlaceErrors& places, Kept& kept);
    // Returns true when the orientation appeared or moved beyond its tolerance.
    bool Add(int s, int j, const PlaceErrors& places, Kept& kept);

    std::vector<Kept> m_kept;
    uint64_t m_epoch = 1;
};

}  // namespace vemo::approx
