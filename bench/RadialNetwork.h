// The benchmarks' detail surveys: radial .IN2 files in which a station
// observes a direction and a distance to each of many new points.
//
// RadialSurveyText: one known station, oriented on one known point, observes
// n new points scattered around it. TraverseSurveyText: a traverse of ten
// set-ups between two known stations, each with its known back- or
// fore-sight at the ends; every set-up observes its traverse neighbours and
// n radial points of its own. LongStationText: a known station oriented on a
// known point K1 observes n new points and, nine tenths down its list, a new
// point Q by direction only, which K1's one distance ties; its variants add
// what field books commonly hold beside it (see Variant).
//
// Observations are computed from the true coordinates with noise drawn from
// a seeded normal distribution (1″ directions, 2 mm distances) and written as
// a field book writes them: directions D.MMSSs to 0.1″, distances to 0.1 mm.
// The .XY0 text holds approximate coordinates a centimetre off the true ones
// for the runs that take their coordinates from the file.
//
// FaultySurveyText: surveys as a first run meets them, which the program
// refuses (see Faulty).
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/TextFormat.h"
#include "tests/vemodll/ApproximateLargeNetworks.h"
#include "vemodll/VemoDll.h"

struct RadialSurvey {
    std::string in2;  // the observation file
    std::string xy0;  // approximate coordinates of every new point
};

namespace radial {

constexpr double kArcSecond = M_PI / (180.0 * 3600.0);  // radians

struct Point {
    std::string name;
    double x = 0, y = 0;  // metres
};

// The observing errors of one file, repeatable from its seed.
class FieldNoise {
public:
    explicit FieldNoise(unsigned seed) : m_random(seed) {}
    double Direction() { return 1.0 * kArcSecond * m_normal(m_random); }  // radians
    double Distance() { return 0.002 * m_normal(m_random); }              // metres
    // A direction's own standard deviation, 0.5″ to 3″.
    double Sigma() { return std::uniform_real_distribution<double>(0.5, 3.0)(m_random); }

private:
    std::mt19937_64 m_random;
    std::normal_distribution<double> m_normal;
};

// What a set-up observes of one target.
struct Sight {
    Point target;
    bool direction = true;
    bool distance = true;
    bool ownSigma = false;      // the direction's line gives its own standard deviation
    double directionOff = 0.0;  // a blunder in the direction, radians
    double distanceOff = 0.0;   // a blunder in the distance, metres
};

// One set-up: station, then its sights; directions are reduced to the
// set-up's first one.
struct SetUp {
    Point station;
    std::vector<Sight> sights;
};

inline std::string SetUpText(const SetUp& s, FieldNoise& noise) {
    std::string text = s.station.name + "\n";
    bool haveFirst = false;
    double first = 0.0;
    for (const Sight& sight : s.sights) {
        const Point& p = sight.target;
        const double dx = p.x - s.station.x, dy = p.y - s.station.y;
        if (sight.direction) {
            const double a = Azimuth(dx, dy) + noise.Direction() + sight.directionOff;
            if (!haveFirst) first = a, haveFirst = true;
            double reduced = std::fmod(a - first, 2 * M_PI);
            if (reduced < 0) reduced += 2 * M_PI;
            text += vemo::FormatText("%s L %.5f", p.name.c_str(), RadianToDms(reduced));
            text += sight.ownSigma ? vemo::FormatText(" 0 %.1f\n", noise.Sigma()) : "\n";
        }
        if (sight.distance)
            text += vemo::FormatText("%s S %.4f\n", p.name.c_str(),
                                     std::hypot(dx, dy) + noise.Distance() + sight.distanceOff);
    }
    return text;
}

// n points of the spiral (SpiralOffset) about (x, y), named prefix + number.
inline std::vector<Point> Scatter(double x, double y, int n, const std::string& prefix) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const auto [dx, dy] = vemo::test::SpiralOffset(i);
        points.push_back({prefix + std::to_string(i + 1), x + dx, y + dy});
    }
    return points;
}

