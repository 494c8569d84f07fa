// Small networks whose points are fixed by few observations of one kind:
// trilaterations, points reached only along azimuths or oriented
// directions, and stations that only sight the known points.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/vemodll/ExactNetwork.h"

namespace vemo::test {

// An 18-point trilateration (a 3 × 6 jittered grid, 400 m apart) with three
// known points near one end, every pair within 1.6 spacings (sides and
// diagonals of the cells) measured once from its lower numbered end; the
// unknown points numbered at random.
inline ExactNetwork Trilateration18(unsigned seed) {
    const int rows = 3, columns = 6, count = rows * columns;
    const double spacing = 400.0;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    std::vector<int> cellOf = {0, 2, columns + 2};  // the known points' cells
    for (int c = 0; c < count; ++c)
        if (std::find(cellOf.begin(), cellOf.end(), c) == cellOf.end()) cellOf.push_back(c);
    std::shuffle(cellOf.begin() + 3, cellOf.end(), random);
    ExactNetwork net;
    for (int p = 0; p < count; ++p) {
        const int c = cellOf[p];
        net.Add("T" + std::to_string(p), 3200000.0 + (c / columns) * spacing + jitter(random),
                480000.0 + (c % columns) * spacing + jitter(random), p < 3);
    }
    std::vector<std::vector<ExactNetwork::Observation>> obs(count);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (net.Distance(i, j) < 1.6 * spacing) obs[i].push_back({j, 'S'});
    for (int i = 0; i < count; ++i)
        if (!obs[i].empty()) net.Station(i, obs[i]);
    return net;
}

// Known A and B; C by an angle at A and the distance A–C; D, E and F each by
// distances to three placed points, two of which (A and B, or B and C) would
// put it on either side: the third distance decides.
inline ExactNetwork TwoKnownSideByThirdDistance() {
    ExactNetwork net;
    const int a = net.Add("A", 5000.0, 5000.0, true);
    const int b = net.Add("B", 5000.0, 5900.0, true);
    const int c = net.Add("C", 5700.0, 5300.0);
    const int d = net.Add("D", 4400.0, 5500.0);
    const int e = net.Add("E", 5600.0, 6200.0);
    const int f = net.Add("F", 6100.0, 5800.0);
    net.Station(a, {{b, 'L'}, {c, 'L'}, {c, 'S'}});
    net.Station(d, {{a, 'S'}, {b, 'S'}, {c, 'S'}});
    net.Station(e, {{b, 'S'}, {c, 'S'}, {a, 'S'}});
    net.Station(f, {{b, 'S'}, {c, 'S'}, {e, 'S'}});
    return net;
}

// Known A and B, measured to each other, and two points measured only from
// them and to each other: the whole network mirrored about A–B fits every
// distance as well.
inline ExactNetwork MirrorSymmetricTrilateration() {
    ExactNetwork net;
    const int a = net.Add("A", 1000.0, 1000.0, true);
    const int b = net.Add("B", 1000.0, 2000.0, true);
    const int p = net.Add("P", 1600.0, 1300.0);
    const int q = net.Add("Q", 1500.0, 2100.0);
    net.Station(a, {{b, 'S'}, {p, 'S'}, {q, 'S'}});
    net.Station(b, {{p, 'S'}, {q, 'S'}});
    net.Station(p, {{q, 'S'}});
    return net;
}

// Known A, B and C. P is reached only by the azimuths from A and B, Q by an
// azimuth from A and a direction of B oriented on A, R by directions of B
// and C, each oriented on its other targets; no distance reaches them. C's
// direction to Q is checked once Q is placed.
inline ExactNetwork RaysOnly() {
    ExactNetwork net;
    const int a = net.Add("A", 2000.0, 3000.0, true);
    const int b = net.Add("B", 2000.0, 4200.0, true);
    const int c = net.Add("C", 3300.0, 3700.0, true);
    const int p = net.Add("P", 2900.0, 3400.0);
    const int q = net.Add("Q", 1200.0, 3700.0);
    const int r = net.Add("R", 2800.0, 4600.0);
    net.Station(a, {{p, 'A'}, {q, 'A'}});
    net.Station(b, {{a, 'L'}, {c, 'L'}, {p, 'A'}, {q, 'L'}, {r, 'L'}});
    net.Station(c, {{a, 'L'}, {q, 'L'}, {r, 'L'}});
    return net;
}

// Four known points that observe nothing, and four stations each sighting
// two of them and one another by directions only (no station sees three
// known points, so none is fixed by a resection); with `measured`, one
// distance between two stations.
inline ExactNetwork SightedKnownPointsOnly(bool measured) {
    ExactNetwork net;
    const int k1 = net.Add("K1", 7000.0, 1000.0, true);
    const int k2 = net.Add("K2", 7000.0, 3400.0, true);
    const int k3 = net.Add("K3", 9300.0, 3300.0, true);
    const int k4 = net.Add("K4", 9200.0, 900.0, true);
    const int u1 = net.Add("U1", 7700.0, 1800.0);
    const int u2 = net.Add("U2", 7800.0, 2700.0);
    const int u3 = net.Add("U3", 8500.0, 2600.0);
    const int u4 = net.Add("U4", 8600.0, 1500.0);
    const std::vector<int> stations = {u1, u2, u3, u4};
    const int sights[4][2] = {{k1, k2}, {k2, k3}, {k3, k4}, {k4, k1}};
    for (int i = 0; i < 4; ++i) {
        std::vector<ExactNetwork::Observation> obs = {{sights[i][0], 'L'}, {sights[i][1], 'L'}};
        for (int other : stations)
            if (other != stations[i]) obs.push_back({other, 'L'});
        if (measured && i == 0) obs.push_back({u2, 'S'});
        net.Station(stations[i], obs);
    }
    return net;
}

}  // namespace vemo::test
