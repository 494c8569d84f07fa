// The inputs of the observation reduction: the .xyh file (approximate
// coordinates, heights and per-point values of every point) and the optional
// .ct file (centring elements). Both are read whole and checked before any
// observation is touched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vemowin/data/Read.h"

struct CReductionPoint {
    double x = 0.0;     // metres, northing without the constant Xc
    double y = 0.0;     // metres, easting from the central meridian (without Yc)
    double H = 0.0;     // height of the mark, metres
    float s = 0.0f;     // sighting height above the mark, metres
    float zeta = 0.0f;  // height anomaly, metres
    float xi = 0.0f;    // deflection of the vertical, meridian component, arc seconds
    float eta = 0.0f;   // deflection of the vertical, prime-vertical component, arc seconds
    double B = 0.0;     // geodetic latitude, radians
    double L = 0.0;     // geodetic longitude, radians
    bool read = false;  // a line of the file named this point
};

struct CCentringLine {
    int point = -1;      // the eccentric station or target P
    char kind = ' ';     // 'C' station centring, 'T' target centring, other: no effect
    double theta = 0.0;  // centring angle, packed D.MMSS, from the direction P → R
    float e = 0.0f;      // centring distance, centimetres
    int reference = -1;  // R
};

enum class ReductionRead { Ok, OpenFailed, Malformed };

// One entry per point of the record. Every non-blank line must name a
// distinct point (compared exactly) with at least X and Y, and every point
// must be named. Xc, Yc in kilometres. afterLine runs after every line read.
ReductionRead ReadReductionPoints(const std::string& path, const CRead& record, double Xc,
                                  double Yc, std::vector<CReductionPoint>& points,
                                  const std::function<void()>& afterLine);

// Every non-blank line must name two different points of the record and
// carry the kind, the angle and the distance.
ReductionRead ReadCentringLines(const std::string& path, const CRead& record,
                                std::vector<CCentringLine>& lines);
