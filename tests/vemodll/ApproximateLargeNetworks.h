// Networks of the size surveyors adjust, for the approximate coordinates:
// square grids with known points on the border, long traverses, braced
// quadrilateral chains and grids whose known points observe nothing, the
// points numbered at random, observed with or without the noise of real
// instruments.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <utility>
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

// A network before its points are numbered: true positions (metres), which
// of them are known, and what is observed from where.
struct NetworkShape {
    struct Sight {
        int from, to;   // positions
        bool distance;  // a distance as well as the direction
    };
    std::vector<double> x, y;
    std::vector<int> known;  // positions of the known points
    std::vector<Sight> sights;

    int Add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
        return static_cast<int>(x.size()) - 1;
    }
    // Directions both ways, a distance from `from` when asked.
    void Observe(int from, int to, bool distance) {
        sights.push_back({from, to, distance});
        sights.push_back({to, from, false});
    }
};

// The known points first (in the shape's order), the others numbered in an
// order drawn from the seed; named by `names` (per position) or N and the
// number. The station blocks follow the points' numbers, or with
// shuffledBlocks an order drawn as well (known stations among the others).
inline ExactNetwork NumberAtRandom(const NetworkShape& shape, unsigned seed,
                                   const std::vector<std::string>& names = {},
                                   bool shuffledBlocks = false) {
    const int count = static_cast<int>(shape.x.size());
    std::vector<int> positionOf = shape.known;  // point index → position
    for (int i = 0; i < count; ++i)
        if (std::find(shape.known.begin(), shape.known.end(), i) == shape.known.end())
            positionOf.push_back(i);
    std::mt19937 random(seed);
    std::shuffle(positionOf.begin() + static_cast<long>(shape.known.size()), positionOf.end(),
                 random);
    std::vector<int> pointOf(count);
    for (int p = 0; p < count; ++p) pointOf[positionOf[p]] = p;
    ExactNetwork net;
    for (int p = 0; p < count; ++p)
        net.Add(names.empty() ? "N" + std::to_string(p) : names[positionOf[p]],
                shape.x[positionOf[p]], shape.y[positionOf[p]],
                p < static_cast<int>(shape.known.size()));
    std::vector<std::vector<ExactNetwork::Observation>> obs(count);
    for (const NetworkShape::Sight& s : shape.sights) {
        obs[pointOf[s.from]].push_back({pointOf[s.to], 'L'});
        if (s.distance) obs[pointOf[s.from]].push_back({pointOf[s.to], 'S'});
    }
    std::vector<int> stations(count);
    for (int p = 0; p < count; ++p) stations[p] = p;
    if (shuffledBlocks) std::shuffle(stations.begin(), stations.end(), random);
    for (const int p : stations)
        if (!obs[p].empty()) net.Station(p, obs[p]);
    return net;
}

// The shape of a traverse of `stations` stations between two known points
// at each end, the first and last sighting their far known point back; legs
// drawn by leg(), turning by turn() (radians); every leg measured from its
// first end.
template <class Turn, class Leg>
NetworkShape TraverseShape(int stations, Turn&& turn, Leg&& leg) {
    NetworkShape shape;
    double heading = 0.7, x = 2500000.0, y = 400000.0;
    for (int i = 0; i < stations + 4; ++i) {
        shape.Add(x, y);
        heading += turn();
        const double d = leg();
        x += d * std::cos(heading);
        y += d * std::sin(heading);
    }
    const int last = stations + 3;
    shape.known = {0, 1, last - 1, last};
    shape.sights.push_back({1, 0, false});  // the backsights
    shape.sights.push_back({last - 1, last, false});
    for (int i = 1; i + 1 < last; ++i) shape.Observe(i, i + 1, true);
    return shape;
}

// A traverse of the given number of stations between two known points, each
// with a known point to sight back to; legs of about `leg` metres, turning
// at random.
inline ExactNetwork TraverseChain(int stations, double leg, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(-0.5, 0.5), length(0.8 * leg, 1.2 * leg);
    return NumberAtRandom(
        TraverseShape(
            stations, [&] { return turn(random); }, [&] { return length(random); }),
        seed);
}

