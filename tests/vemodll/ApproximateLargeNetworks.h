// Networks of the size surveyors adjust, for the approximate coordinates:
// square grids with known points on the border and the points numbered at
// random, observed with or without the noise of real instruments.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/vemodll/ExactNetwork.h"

namespace vemo::test {

// A side × side grid of the given spacing (metres), every point observing
// directions and distances to its neighbours within 1.5 spacings, eight
// known points spread over the border, the rest numbered at random.
inline ExactNetwork BorderKnownGrid(int side, double spacing, unsigned seed) {
    const int count = side * side;
    const int last = side - 1, mid = side / 2;
    const std::vector<int> knownCells = {0,
                                         mid,
                                         last,
                                         mid * side,
                                         mid * side + last,
                                         last * side,
                                         last * side + mid,
                                         last * side + last};
    std::vector<int> others;
    for (int c = 0; c < count; ++c)
        if (std::find(knownCells.begin(), knownCells.end(), c) == knownCells.end())
            others.push_back(c);
    std::mt19937 random(seed);
    std::shuffle(others.begin(), others.end(), random);
    std::vector<int> cellOf = knownCells;  // point index → grid cell
    cellOf.insert(cellOf.end(), others.begin(), others.end());
    std::vector<int> pointOf(count);
    for (int p = 0; p < count; ++p) pointOf[cellOf[p]] = p;

    ExactNetwork net;
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    for (int p = 0; p < count; ++p) {
        const int c = cellOf[p];
        net.Add("P" + std::to_string(p), 2500000.0 + (c / side) * spacing + jitter(random),
                400000.0 + (c % side) * spacing + jitter(random), p < 8);
    }
    for (int p = 0; p < count; ++p) {
        const int r = cellOf[p] / side, c = cellOf[p] % side;
        std::vector<ExactNetwork::Observation> obs;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= side || cc >= side) continue;
                const int t = pointOf[rr * side + cc];
                obs.push_back({t, 'L'});
                obs.push_back({t, 'S'});
            }
        net.Station(p, obs);
    }
    return net;
}

// Adds instrument noise to a filled record: directions σ arc seconds,
// distances a mm + b ppm; the sigmas are set to match.
inline void AddNoise(CPlaneRecord& r, double directionSeconds, double aMm, double bPpm,
                     unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    const double rho = 180.0 * 3600.0 / M_PI;
    for (int j = 0; j < r.m_nObs; ++j) {
        if (r.m_cObsType[j] == 'S') {
            const double sigma = (aMm + bPpm * r.m_dObs[j] * 1e-3) * 1e-3;  // metres
            r.m_dObs[j] += sigma * unit(random);
            r.m_dSigma[j] = sigma * 100.0;  // centimetres
        } else {
            r.m_dObs[j] += directionSeconds / rho * unit(random);
            r.m_dSigma[j] = directionSeconds;
        }
    }
}

}  // namespace vemo::test
