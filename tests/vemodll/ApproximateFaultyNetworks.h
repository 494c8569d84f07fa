// Detail surveys as a first run meets them: a few blunders among thousands
// of good observations, or targets sighted by direction and never measured.
// The observations carry field noise and are rounded as a field book prints
// them; the blunders are drawn from the seed, degrees for a direction and
// metres for a distance.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/vemodll/ApproximateLargeNetworks.h"

namespace vemo::test {

// What is wrong with a survey's observations to its new points.
struct Faults {
    double directions = 0.0;  // share of the directions off by 1° to 5°
    double distances = 0.0;   // share of the distances off by 0.5 m to 5 m
};

// Three known stations K1, K2, K3, each sighting the other two and observing
// every one of n new points by direction and distance.
inline ExactNetwork ThreeStationSurvey(int n) {
    ExactNetwork net;
    const int k1 = net.Add("K1", 2500000.0, 400000.0, true);
    const int k2 = net.Add("K2", 2500700.0, 400250.0, true);
    const int k3 = net.Add("K3", 2499750.0, 400650.0, true);
    const std::vector<int> points = AddScatter(net, 2500150.0, 400300.0, n, "P");
    ObserveRadially(net, k1, {{k2, 'L'}, {k3, 'L'}}, points, false);
    ObserveRadially(net, k2, {{k3, 'L'}, {k1, 'L'}}, points, false);
    ObserveRadially(net, k3, {{k1, 'L'}, {k2, 'L'}}, points, false);
    return net;
}

// Known K1, sighting known K2, observes n new points and a second set-up N,
// which sights K1 and observes every one of them again.
inline ExactNetwork SecondSetUpSurvey(int n) {
    ExactNetwork net;
    const int k1 = net.Add("K1", 2500000.0, 400000.0, true);
    const int k2 = net.Add("K2", 2500900.0, 400350.0, true);
    const int setUp = net.Add("N", 2500300.0, 399700.0);
    const std::vector<int> points = AddScatter(net, 2500100.0, 399900.0, n, "P");
    ObserveRadially(net, k1, {{k2, 'L'}, {setUp, 'L'}, {setUp, 'S'}}, points, false);
    ObserveRadially(net, setUp, {{k1, 'L'}, {k1, 'S'}}, points, false);
    return net;
}

// Known S, sighting known O, observes n new points; those listed in
// `thin` (indices into the new points) by direction only.
inline ExactNetwork ThinPointsSurvey(int n, const std::vector<int>& thin) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    const int o = net.Add("O", 2501000.0, 400400.0, true);
    const std::vector<int> points = AddScatter(net, 2500000.0, 400000.0, n, "P");
    std::vector<ExactNetwork::Observation> sights = {{o, 'L'}};
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        sights.push_back({points[i], 'L'});
        const bool directionOnly = next < thin.size() && thin[next] == i;
        if (directionOnly)
            ++next;
        else
            sights.push_back({points[i], 'S'});
    }
    net.Station(s, sights, true);
    return net;
}

// Known S sees every one of n new points by one direction only; known K,
// which S does not sight, measures the distance to each. With `oriented`,
// S sights known O as well: the ray from S meets the circle about K once
// (the point is placed) or twice (it is named); without, S has nothing to
// turn its directions by and no point can be placed.
inline ExactNetwork ThinStarSurvey(int n, bool oriented) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    const int o = net.Add("O", 2501000.0, 400400.0, true);
    const int k = net.Add("K", 2500300.0, 399200.0, true);
    const std::vector<int> points = AddScatter(net, 2500000.0, 400000.0, n, "P");
    std::vector<ExactNetwork::Observation> sights;
    if (oriented) sights.push_back({o, 'L'});
    for (const int p : points) sights.push_back({p, 'L'});
    net.Station(s, sights, true);
    std::vector<ExactNetwork::Observation> distances;
    for (const int p : points) distances.push_back({p, 'S'});
    net.Station(k, distances, true);
    return net;
}

// Every hundredth new point, from the first given on: the targets a thin
// survey leaves without a distance.
inline std::vector<int> EveryHundredth(int n, int first = 37) {
    std::vector<int> picked;
    for (int i = first; i < n; i += 100) picked.push_back(i);
    return picked;
}

// Field noise (1″, 2 mm + 2 ppm), the faults drawn from the seed among the
// observations of new points, and the rounding of a printed field book.
inline void FieldBook(CPlaneRecord& r, const Faults& faults, unsigned seed) {
    AddNoise(r, 1.0, 2.0, 2.0, seed);
    std::mt19937 random(seed * 7919u + 1u);
    std::uniform_real_distribution<double> pick(0.0, 1.0), size(0.0, 1.0);
    for (int j = 0; j < r.m_nObs; ++j) {
        if (r.m_nTarget[j] < r.m_nKnown) continue;
        const double sign = pick(random) < 0.5 ? -1.0 : 1.0;
        const double draw = pick(random), amount = size(random);
        if (r.m_cObsType[j] == 'L' && draw < faults.directions)
            r.m_dObs[j] += sign * (1.0 + 4.0 * amount) * M_PI / 180.0;
        else if (r.m_cObsType[j] == 'S' && draw < faults.distances)
            r.m_dObs[j] += sign * (0.5 + 4.5 * amount);
    }
    RoundAsPrinted(r);
}

}  // namespace vemo::test