// A long detail survey along a road: a traverse of `stations` stations
// `leg` metres apart between two known points at each end, turning a
// little at random, each station with `shots` side shots by direction and
// distance (20 to 150 m away).
inline ExactNetwork SideShotTraverse(int stations, double leg, int shots, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> turn(0.0, 0.05);
    std::uniform_real_distribution<double> around(0.0, 2.0 * M_PI), reach(20.0, 150.0);
    NetworkShape shape = TraverseShape(
        stations, [&] { return turn(random); }, [&] { return leg; });
    const int last = stations + 3;
    for (int i = 2; i + 1 < last; ++i)
        for (int k = 0; k < shots; ++k) {
            const double a = around(random), d = reach(random);
            shape.sights.push_back(
                {i, shape.Add(shape.x[i] + d * std::cos(a), shape.y[i] + d * std::sin(a)), true});
        }
    return NumberAtRandom(shape, seed);
}

// A chain of braced quadrilaterals: two rows of points `spacing` metres
// apart along the chain and across it, every side and both diagonals of
// each quadrilateral observed with directions and distances; the two points
// at each end are known.
inline ExactNetwork BracedQuadrilateralChain(int quadrilaterals, double spacing, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    NetworkShape shape;
    for (int i = 0; i <= quadrilaterals; ++i)
        for (int row = 0; row < 2; ++row)
            shape.Add(2500000.0 + row * spacing + jitter(random),
                      400000.0 + i * spacing + jitter(random));
    const int last = 2 * quadrilaterals;  // first position of the last pair
    shape.known = {0, 1, last, last + 1};
    for (int i = 0; i <= quadrilaterals; ++i) {
        shape.Observe(2 * i, 2 * i + 1, true);
        if (i == quadrilaterals) continue;
        for (int row = 0; row < 2; ++row)
            for (int next = 0; next < 2; ++next) shape.Observe(2 * i + row, 2 * i + 2 + next, true);
    }
    return NumberAtRandom(shape, seed);
}

// A side × side grid observed like BorderKnownGrid, whose known points (its
// corners and its centre) are sighted but observe nothing: no point can be
// placed from the known points alone, every part of the grid is first built
// in a local frame and then merged into theirs.
inline ExactNetwork SilentKnownPointsGrid(int side, double spacing, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    NetworkShape shape;
    for (int c = 0; c < side * side; ++c)
        shape.Add(2500000.0 + (c / side) * spacing + jitter(random),
                  400000.0 + (c % side) * spacing + jitter(random));
    const int last = side - 1;
    shape.known = {0, last, last * side, last * side + last, (side / 2) * side + side / 2};
    auto silent = [&](int c) {
        return std::find(shape.known.begin(), shape.known.end(), c) != shape.known.end();
    };
    for (int c = 0; c < side * side; ++c) {
        if (silent(c)) continue;
        const int r = c / side, col = c % side;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = col + dc;
                if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr > last || cc > last) continue;
                shape.sights.push_back({c, rr * side + cc, true});
            }
    }
    return NumberAtRandom(shape, seed);
}

// Point i of a golden-angle spiral, 20 to 520 m from its centre, as an
// offset (metres): no two points on one line, and neighbours in the spiral
// far apart in azimuth, as a detail survey takes its points.
inline std::pair<double, double> SpiralOffset(int i) {
    const double a = std::fmod(2.399963229728653 * i, 2.0 * M_PI);
    const double r = 20.0 + 500.0 * ((i * 0.6180339887498949) - std::floor(i * 0.6180339887498949));
    return {r * std::cos(a), r * std::sin(a)};
}

// n points of the spiral about (x, y), named prefix + number.
inline std::vector<int> AddScatter(ExactNetwork& net, double x, double y, int n,
                                   const std::string& prefix) {
    std::vector<int> points;
    for (int i = 0; i < n; ++i) {
        const auto [dx, dy] = SpiralOffset(i);
        points.push_back(net.Add(prefix + std::to_string(i + 1), x + dx, y + dy));
    }
    return points;
}

