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

// The orientations of the stations of the frame being built, kept up to
// date as points join it. A station's orientation rests on its directions
// to targets placed in its own frame; it is worked out afresh after Reset
// and then follows the points that join one at a time: a zero bearing that
// agrees with the station's joins its mean, one that does not is set aside,
// and when those set aside outnumber the rest the station is grouped afresh.
class CStationOrientations {
public:
    // errors: per point, the standard error of its place (metres); read, not kept up to date here.
    explicit CStationOrientations(const std::vector<double>& errors) : m_errors(errors) {}

    // Every station is worked out afresh when next asked (points moved).
    void Reset() { ++m_epoch; }
    // Orientation (radians) of placed station s and its standard error
    // (radians); false when no direction of s reaches a placed target.
    bool Get(int s, double& orientation, double& sigma);
    // Point p has joined its frame: each placed station of that frame that
    // observes p takes p's direction. changed(s) is called for each station
    // that had no orientation before, or whose orientation moved beyond what
    // its directions agree within.
    template <class Changed>
    void Joined(int p, Changed&& changed);
    // The directions of station s that disagree with its orientation (the
    // zero bearings set aside).
    const std::vector<int>& SetAside(int s);

private:
    struct Kept {
        uint64_t epoch = 0;
        double reference = 0.0;  // radians: sums are kept about it
        double sum = 0.0;        // weighted, about the reference
        double weight = 0.0;
        double tolerance = 0.0;  // radians: a typical member's
        int members = 0;
        size_t setAsideWhenGrouped = 0;
        std::vector<int> setAside;

        double Centre() const { return reference + sum / weight; }
    };
    // Station s's entry, as it stands; Current: worked out afresh if stale.
    Kept& Slot(int s);
    Kept& Current(int s);
    // The zero bearing of direction j of station s, with the present places.
    ZeroBearing Of(int s, int j) const;
    void Group(int s, Kept& kept);
    // Returns true when the orientation appeared or moved beyond its tolerance.
    bool Add(int s, int j, Kept& kept);
    void ObserversOf(int p, std::vector<int>& changed);

    const std::vector<double>& m_errors;
    std::vector<Kept> m_kept;
    uint64_t m_epoch = 1;
};

template <class Changed>
void CStationOrientations::Joined(int p, Changed&& changed) {
    static std::vector<int> stations;  // its room is reused
    stations.clear();
    ObserversOf(p, stations);
    for (const int s : stations) changed(s);
}

}  // namespace vemo::approx
