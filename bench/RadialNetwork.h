// The benchmarks' detail surveys: radial .IN2 files in which a station
// observes a direction and a distance to each of many new points.
//
// RadialSurveyText: one known station, oriented on one known point, observes
// n new points scattered around it. TraverseSurveyText: a traverse of ten
// set-ups between two known stations, each with its known back- or
// fore-sight at the ends; every set-up observes its traverse neighbours and
// n radial points of its own. LongStationText: a known station oriented on a
// known point K1 observes n new points and, nine tenths down its list, a new
// point Q by direction only, which K1's one distance ties.
//
// Observations are computed from the true coordinates with a small
// deterministic error (a fraction of an arc second, a millimetre or two);
// the .XY0 text holds approximate coordinates a centimetre off the true ones
// for the runs that take their coordinates from the file.
#pragma once

#include <cmath>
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

struct Point {
    std::string name;
    double x = 0, y = 0;  // metres
};

// A repeatable error in −1 .. 1 for observation k.
inline double Noise(long k) {
    return static_cast<double>((k * 7919) % 13) / 6.0 - 1.0;
}

// One set-up: station, then its targets, each a direction (packed D.MMSS,
// reduced to the first) and, when withDistance, a distance in metres.
struct SetUp {
    Point station;
    std::vector<Point> targets;
    std::vector<bool> withDistance;
};

inline std::string SetUpText(const SetUp& s, long& k) {
    std::string text = s.station.name + "\n";
    double first = 0.0;
    for (size_t t = 0; t < s.targets.size(); ++t) {
        const Point& p = s.targets[t];
        const double dx = p.x - s.station.x, dy = p.y - s.station.y;
        const double a = Azimuth(dx, dy) + 0.3 * Noise(++k) / 206264.806;
        if (t == 0) first = a;
        double reduced = std::fmod(a - first, 2 * M_PI);
        if (reduced < 0) reduced += 2 * M_PI;
        text += vemo::FormatText("%s L %.7f\n", p.name.c_str(), RadianToDms(reduced));
        if (s.withDistance[t])
            text += vemo::FormatText("%s S %.4f\n", p.name.c_str(),
                                     std::hypot(dx, dy) + 0.002 * Noise(++k));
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
inline RadialSurvey RadialSurveyText(int n) {
    using namespace radial;
    const Point station{"S", 50000.0, 50000.0}, orient{"O", 51000.0, 50400.0};
    SetUp s{station, {orient}, {false}};
    for (const Point& p : Scatter(station.x, station.y, n, "P")) {
        s.targets.push_back(p);
        s.withDistance.push_back(true);
    }
    long k = 0;
    RadialSurvey survey;
    survey.in2 = "1.0 2 2 1\n" + KnownLine(station) + KnownLine(orient) + "\n" + SetUpText(s, k);
    survey.xy0 = ApproxLines(std::vector<Point>(s.targets.begin() + 1, s.targets.end()));
    return survey;
}

// Ten set-ups T1 .. T10, 800 m apart along a gentle curve: T1 (back-sight A)
// and T10 (fore-sight D) known, T2 .. T9 new; each observes n radial points.
inline RadialSurvey TraverseSurveyText(int n) {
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
    long k = 0;
    for (int i = 0; i < kSetUps; ++i) {
        SetUp s{T[i], {}, {}};
        s.targets.push_back(i == 0 ? A : T[i - 1]);
        s.withDistance.push_back(i > 0 && i < kSetUps - 1);
        s.targets.push_back(i == kSetUps - 1 ? D : T[i + 1]);
        s.withDistance.push_back(i < kSetUps - 1);
        for (const Point& p : Scatter(T[i].x, T[i].y, n, T[i].name + "P")) {
            s.targets.push_back(p);
            s.withDistance.push_back(true);
            approx.push_back(p);
        }
        survey.in2 += SetUpText(s, k);
    }
    survey.xy0 = ApproxLines(approx);
    return survey;
}

// A known station K3 oriented on the known point K1 observes n new points
// and Q, by direction only, after nine tenths of them; K1 observes Q.
inline RadialSurvey LongStationText(int n) {
    using namespace radial;
    const Point station{"K3", 50000.0, 50000.0}, k1{"K1", 51000.0, 50400.0};
    const Point q{"Q", 50300.0, 49100.0};
    SetUp s{station, {k1}, {false}};
    const std::vector<Point> details = Scatter(station.x, station.y, n, "P");
    for (size_t i = 0; i < details.size(); ++i) {
        if (i == details.size() * 9 / 10) {
            s.targets.push_back(q);
            s.withDistance.push_back(false);
        }
        s.targets.push_back(details[i]);
        s.withDistance.push_back(true);
    }
    long k = 0;
    RadialSurvey survey;
    survey.in2 = "1.0 2 2 1\n" + KnownLine(station) + KnownLine(k1) + "\n" + SetUpText(s, k) +
                 SetUpText(SetUp{k1, {q}, {true}}, k);
    return survey;
}