// A direction and a distance to each point, after the given sights.
inline void ObserveRadially(ExactNetwork& net, int station,
                            std::vector<ExactNetwork::Observation> sights,
                            const std::vector<int>& points, bool clockwise) {
    for (int p : points) {
        sights.push_back({p, 'L'});
        sights.push_back({p, 'S'});
    }
    net.Station(station, sights, !clockwise);
}

// One known station oriented on one known point (a direction only),
// observing n new points in the order of the spiral or clockwise.
inline ExactNetwork RadialSurvey(int n, bool clockwise) {
    ExactNetwork net;
    const int s = net.Add("S", 2500000.0, 400000.0, true);
    const int o = net.Add("O", 2501000.0, 400400.0, true);
    ObserveRadially(net, s, {{o, 'L'}}, AddScatter(net, 2500000.0, 400000.0, n, "P"), clockwise);
    return net;
}

// A new station set up freely among three known points (directions only),
// observing n new points in the order of the spiral: it is placed by
// resection before any of its points.
inline ExactNetwork RadialFreeSetUp(int n) {
    ExactNetwork net;
    const int a = net.Add("K1", 2501000.0, 400400.0, true);
    const int b = net.Add("K2", 2499000.0, 400900.0, true);
    const int c = net.Add("K3", 2499500.0, 399000.0, true);
    const int s = net.Add("S", 2500000.0, 400000.0);
    ObserveRadially(net, s, {{a, 'L'}, {b, 'L'}, {c, 'L'}},
                    AddScatter(net, 2500000.0, 400000.0, n, "P"), false);
    return net;
}

// A traverse of `setUps` stations 800 m apart, the first and the last known
// with a known back- and fore-sight, every one observing its neighbours
// (directions, and distances between traverse stations) and n points of its
// own in the order of the spiral.
inline ExactNetwork RadialTraverse(int setUps, int n) {
    ExactNetwork net;
    const auto x = [](int i) { return 2500000.0 + 800.0 * i; };
    const auto y = [](int i) { return 400000.0 + 150.0 * std::sin(0.5 * i); };
    const int a = net.Add("A", x(0) - 600.0, y(0) - 300.0, true);
    const int first = net.Add("T1", x(0), y(0), true);
    const int last = net.Add("T" + std::to_string(setUps), x(setUps - 1), y(setUps - 1), true);
    const int d = net.Add("D", x(setUps - 1) + 600.0, y(setUps - 1) + 250.0, true);
    std::vector<int> t = {first};
    for (int i = 1; i + 1 < setUps; ++i)
        t.push_back(net.Add("T" + std::to_string(i + 1), x(i), y(i)));
    t.push_back(last);
    for (int i = 0; i < setUps; ++i) {
        std::vector<ExactNetwork::Observation> sights;
        sights.push_back({i == 0 ? a : t[i - 1], 'L'});
        if (i > 0) sights.push_back({t[i - 1], 'S'});
        sights.push_back({i + 1 == setUps ? d : t[i + 1], 'L'});
        if (i + 1 < setUps) sights.push_back({t[i + 1], 'S'});
        const std::string prefix = net.Name(t[i]) + "P";
        ObserveRadially(net, t[i], sights, AddScatter(net, x(i), y(i), n, prefix), false);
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

// The observations as a field book prints them: directions to 0.1″,
// distances to 0.1 mm.
inline void RoundAsPrinted(CPlaneRecord& r) {
    const double tenthSecond = M_PI / (180.0 * 36000.0);  // radians
    for (int j = 0; j < r.m_nObs; ++j) {
        const double unit = r.m_cObsType[j] == 'S' ? 1e-4 : tenthSecond;
        r.m_dObs[j] = std::round(r.m_dObs[j] / unit) * unit;
    }
}

// Every direction its own sigma, 0.5″ to 3″ as a field book prints it (to
// 0.1″), drawn from the seed.
inline void OwnDirectionSigmas(CPlaneRecord& r, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> sigma(0.5, 3.0);
    for (int j = 0; j < r.m_nObs; ++j)
        if (r.m_cObsType[j] == 'L') r.m_dSigma[j] = std::round(sigma(random) * 10.0) / 10.0;
}

}  // namespace vemo::test