inline std::string KnownLine(const Point& p) {
    return vemo::FormatText("%s %.4f %.4f\n", p.name.c_str(), p.x, p.y);
}

inline std::string ApproxLines(const std::vector<Point>& points) {
    std::string text;
    for (const Point& p : points)
        text += vemo::FormatText("%s %.4f %.4f\n", p.name.c_str(), p.x + 0.01, p.y - 0.01);
    return text;
}

}  // namespace radial

// One known station S oriented on the known point O, observing n new points.
inline RadialSurvey RadialSurveyText(int n, unsigned seed = 1) {
    using namespace radial;
    const Point station{"S", 50000.0, 50000.0}, orient{"O", 51000.0, 50400.0};
    SetUp s{station, {{orient, true, false}}};
    const std::vector<Point> details = Scatter(station.x, station.y, n, "P");
    for (const Point& p : details) s.sights.push_back({p});
    FieldNoise noise(seed);
    RadialSurvey survey;
    survey.in2 =
        "1.0 2 2 1\n" + KnownLine(station) + KnownLine(orient) + "\n" + SetUpText(s, noise);
    survey.xy0 = ApproxLines(details);
    return survey;
}

// Ten set-ups T1 .. T10, 800 m apart along a gentle curve: T1 (back-sight A)
// and T10 (fore-sight D) known, T2 .. T9 new; each observes n radial points.
inline RadialSurvey TraverseSurveyText(int n, unsigned seed = 1) {
    using namespace radial;
    constexpr int kSetUps = 10;
    std::vector<Point> T;
    for (int i = 0; i < kSetUps; ++i)
        T.push_back({"T" + std::to_string(i + 1), 50000.0 + 800.0 * i,
                     50000.0 + 150.0 * std::sin(0.5 * i)});
    const Point A{"A", T.front().x - 600.0, T.front().y - 300.0};
    const Point D{"D", T.back().x + 600.0, T.back().y + 250.0};
    RadialSurvey survey;
    survey.in2 = "1.0 2 2 1\n" + KnownLine(A) + KnownLine(T.front()) + KnownLine(T.back()) +
                 KnownLine(D) + "\n";
    std::vector<Point> approx(T.begin() + 1, T.end() - 1);
    FieldNoise noise(seed);
    for (int i = 0; i < kSetUps; ++i) {
        SetUp s{T[i], {}};
        s.sights.push_back({i == 0 ? A : T[i - 1], true, i > 0 && i < kSetUps - 1});
        s.sights.push_back({i == kSetUps - 1 ? D : T[i + 1], true, i < kSetUps - 1});
        for (const Point& p : Scatter(T[i].x, T[i].y, n, T[i].name + "P")) {
            s.sights.push_back({p});
            approx.push_back(p);
        }
        survey.in2 += SetUpText(s, noise);
    }
    survey.xy0 = ApproxLines(approx);
    return survey;
}

// What a long station's field book holds beside its tie.
enum class Variant {
    Plain,                // nothing more
    OwnSigmas,            // every direction with its own standard deviation
    SecondSetUp,          // known K2, oriented on K3, observes every new point again
    EveryOtherSecond,     // K2 observes every other new point
    EveryOtherDirection,  // K3 has only a direction to every other point, which K2 observes
};

