// Field layouts in which a station's list is long: a tie far down the list
// from the point it ties to, many known targets, a blunder among them, near
// points first. Every point is placed from the whole list, however long.
#pragma once

#include <string>
#include <vector>

#include "tests/vemodll/ApproximateLargeNetworks.h"

namespace vemo::test {

// Known K3 sights known K1, observes `before` detail points (direction and
// distance), then Q by direction only, then `after` more; K1 measures one
// distance to Q.
inline ExactNetwork DetailsBeforeTie(int before, int after) {
    ExactNetwork net;
    const int k3 = net.Add("K3", 2500000.0, 400000.0, true);
    const int k1 = net.Add("K1", 2500600.0, 400250.0, true);
    const int q = net.Add("Q", 2499700.0, 399550.0);
    const std::vector<int> details = AddScatter(net, 2500000.0, 400000.0, before + after, "P");
    std::vector<ExactNetwork::Observation> obs = {{k1, 'L'}};
    for (int i = 0; i < before + after; ++i) {
        if (i == before) obs.push_back({q, 'L'});
        obs.push_back({details[i], 'L'});
        obs.push_back({details[i], 'S'});
    }
    net.Station(k3, obs, true);
    net.Station(k1, {{q, 'S'}}, true);
    return net;
}

// Known K1 sights known K2, then measures only distances to `before` detail
// points, then Q (direction and distance), then distances to `after` more;
// known K3, sighting K2, observes every detail point.
inline ExactNetwork DistancesAroundTie(int before, int after) {
    ExactNetwork net;
    const int k1 = net.Add("K1", 2500000.0, 400000.0, true);
    const int k2 = net.Add("K2", 2500900.0, 400300.0, true);
    const int k3 = net.Add("K3", 2499800.0, 400700.0, true);
    const int q = net.Add("Q", 2499600.0, 399500.0);
    const std::vector<int> details = AddScatter(net, 2500000.0, 400300.0, before + after, "D");
    std::vector<ExactNetwork::Observation> fromK1 = {{k2, 'L'}}, fromK3;
    for (int i = 0; i < before + after; ++i) {
        if (i == before) fromK1.insert(fromK1.end(), {{q, 'L'}, {q, 'S'}});
        fromK1.push_back({details[i], 'S'});
    }
    net.Station(k1, fromK1, true);
    ObserveRadially(net, k3, {{k2, 'L'}}, details, false);
    return net;
}

// Known station S observes directions to `known` known points K0, K1, …
// with new point C `offset` observations after K1; K1 measures one distance
// to C.
inline ExactNetwork KnownTargetsAroundTie(int known, int offset) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    std::vector<int> targets;
    for (int i = 0; i < known; ++i) {
        const auto [dx, dy] = SpiralOffset(i + 3);
        targets.push_back(
            net.Add("K" + std::to_string(i), 2500000.0 + 2 * dx, 400000.0 + 2 * dy, true));
    }
    const int c = net.Add("C", 2500150.0, 399900.0);
    std::vector<ExactNetwork::Observation> obs;
    for (int i = 0; i < known; ++i) {
        if (i == offset + 2) obs.push_back({c, 'L'});
        obs.push_back({targets[i], 'L'});
    }
    net.Station(s, obs, true);
    net.Station(targets[1], {{c, 'S'}}, true);
    return net;
}

// Known station S observes directions to `known` known points, then new
// point C by direction and distance.
inline ExactNetwork KnownTargetsThenPolarPoint(int known) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    std::vector<ExactNetwork::Observation> obs;
    for (int i = 0; i < known; ++i) {
        const auto [dx, dy] = SpiralOffset(i + 3);
        obs.push_back(
            {net.Add("K" + std::to_string(i + 1), 2500000.0 + 2 * dx, 400000.0 + 2 * dy, true),
             'L'});
    }
    const int c = net.Add("C", 2500080.0, 399950.0);
    obs.insert(obs.end(), {{c, 'L'}, {c, 'S'}});
    net.Station(s, obs, true);
    return net;
}

// Known station S sights known K, then `near` points 1.5–6 m away, then
// `far` points 100–500 m away; known S2 also observes every one of them, so
// each is fixed by its ties to both stations and S's orientation.
inline ExactNetwork NearPointsFirst(int near, int far) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    const int k = net.Add("K", 2501000.0, 400400.0, true);
    const int s2 = net.Add("S2", 2500300.0, 399800.0, true);
    std::vector<int> points;
    for (int i = 0; i < near; ++i) {
        const double a = 0.7 * i, d = 1.5 + 4.5 * i / (near > 1 ? near - 1 : 1);
        points.push_back(net.Add("N" + std::to_string(i + 1), 2500000.0 + d * std::cos(a),
                                 400000.0 + d * std::sin(a)));
    }
    for (int i = 0; i < far; ++i) {
        const double a = 2.399963229728653 * i, d = 100.0 + 400.0 * i / (far > 1 ? far - 1 : 1);
        points.push_back(net.Add("F" + std::to_string(i + 1), 2500000.0 + d * std::cos(a),
                                 400000.0 + d * std::sin(a)));
    }
    ObserveRadially(net, s, {{k, 'L'}}, points, false);
    ObserveRadially(net, s2, {{s, 'L'}}, points, false);
    return net;
}

// Known K3 sights known K1, then observes n detail points (direction and
// distance) and, nine tenths down its list, Q by direction only; K1 measures
// one distance to Q. Known K2, sighting K3, observes every `secondEvery`-th
// detail point again (none when 0); with directionOnly, K3 has only a
// direction to those points, whose distance K2 measures.
inline ExactNetwork FieldStation(int n, int secondEvery, bool directionOnly) {
    ExactNetwork net;
    const int k3 = net.Add("K3", 2500000.0, 400000.0, true);
    const int k1 = net.Add("K1", 2500600.0, 400250.0, true);
    const int k2 = net.Add("K2", 2499300.0, 400700.0, true);
    const int q = net.Add("Q", 2500300.0, 399100.0);
    const std::vector<int> details = AddScatter(net, 2500000.0, 400000.0, n, "P");
    std::vector<ExactNetwork::Observation> fromK3 = {{k1, 'L'}}, fromK2 = {{k3, 'L'}};
    for (int i = 0; i < n; ++i) {
        if (i == n * 9 / 10) fromK3.push_back({q, 'L'});
        const bool second = secondEvery > 0 && (i + 1) % secondEvery == 0;
        fromK3.push_back({details[i], 'L'});
        if (!(second && directionOnly)) fromK3.push_back({details[i], 'S'});
        if (second) fromK2.insert(fromK2.end(), {{details[i], 'L'}, {details[i], 'S'}});
    }
    net.Station(k3, fromK3, true);
    net.Station(k1, {{q, 'S'}}, true);
    if (fromK2.size() > 1) net.Station(k2, fromK2, true);
    return net;
}

}  // namespace vemo::test
