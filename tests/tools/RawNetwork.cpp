/*
 * Turns true coordinates and heights into the readings an instrument would give, writes them in
 * several field-file layouts, and adjusts converted files to see whether the truth comes back. The
 * Make functions walk the stations or points in order; MakePg0 and MakeSv run the reduction
 * backwards through Invert, while MakeGts uses plain geometry. AdjustPlane and AdjustLevel take a
 * converted file, put the known values in front, and run the reader and the adjustment on a copy
 * beside it. ExpectTruth then compares their two maps with the network.
 */
#include "RawNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemodll/Progress.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/level/LevelAdjust.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/data/Read.h"
#include "vemowin/data/ReadLevel.h"

namespace rawnet {
namespace {

constexpr double kDeg = M_PI / 180.0;

// The attribute lets the compiler check the arguments against the format string, which a plain
// variadic function would not get.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    // vsnprintf ends the text within the buffer, so anything past 511 characters is cut without
    // notice. Callers format one or a few short lines at a time.
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

double Normalize(double degrees) {
    // fmod keeps the sign of its argument, hence the second step: -30 stays -30 and becomes 330,
    // while 725 becomes 5.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Decimal degrees packed as D.MMSS, the seconds kept to their fraction.
double Packed(double degrees) {
    // For 12.5125 the whole degrees are 12, the rest is 30.75 minutes, and the .75 gives 45
    // seconds, so the result is 12.3045.
    const double d = std::floor(degrees);
    const double minutes = (degrees - d) * 60.0;
    const double m = std::floor(minutes);
    const double s = (minutes - m) * 60.0;
    return d + m / 100.0 + s / 10000.0;
}

// The instrument height the zenith angles of a target are read with: the
// third station reads its last two targets in a second zenith group from an
// instrument set 0.12 m higher.
double ReadingHeight(const Network& net, size_t station, size_t index) {
    const Station& s = net.stations[station];
    // With four targets, indexes 2 and 3 form the second group. MakePg0 splits its zenith groups
    // at the same place; change both together, or a group header will state a height its angles
    // were not made with.
    const bool secondGroup = station == 2 && index + 2 >= s.targets.size();
    return s.instrumentHeight + (secondGroup ? 0.12 : 0.0);
}

SlopeReading Reading(const Network& net, size_t station, size_t index, const Constants& c) {
    const Station& s = net.stations[station];
    const TruePoint& from = net.points[s.point];
    const TruePoint& to = net.points[s.targets[index]];
    // The rise runs from the instrument axis to the target mark, so both heights enter it. Slope
    // and zenith come from this one rise, so a distance to a target of the second group is made
    // with the raised instrument too.
    const double rise =
        to.h + net.TargetHeight(s.targets[index]) - from.h - ReadingHeight(net, station, index);
    return Invert(Horizontal(from, to), rise, c);
}

// Directions of a station from its first target, decimal degrees.
double Direction(const Network& net, const Station& s, size_t index) {
    // The first target serves as zero, so index 0 gives 0 and the others count clockwise from it.
    const TruePoint& from = net.points[s.point];
    return Normalize(AzimuthDegrees(from, net.points[s.targets[index]]) -
                     AzimuthDegrees(from, net.points[s.targets[0]]));
}

// The third value joins the kind of group and the number of lines that follow: kind '5' with three
// distances gives 50003. The count has to agree with the lines the caller appends.
std::string Group(char kind, const std::string& station, double height, int count) {
    return RawLine('@', station, height,
                   kind == '4'   ? 40000 + count
                   : kind == '5' ? 50000 + count
                                 : 60000 + count,
                   0.0);
}

}  // namespace

Network SmallNetwork() {
    Network net;
    net.points = {{"K1", 1000.0, 1000.0, 100.0},
                  {"K2", 1000.0, 2500.0, 112.3},
                  {"P1", 2100.0, 1300.0, 135.7},
                  {"P2", 2300.0, 2400.0, 98.2},
                  {"P3", 1600.0, 1900.0, 120.45}};
    // Station i stands on point i and lists the other points in ascending order, so the third
    // station is P1 with targets K1, K2, P2, P3. The special cases by station index in the writers
    // build on this order.
    for (int p = 0; p < 5; ++p) {
        Station s{p, 1.40 + 0.013 * p, {}};
        for (int t = 0; t < 5; ++t)
            if (t != p) s.targets.push_back(t);
        net.stations.push_back(s);
    }
    return net;
}

double AzimuthDegrees(const TruePoint& a, const TruePoint& b) {
    // x points north and y east, so atan2 takes the y difference first; the angle then runs
    // clockwise from north, and a point due east lies at 90.
    return Normalize(std::atan2(b.y - a.y, b.x - a.x) / kDeg);
}

double Horizontal(const TruePoint& a, const TruePoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Works from the reduced line back to the reading, undoing the last correction first. The order
// matters, because each step needs the value the previous one restored.
SlopeReading Invert(double horizontal, double rise, const Constants& c) {
    // The reduced zenith angle and the reduced slope distance of the line.
    const double z2 = std::atan2(horizontal, rise);
    const double alpha = M_PI / 2 - z2;
    // Solves horizontal = S2 · sin z2 + q · 0.001 · sin α · cos α for S2, with q in millimetres.
    // The zenith angle must not be 0 or 180, where the division fails.
    const double S2 = (horizontal - c.q * 0.001 * std::sin(alpha) * std::cos(alpha)) / std::sin(z2);
    // The measured zenith angle is turned by (sin z − k)·S/2R.
    double z = z2;
    // The measured angle stands on both sides, so it is found by repeated substitution. S2/2R is
    // about 0.0001 for a line of 1.5 km, so each pass shrinks the error by roughly that factor and
    // 20 passes are ample.
    for (int n = 0; n < 20; ++n) z = z2 + (std::sin(z) - c.k) * S2 / (2 * c.R);
    const double ppm = c.K - c.pressure * c.F * 1e-4 / (1 + 0.00366 * c.temperature);
    const double S1 = S2 / (1 + ppm * 1e-6);
    // Takes off the constant, then the scale, the reverse of S · (1 + s ppm) + c0. With c0 = 2 mm
    // and s = 3 ppm, 1000.005 goes to 1000.003 and then to 1000.
    return {(S1 - c.c0 * 0.001) / (1 + c.s * 1e-6), z / kDeg};
}

std::string RawLine(char code, const std::string& name, double v1, double v2, double v3) {
    // The width 8 pads a short name on the left but does not cut a long one, which would push the
    // later fields to the right.
    return Format("%c,%8s, %11.5f,%12.5f,%12.5f\n", code, name.c_str(), v1, v2, v3);
}

std::string MakePg0(const Network& net, const Constants& c) {
    std::string text = RawLine('0', "HEAD", 2, 0, c.k) + RawLine('0', "EDM", 0, c.c0, c.s);
    for (int line = 3; line <= 7; ++line) text += RawLine('0', "H", 0, 0, 0);
    text += RawLine('0', "MET", 0, c.K, c.F);
    for (int line = 9; line <= 14; ++line) text += RawLine('0', "H", 0, 0, 0);
    // Pressure to one decimal and temperature share one field: 730.2 and 15 degrees give 730.215.
    // The readings use the unrounded pressure, so it should be a whole tenth, and the temperature
    // must stay from 0 to below 100 to leave the tenths digit alone.
    const double packed = std::floor(c.pressure * 10 + 0.5) / 10 + c.temperature / 1000.0;
    for (size_t i = 0; i < net.stations.size(); ++i) {
        const Station& s = net.stations[i];
        const std::string name = net.points[s.point].name;
        // A set of raw rounds, which the conversion passes over.
        text += RawLine('!', name, s.instrumentHeight, 10201, 0) +
                RawLine('#', "21", 98.0715, 830.1045, 101) +
                RawLine('-', net.points[s.targets[0]].name, 0.0, 0, 0);
        // Directions: the first station in two groups, the second group
        // measuring its first target again (the later value stands).
        const size_t split = i == 0 ? 2 : s.targets.size();
        // The first station announces three directions, its two own targets and the one measured
        // too early, so its header value is 40003.
        text += Group('4', name, s.instrumentHeight, static_cast<int>(split + (i == 0)));
        for (size_t t = 0; t < split; ++t)
            text += RawLine('-', net.points[s.targets[t]].name, Direction(net, s, t), 0, 0);
        if (i == 0) {
            // A false direction of 1.0 for the target that opens the second group; a converter
            // that kept the first value instead of the later one would be caught by it.
            text += RawLine('-', net.points[s.targets[split]].name, 1.0, 0, 0);
            text +=
                Group('4', name, s.instrumentHeight, static_cast<int>(s.targets.size() - split));
            for (size_t t = split; t < s.targets.size(); ++t)
                text += RawLine('-', net.points[s.targets[t]].name, Direction(net, s, t), 0, 0);
        }
        // The group header states the count before its lines, but pairs of known points are
        // skipped, so the lines are gathered first and counted. K1 has four targets and three
        // distances.
        std::string distances;
        int measured = 0;
        for (size_t t = 0; t < s.targets.size(); ++t) {
            if (!net.Measured(s.point, s.targets[t])) continue;
            distances +=
                RawLine('-', net.points[s.targets[t]].name, packed, Reading(net, i, t, c).slope, 0);
            ++measured;
        }
        text += Group('5', name, s.instrumentHeight, measured) + distances;
        // Zenith angles, for the third station in two groups.
        const size_t zsplit = i == 2 ? s.targets.size() - 2 : s.targets.size();
        // Most stations finish in one pass. The third goes through indexes 0 to 1 and then 2 to 3,
        // for which it needs more than two targets.
        for (size_t from = 0; from < s.targets.size(); from = zsplit) {
            const size_t to = from == 0 ? zsplit : s.targets.size();
            text += Group('6', name, ReadingHeight(net, i, from), static_cast<int>(to - from));
            for (size_t t = from; t < to; ++t)
                text += RawLine('-', net.points[s.targets[t]].name, net.TargetHeight(s.targets[t]),
                                0, Reading(net, i, t, c).zenith);
            // Without this exit the third station would repeat its second group for ever, since
            // the loop step sets from to zsplit again.
            if (to == s.targets.size()) break;
        }
    }
    return text;
}

std::string MakeSv(const Network& net, const Constants& c, const std::string& unit) {
    const bool mb = unit == "mb" || unit == "MB";
    std::string text = "1.0,2.0,2.0\n";
    // The constants are written with three decimals while the readings are made from the full
    // values, so finer constants would not come back exactly.
    text += Format("%.3f,%.3f,%.3f\n", c.c0, c.s, c.q);
    text += Format("%.3f,%.3f,%.3f\n", c.K, c.F, c.k);
    text += Format("%.1f %s\n\n", c.R, unit.c_str());
    for (int p = 0; p < net.known; ++p)
        text += Format("%s %.4f %.4f %.4f\n", net.points[p].name.c_str(), net.points[p].x,
                       net.points[p].y, net.points[p].h);
    for (size_t i = 0; i < net.stations.size(); ++i) {
        const Station& s = net.stations[i];
        const TruePoint& from = net.points[s.point];
        // The last station's line ends in a blank; it is a station all the same.
        text += from.name + (i + 1 == net.stations.size() ? " \n" : "\n");
        // c.pressure is divided by the factor only when the unit is mb, so 750.2438 is written as
        // 1000.000. The readings themselves are always made from c.pressure.
        const double p = mb ? c.pressure / 0.7502438292445045 : c.pressure;
        text += Format("%.3f %.1f %.3f\n", s.instrumentHeight, c.temperature, p);
        for (size_t t = 0; t < s.targets.size(); ++t) {
            const std::string target = net.points[s.targets[t]].name;
            text += Format("%s %s %.8f\n", target.c_str(), t == 0 ? "l" : "L",
                           Packed(Direction(net, s, t)));
            // The direction is already written at this point; between two known points only the
            // distance and zenith line is left out.
            if (!net.Measured(s.point, s.targets[t])) continue;
            // Every zenith angle is read from the station's own instrument height.
            const TruePoint& to = net.points[s.targets[t]];
            const double rise = to.h + net.TargetHeight(s.targets[t]) - from.h - s.instrumentHeight;
            const SlopeReading r = Invert(Horizontal(from, to), rise, c);
            text += Format("%s S %.5f %.8f %.3f\n", target.c_str(), r.slope, Packed(r.zenith),
                           net.TargetHeight(s.targets[t]));
        }
        // An azimuth from the third station, typed in lower case.
        if (i == 2)
            text += Format("%s a %.8f\n", net.points[s.targets[2]].name.c_str(),
                           Packed(AzimuthDegrees(from, net.points[s.targets[2]])));
    }
    return text;
}

std::string MakeGts(const Network& net) {
    std::string text = "GTS RAW DATA,JOB1,,\n";
    for (size_t i = 0; i < net.stations.size(); ++i) {
        const Station& s = net.stations[i];
        const TruePoint& from = net.points[s.point];
        text += Format("STN,%s,%.3f,CTRL\n", from.name.c_str(), s.instrumentHeight);
        // The circle of the second station stands so that its first target
        // reads just below 360°, and face right just above 180°.
        const double circle = i == 1 ? 359.99944 : 10.0 * i;
        for (size_t t = 0; t < s.targets.size(); ++t) {
            // Every target gets a distance: known points do not sight each other.
            if (!net.Measured(s.point, s.targets[t])) continue;
            const TruePoint& to = net.points[s.targets[t]];
            const double v = net.TargetHeight(s.targets[t]);
            text += Format("SS,%s,%.3f,PT\n", to.name.c_str(), v);
            const double D = Horizontal(from, to);
            // No refraction, scale or constants enter here, so the slope and zenith angle are
            // those of the straight line from instrument to target.
            const double rise = to.h + v - from.h - s.instrumentHeight;
            const double z = 90.0 - std::atan2(rise, D) / kDeg;
            const double sd = std::hypot(D, rise);
            // A collimation error of 4 arc seconds and an index error of 7,
            // which the means of the two faces remove.
            const double hz = Normalize(Direction(net, s, t) + circle);
            const double c = 0.0011, index = 0.002;
            text += Format("SD,%.8f,%.8f,%.4f\n", Packed(Normalize(hz - c)), Packed(z + index), sd);
            // Face right mirrors the zenith angle while the index error keeps its sign. For z = 88
            // the faces read 88.002 and 272.002, and (88.002 - 272.002 + 360) / 2 gives 88 again.
            text += Format("SD,%.8f,%.8f,%.4f\n", Packed(Normalize(hz + 180.0 + c)),
                           Packed(360.0 - z + index), sd);
        }
    }
    return text;
}

Levelling SmallLevelling() {
    // Only names and heights matter for levelling, so x and y are left at 0.
    return {{{"A", 0, 0, 50.0}, {"B", 0, 0, 51.2345}, {"C", 0, 0, 48.765}, {"D", 0, 0, 49.5}}, 4};
}

std::string MakeDna(const Levelling& line) {
    std::string text;
    const size_t n = line.points.size();
    for (size_t k = 0; k < n; ++k) {
        const TruePoint& from = line.points[k];
        // The modulo leads the last section from D back to A, so the line closes on itself and its
        // height differences add up to zero.
        const TruePoint& to = line.points[(k + 1) % n];
        text += Format("STARTPT,%s,%.5f,\n", from.name.c_str(), from.h);
        // The height difference is shared equally among the set-ups: A to B is 1.2345 m, or
        // 0.308625 m for each of four.
        const double step = (to.h - from.h) / line.setups;
        for (int s = 1; s <= line.setups; ++s) {
            // Only the last set-up reaches the next named point; those before it end on turning
            // points TP1, TP2 and so on, whose names start again in each section.
            const std::string reached = s == line.setups ? to.name : "TP" + std::to_string(s);
            text += Format("BF,%s,1.23456,30.00,\n", from.name.c_str());
            text += Format("%s,%.5f,0.98765,30.00\n", reached.c_str(), 1.23456 - step);
            text += Format("RESULTS,%.8f,0.00000,%.3f\n", step, 60.0 + s);
        }
    }
    return text;
}

std::string MakeSz0(const Levelling& line) {
    std::string text;
    for (int h = 1; h <= 14; ++h) text += RawLine('0', "H", 0, 0, 0);
    const size_t n = line.points.size();
    for (size_t k = 0; k < n; ++k) {
        const TruePoint& from = line.points[k];
        const TruePoint& to = line.points[(k + 1) % n];
        text += RawLine('@', from.name, 0, 0, line.setups);
        text += RawLine('-', to.name, 0, 0, 4);
        // The height difference is written in millimetres, so A to B appears as 1234.5.
        text += RawLine('-', "DH", (to.h - from.h) * 1000.0, 245.0 + k, 0);
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as given, which lets a test choose between LF and CRLF.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // The result of the read is dropped, so a failure is not reported here and callers have to
    // judge by the lines they get.
    vemo::ReadTextLines(path, lines);
    return lines;
}

namespace {

// The converted lines without comments and blank lines.
std::vector<std::string> Observations(const std::string& path) {
    std::vector<std::string> kept;
    for (const std::string& line : ReadLines(path))
        if (line.rfind("//", 0) != 0 && line.find_first_not_of(" \t") != std::string::npos)
            kept.push_back(line);
    return kept;
}

std::string AdjustedPath(const std::string& path, const char* ext) {
    // The adjusted input gets its own name, net.in2 becoming net_adj.IN2, so the converted file
    // stays as the converter left it.
    return path.substr(0, path.rfind('.')) + "_adj." + ext;
}

}  // namespace

std::map<std::string, std::pair<double, double>> AdjustPlane(const std::string& in2,
                                                             const Network& net) {
    std::vector<std::string> lines = Observations(in2);
    std::string text;
    // A converted file starts with its precision line or with the stations.
    size_t first = 0;
    // Two commas and a leading digit, as in "1.0,2.0,2.0", mark a precision line. It is moved to
    // the top and skipped below; otherwise a default takes its place, because the known points
    // must follow the precision line.
    if (!lines.empty() && std::count(lines[0].begin(), lines[0].end(), ',') == 2 &&
        std::isdigit(static_cast<unsigned char>(lines[0][0])))
        text += lines[first++] + "\n";
    else
        text += "1.0,2.0,2.0\n";
    for (int p = 0; p < net.known; ++p)
        text += Format("%s, %.4f, %.4f\n", net.points[p].name.c_str(), net.points[p].x,
                       net.points[p].y);
    for (size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
    const std::string path = AdjustedPath(in2, "IN2");
    WriteFile(path, text);
    std::map<std::string, std::pair<double, double>> adjusted;
    CRead record;
    if (!record.SelectDataFile(path.c_str()) || !record.ReadData()) return adjusted;
    const CNetworkFiles files = NetworkOf(record.m_strPath);
    // CalculateApproximateXY takes no record, so the record has to be handed over before that
    // call.
    SetPathAndReaddataObject(files.dataPath, files.netName, &record);
    if (!CalculateApproximateXY(true)) return adjusted;
    {
        CPlaneAdjust adjust(record, files, vemo::AppSettings(), vemo::SilentProgress());
        // Only a result of 1 counts as success. Every failure returns the empty map, which
        // ExpectTruth then rejects by its size.
        if (adjust.Adjust() != 1) return adjusted;
    }
    for (int p = 0; p < record.m_nPoint; ++p)
        adjusted[record.m_strNames[p]] = {record.m_dX[p], record.m_dY[p]};
    return adjusted;
}

std::map<std::string, double> AdjustLevel(const std::string& in1, const TruePoint& known) {
    std::string text = Format("%s %.4f\n", known.name.c_str(), known.h);
    // Keeps lines with a digit and at least three commas, which drops titles and other text that
    // the reader should not take for a section.
    for (const std::string& line : Observations(in1))
        if (line.find_first_of("0123456789") != std::string::npos &&
            std::count(line.begin(), line.end(), ',') >= 3)
            text += line + "\n";
    const std::string path = AdjustedPath(in1, "IN1");
    WriteFile(path, text);
    std::map<std::string, double> heights;
    CReadLevel record;
    if (!record.SelectDataFile(path.c_str()) || !record.ReadData()) return heights;
    {
        const vemo::CVemowinSettings settings;
        CLevelAdjust adjust(record, NetworkOf(path), settings, vemo::SilentProgress());
        if (adjust.Adjust() != 1) return heights;
    }
    for (int p = 0; p < record.m_nPoint; ++p) heights[record.m_strNames[p]] = record.m_dHeight[p];
    return heights;
}

void ExpectTruth(const Network& net, const std::map<std::string, std::pair<double, double>>& xy,
                 const std::map<std::string, double>& heights, double tolerance) {
    // The sizes are checked first, so an empty map from a failed adjustment ends this function
    // before the lookups with at() could throw.
    ASSERT_EQ(xy.size(), net.points.size());
    ASSERT_EQ(heights.size(), net.points.size());
    for (const TruePoint& p : net.points) {
        EXPECT_NEAR(xy.at(p.name).first, p.x, tolerance) << p.name;
        EXPECT_NEAR(xy.at(p.name).second, p.y, tolerance) << p.name;
        EXPECT_NEAR(heights.at(p.name), p.h, tolerance) << p.name;
    }
}

}  // namespace rawnet