// A known station K3 oriented on the known point K1 observes n new points
// and Q, by direction only, after nine tenths of them; K1 observes Q.
inline RadialSurvey LongStationText(int n, Variant variant = Variant::Plain, unsigned seed = 1) {
    using namespace radial;
    const Point station{"K3", 50000.0, 50000.0}, k1{"K1", 51000.0, 50400.0};
    const Point k2{"K2", 49300.0, 50700.0}, q{"Q", 50300.0, 49100.0};
    const bool ownSigmas = variant == Variant::OwnSigmas;
    SetUp s{station, {{k1, true, false, ownSigmas}}}, second{k2, {{station, true, false}}};
    const std::vector<Point> details = Scatter(station.x, station.y, n, "P");
    for (size_t i = 0; i < details.size(); ++i) {
        if (i == details.size() * 9 / 10) s.sights.push_back({q, true, false, ownSigmas});
        const bool other = i % 2 == 1;
        s.sights.push_back(
            {details[i], true, !(other && variant == Variant::EveryOtherDirection), ownSigmas});
        if (variant == Variant::SecondSetUp || (other && variant != Variant::Plain && !ownSigmas))
            second.sights.push_back({details[i]});
    }
    std::string known = KnownLine(station) + KnownLine(k1);
    if (second.sights.size() > 1) known += KnownLine(k2);
    FieldNoise noise(seed);
    RadialSurvey survey;
    survey.in2 =
        "1.0 2 2 1\n" + known + "\n" + SetUpText(s, noise) + SetUpText(SetUp{k1, {{q}}}, noise);
    if (second.sights.size() > 1) survey.in2 += SetUpText(second, noise);
    return survey;
}

// What is wrong with a faulty survey.
enum class Faulty {
    Directions,           // three known stations observe every point; 1 % of the directions off
    DirectionsDistances,  // the same with 1 % of the distances off too
    SecondSetUp,     // a known station and a new set-up observe every point; 1 % directions off
    DirectionsOnly,  // one known station; 1 % of its points by direction only
};

namespace radial {

// Blunders of a field book's size, drawn from a seed: 1° to 5° or 0.5 m to
// 5 m either way, on the given share of the sights.
class Blunders {
public:
    Blunders(unsigned seed, double directions, double distances)
        : m_random(seed), m_directions(directions), m_distances(distances) {}
    void Spoil(Sight& sight) {
        if (Draw() < m_directions) sight.directionOff = Signed(1.0, 5.0) * M_PI / 180.0;
        if (Draw() < m_distances) sight.distanceOff = Signed(0.5, 5.0);
    }

private:
    double Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    double Signed(double from, double to) {
        const double size = from + (to - from) * Draw();
        return Draw() < 0.5 ? -size : size;
    }
    std::mt19937_64 m_random;
    double m_directions, m_distances;
};

}  // namespace radial

// n new points observed as `faulty` says; every run of it is refused.
inline RadialSurvey FaultySurveyText(Faulty faulty, int n, unsigned seed = 1) {
    using namespace radial;
    const Point k1{"K1", 50000.0, 50000.0}, k2{"K2", 50700.0, 50250.0}, k3{"K3", 49750.0, 50650.0};
    const Point setUp{"N", 50300.0, 49700.0};
    const std::vector<Point> details = Scatter(50150.0, 50300.0, n, "P");
    const bool distancesOff = faulty == Faulty::DirectionsDistances;
    Blunders blunders(seed + 1, faulty == Faulty::DirectionsOnly ? 0.0 : 0.01,
                      distancesOff ? 0.01 : 0.0);
    std::vector<SetUp> setUps;
    if (faulty == Faulty::Directions || distancesOff) {
        setUps = {{k1, {{k2, true, false}, {k3, true, false}}},
                  {k2, {{k3, true, false}, {k1, true, false}}},
                  {k3, {{k1, true, false}, {k2, true, false}}}};
    } else if (faulty == Faulty::SecondSetUp) {
        setUps = {{k1, {{k2, true, false}, {setUp}}}, {setUp, {{k1}}}};
    } else {
        setUps = {{k1, {{k2, true, false}}}};
    }
    for (SetUp& s : setUps)
        for (size_t i = 0; i < details.size(); ++i) {
            Sight sight{details[i]};
            sight.distance = !(faulty == Faulty::DirectionsOnly && i % 100 == 37);
            blunders.Spoil(sight);
            s.sights.push_back(sight);
        }
    FieldNoise noise(seed);
    RadialSurvey survey;
    survey.in2 = "1.0 2 2 1\n" + KnownLine(k1) + KnownLine(k2);
    if (setUps.size() == 3) survey.in2 += KnownLine(k3);
    survey.in2 += "\n";
    for (const SetUp& s : setUps) survey.in2 += SetUpText(s, noise);
    return survey;
}
