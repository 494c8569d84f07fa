// A generated network for the exactness test and the benchmark: points on a
// jittered square grid, the first two known, every point a station that
// observes directions and distances to every point within 1.5 grid spacings.
#pragma once

#include <cmath>
#include <random>
#include <string>

#include "tests/vemodll/ExactNetwork.h"

namespace vemo::test {

// farFirst numbers the new points from the far corner back towards the
// known ones, the order in which the passes reach the fewest points each.
inline ExactNetwork JitteredGrid(int side, double spacing, unsigned seed, bool farFirst = false) {
    const int count = side * side;
    // Grid cell of a point index and back (the mapping is its own inverse).
    auto cell = [&](int index) { return index < 2 || !farFirst ? index : count + 1 - index; };
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.2 * spacing, 0.2 * spacing);
    std::vector<double> x(count), y(count);
    for (int n = 0; n < count; ++n) {
        x[n] = 3000000.0 + (n / side) * spacing + jitter(random);
        y[n] = 500000.0 + (n % side) * spacing + jitter(random);
    }
    ExactNetwork net;
    for (int i = 0; i < count; ++i) net.Add("G" + std::to_string(i), x[cell(i)], y[cell(i)], i < 2);
    const double reach = 1.5 * spacing;
    for (int s = 0; s < count; ++s) {
        std::vector<ExactNetwork::Observation> obs;
        const int r = cell(s) / side, c = cell(s) % side;
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= side || cc >= side) continue;
                const int t = cell(rr * side + cc);
                if (net.Distance(s, t) > reach) continue;
                obs.push_back({t, 'L'});
                if (s >= 2 || t >= 2) obs.push_back({t, 'S'});  // no distance between known points
            }
        net.Station(s, obs);
    }
    return net;
}

}  // namespace vemo::test
