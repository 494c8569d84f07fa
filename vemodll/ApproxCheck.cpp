#include "vemodll/ApproxCheck.h"

#include <algorithm>
#include <cmath>

#include "platform/TextFormat.h"
#include "vemodll/ApproxOrientation.h"
#include "vemodll/ApproxSigma.h"
#include "vemodll/ApproxState.h"

namespace vemo::approx {
namespace {

// Tolerances: a multiple of the sigma plus what approximate coordinates
// carry along a chain of constructions (a part of the length, an angle).
// The sigma is the one points are placed with (a default where the record
// gives none).
double DistanceTolerance(int j, double length, Tolerance t) {
    const double sigma = ObservationSigma(j);  // metres
    return t == Tolerance::Construction ? DistanceReach(sigma, length)
                                        : 100.0 * sigma + 0.02 * length + 0.01;
}
double DirectionTolerance(int j, Tolerance t) {
    const double sigma = ObservationSigma(j);  // radians
    return t == Tolerance::Construction ? DirectionReach(sigma) : 100.0 * sigma + 0.02;
}

// The zero bearings of station s's directions to targets of its frame.
void ZeroBearingsOf(int s, std::vector<ZeroBearing>& bearings) {
    const CPlaneRecord& r = Record();
    bearings.clear();
    for (int j = FirstObs(s); j < EndObs(s); ++j) {
        const int t = r.m_nTarget[j];
        if (r.m_cObsType[j] != 'L' || t == s || nPointStatus[t] != nPointStatus[s]) continue;
        bearings.push_back(ZeroBearingOf(s, j, ObservationSigma(j), 0.0));
    }
}

// Orientation of the station for checking its direction k (an index into
// bearings): the agreeing group's mean without it, or that group's mean
// when it is not in it; false when no other direction orients the station.
bool OrientationFor(const std::vector<ZeroBearing>& bearings, const std::vector<char>& member,
                    const Consensus& c, size_t k, double& orientation) {
    if (!member[k]) {
        orientation = c.centre;
        return true;
    }
    if (c.members >= 2) {
        const ZeroBearing& z = bearings[k];
        orientation = c.centre - z.weight * WrapAngle(z.value - c.centre) / (c.weight - z.weight);
        return true;
    }
    // The only one of its group: the others' own agreement, if any.
    std::vector<ZeroBearing> others = bearings;
    others.erase(others.begin() + static_cast<long>(k));
    const Consensus rest = FindConsensus(others);
    orientation = rest.centre;
    return rest.members > 0;
}

// Room a check reuses from station to station.
struct CheckRoom {
    std::vector<ZeroBearing> bearings;
    std::vector<char> member;
};

void CheckStation(int s, Tolerance tolerance, CheckRoom& room, std::vector<Disagreement>& found) {
    std::vector<ZeroBearing>& bearings = room.bearings;
    std::vector<char>& member = room.member;
    const CPlaneRecord& r = Record();
    ZeroBearingsOf(s, bearings);
    const Consensus c = FindConsensus(bearings, &member);
    // A coordinate that is not a number never agrees.
    auto add = [&](int j, double excess) {
        if (excess <= 0.0) return;
        found.push_back({j, std::isnan(excess) ? 1e300 : excess, ObservationText(j)});
    };
    for (size_t k = 0; k < bearings.size(); ++k) {
        double orientation = 0.0;
        if (!OrientationFor(bearings, member, c, k, orientation)) continue;
        const int j = bearings[k].obs;
        add(j, std::fabs(WrapAngle(bearings[k].value - orientation)) -
                   DirectionTolerance(j, tolerance));
    }
    for (int j = FirstObs(s); j < EndObs(s); ++j) {
        const int t = r.m_nTarget[j];
        if (r.m_cObsType[j] != 'S' || !(r.m_dObs[j] > 0.0) || t == s ||
            nPointStatus[t] != nPointStatus[s])
            continue;
        const double measured = r.m_dObs[j];
        const double v = PlaneDistance(PointAt(s), PointAt(t)) - measured;
        add(j, std::fabs(v) - DistanceTolerance(j, measured, tolerance));
    }
}

}  // namespace

std::string ObservationText(int j) {
    const CPlaneRecord& r = Record();
    return FormatText("%s -> %s  %c", r.m_strNames[Incoming().station[j]].c_str(),
                      r.m_strNames[r.m_nTarget[j]].c_str(), r.m_cObsType[j]);
}

std::vector<Disagreement> FindDisagreements(Tolerance tolerance, bool knownFrameOnly) {
    std::vector<Disagreement> found;
    CheckRoom room;
    for (const int s : NameOrder())
        if (knownFrameOnly ? nPointStatus[s] == 0 : nPointStatus[s] >= 0)
            CheckStation(s, tolerance, room, found);
    std::stable_sort(found.begin(), found.end(), [](const Disagreement& a, const Disagreement& b) {
        return a.excess > b.excess;
    });
    return found;
}

}  // namespace vemo::approx
