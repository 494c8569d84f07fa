// Raw instrument files synthesised from true coordinates and heights, for
// the conversion tests: the geometry of a small plane-height network and a
// levelling line, the inverse of the slope reduction written from the
// textbook relations, and writers of .PG0, .SZ0, .SV, DNA and GTS files.
// Also the readers' and engines' side: adjusting the converted files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rawnet {

struct TruePoint {
    std::string name;
    double x, y, h;  // metres: north, east, height
};

struct Station {
    int point;
    double instrumentHeight;  // metres
    std::vector<int> targets;
};

struct Network {
    std::vector<TruePoint> points;  // known points first
    int known = 2;
    std::vector<Station> stations;
    double TargetHeight(int target) const { return 1.5 + 0.05 * target; }
    // Distances between two known points are not measured (the reader
    // refuses them).
    bool Measured(int a, int b) const { return a >= known || b >= known; }
};

// Five points, every one a station sighting all the others.
Network SmallNetwork();

// Degrees and the horizontal distance between two true points.
double AzimuthDegrees(const TruePoint& a, const TruePoint& b);
double Horizontal(const TruePoint& a, const TruePoint& b);

// The instrument's and the atmosphere's constants the raw values carry.
struct Constants {
    double c0 = 0, s = 0, q = 0;  // mm, ppm, mm
    double K = 0, F = 0, k = 0;   // ppm, 10⁻⁴, refraction
    double R = 6371810.0;         // earth radius, metres
    double pressure = 0, temperature = 0;
};

// The slope distance and zenith angle (decimal degrees) a total station
// reads when the reduction is to give the horizontal distance and the
// height difference rise (target mark + target height − station mark −
// instrument height). Inverts, in order: the curvature-refraction turn of
// the zenith angle, the atmospheric scale, the instrument constants.
struct SlopeReading {
    double slope, zenith;
};
SlopeReading Invert(double horizontal, double rise, const Constants& c);

// Raw file texts (LF line ends; the readers take either).
std::string MakePg0(const Network& net, const Constants& c);
std::string MakeSv(const Network& net, const Constants& c, const std::string& unit);
std::string MakeGts(const Network& net);

// A levelling line through the points in order, with the set-ups of each
// section; the DNA file and the .SZ0 file of it.
struct Levelling {
    std::vector<TruePoint> points;  // the first is known
    int setups = 4;
};
Levelling SmallLevelling();
std::string MakeDna(const Levelling& line);
std::string MakeSz0(const Levelling& line);

// The field-book line: "%c," then "%8s, %11.5lf,%12.5lf,%12.5lf".
std::string RawLine(char code, const std::string& name, double v1, double v2, double v3);

// Writes text to path.
void WriteFile(const std::string& path, const std::string& text);
// The file's lines.
std::vector<std::string> ReadLines(const std::string& path);

// Puts the precision line and the known points in front of the stations of a
// converted .in2 (after its first line, or in place of its comment lines),
// reads and adjusts it; the adjusted coordinates by name, empty on failure.
std::map<std::string, std::pair<double, double>> AdjustPlane(const std::string& in2,
                                                             const Network& net);
// The same for a converted .in1 with the first point's height known.
std::map<std::string, double> AdjustLevel(const std::string& in1, const TruePoint& known);

// Expects every point of the network among the adjusted coordinates and
// heights, within tolerance (metres) of the truth.
void ExpectTruth(const Network& net, const std::map<std::string, std::pair<double, double>>& xy,
                 const std::map<std::string, double>& heights, double tolerance);

}  // namespace rawnet
