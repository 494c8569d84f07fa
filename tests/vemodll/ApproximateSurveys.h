// Field books for the approximate coordinates whose stations can be put in
// any order without changing anything else: the points keep their names,
// every observation its noise (drawn from its station's, target's and
// type's names), and a blunder is planted by naming its observation.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/vemodll/ApproximateLargeNetworks.h"

namespace vemo::test {

// A network shape with a name for every position.
struct NamedShape {
    NetworkShape shape;
    std::vector<std::string> names;  // per position

    int Add(const std::string& name, double x, double y) {
        names.push_back(name);
        return shape.Add(x, y);
    }
    void Sight(int from, int to, bool distance) { shape.sights.push_back({from, to, distance}); }
};

// The network with its known points first (in the shape's order) and the
// other points, and with them the station blocks, in an order drawn from
// the seed. Each station's list is in the order of its sights, turned
// clockwise from the first: the same for every seed.
inline ExactNetwork InStationOrder(const NamedShape& named, unsigned seed) {
    return NumberAtRandom(named.shape, seed, named.names, true);
}

// 1″ directions and 2 mm + 2 ppm distances, each drawn from its names and
// seed (the n-th observation of a type from a station to a target), printed
// to 0.1″ and 0.1 mm.
inline void FieldNoiseByName(CPlaneRecord& r, unsigned seed) {
    std::vector<std::string> seen;  // the station's observations so far, by names and type
    for (int s = 0; s < r.m_nPoint; ++s) {
        if (!r.IsStation(s)) continue;
        seen.clear();
        for (int j = r.m_nFirstObs[s]; j <= r.m_nLastObs[s]; ++j) {
            const std::string names =
                r.m_strNames[s] + "\t" + r.m_strNames[r.m_nTarget[j]] + "\t" + r.m_cObsType[j];
            const long before = std::count(seen.begin(), seen.end(), names);
            seen.push_back(names);
            const std::string key = names + "\t" + std::to_string(before);
            std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(key)) ^ seed);
            const double unit = std::normal_distribution<double>(0.0, 1.0)(random);
            if (r.m_cObsType[j] == 'S') {
                const double sigma = 0.002 + 2e-6 * r.m_dObs[j];  // metres
                r.m_dObs[j] += sigma * unit;
                r.m_dSigma[j] = sigma * 100.0;  // centimetres
            } else {
                r.m_dObs[j] += unit * M_PI / (180.0 * 3600.0);
                r.m_dSigma[j] = 1.0;
            }
        }
    }
    RoundAsPrinted(r);
}

// Adds `amount` (radians or metres) to the first observation of `type` from
// the station to the target, by their names; false when there is none.
inline bool PlantBlunder(CPlaneRecord& r, const std::string& station, const std::string& target,
                         char type, double amount) {
    for (int s = 0; s < r.m_nPoint; ++s) {
        if (r.m_strNames[s] != station || !r.IsStation(s)) continue;
        for (int j = r.m_nFirstObs[s]; j <= r.m_nLastObs[s]; ++j)
            if (r.m_strNames[r.m_nTarget[j]] == target && r.m_cObsType[j] == type) {
                r.m_dObs[j] += amount;
                return true;
            }
    }
    return false;
}

// A side × side grid `spacing` metres apart, jittered, with nine known
// points (corners, middles of the sides, centre): every point observes its
// eight neighbours by direction and those east and south of it by
// distance as well (none between two known points).
inline NamedShape NineKnownGrid(int side, double spacing, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    NamedShape named;
    const int last = side - 1, mid = side / 2;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            named.Add("G" + std::to_string(r * side + c + 1),
                      3400000.0 + r * spacing + jitter(random),
                      500000.0 + c * spacing + jitter(random));
            const bool rowKnown = r == 0 || r == mid || r == last;
            const bool columnKnown = c == 0 || c == mid || c == last;
            if (rowKnown && columnKnown) named.shape.known.push_back(r * side + c);
        }
    auto known = [&](int p) {
        return std::find(named.shape.known.begin(), named.shape.known.end(), p) !=
               named.shape.known.end();
    };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr > last || cc > last)
                        continue;
                    const int from = r * side + c, to = rr * side + cc;
                    const bool measured = ((dr == 0 && dc == 1) || (dr == 1 && dc == 0)) &&
                                          !(known(from) && known(to));
                    named.Sight(from, to, measured);
                }
    return named;
}

// A control survey: known stations K1 … K3 that sight each other, control
// stations C1 … C5 observed from and observing their neighbours by
// direction and distance, detail points D1 … D12 by a direction and a
// distance (some with a second direction), and intersection points QK1,
// QC1 and QC2 by two or three directions.
inline NamedShape ControlSurvey() {
    NamedShape n;
    const double X = 3400000.0, Y = 500000.0;
    const int k1 = n.Add("K1", X + 0, Y + 0), k2 = n.Add("K2", X + 1210, Y + 140),
              k3 = n.Add("K3", X + 520, Y + 1330);
    n.shape.known = {k1, k2, k3};
    const int c[5] = {n.Add("C1", X + 430, Y + 380), n.Add("C2", X + 910, Y + 610),
                      n.Add("C3", X + 260, Y + 900), n.Add("C4", X + 760, Y + 1130),
                      n.Add("C5", X + 1320, Y + 980)};
    const int stations[8] = {k1, k2, k3, c[0], c[1], c[2], c[3], c[4]};
    // Each station sights the three nearest others, distances measured
    // unless both ends are known.
    for (const int s : stations) {
        std::vector<int> others;
        for (const int t : stations)
            if (t != s) others.push_back(t);
        std::sort(others.begin(), others.end(), [&](int a, int b) {
            return std::hypot(n.shape.x[a] - n.shape.x[s], n.shape.y[a] - n.shape.y[s]) <
                   std::hypot(n.shape.x[b] - n.shape.x[s], n.shape.y[b] - n.shape.y[s]);
        });
        for (int i = 0; i < 3; ++i) n.Sight(s, others[i], !(s <= k3 && others[i] <= k3));
    }
    // Details about the stations, every third seen from a second station.
    const double around[12][2] = {{120, 80},   {-90, 140}, {60, -150}, {150, 40},
                                  {-60, -110}, {90, 160},  {-140, 30}, {40, 120},
                                  {110, -70},  {-80, 90},  {130, 130}, {-50, -140}};
    for (int i = 0; i < 12; ++i) {
        const int s = stations[i % 8];
        const int d = n.Add("D" + std::to_string(i + 1), n.shape.x[s] + around[i][0],
                            n.shape.y[s] + around[i][1]);
        n.Sight(s, d, true);
        if (i % 3 == 0) n.Sight(stations[(i + 3) % 8], d, false);
    }
    const int qk1 = n.Add("QK1", X + 640, Y - 180);
    n.Sight(k1, qk1, false), n.Sight(k2, qk1, false), n.Sight(c[0], qk1, false);
    const int qc1 = n.Add("QC1", X + 1050, Y + 1300);
    n.Sight(c[3], qc1, false), n.Sight(c[4], qc1, false);
    const int qc2 = n.Add("QC2", X + 620, Y + 760);
    n.Sight(c[1], qc2, false), n.Sight(c[2], qc2, false), n.Sight(k3, qc2, false);
    return n;
}

}  // namespace vemo::test
