// A generated network for the exactness test and the benchmark: points on a
// jittered square grid, the first two known, every point a station that
// observes directions and distances to every point within 1.5 grid spacings.
#pragma once

#include <cmath>
#include <random>
#include <string>

#include "tests/vemodll/ExactNetwork.h"

namespace vemo::test {

inline ExactNetwork JitteredGrid(int side, double spacing, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.2 * spacing, 0.2 * spacing);
    ExactNetwork net;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int n = r * side + c;
            net.Add("G" + std::to_string(n), 3000000.0 + r * spacing + jitter(random),
                    500000.0 + c * spacing + jitter(random), n < 2);
        }
    const double reach = 1.5 * spacing;
    for (int s = 0; s < side * side; ++s) {
        std::vector<ExactNetwork::Observation> obs;
        const int r = s / side, c = s % side;
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= side || cc >= side) continue;
                const int t = rr * side + cc;
                if (net.Distance(s, t) > reach) continue;
                obs.push_back({t, 'L'});
                if (s >= 2 || t >= 2) obs.push_back({t, 'S'});  // no distance between known points
            }
        net.Station(s, obs);
    }
    return net;
}

}  // namespace vemo::test
