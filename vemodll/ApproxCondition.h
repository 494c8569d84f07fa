// How well a construction fixes the point it places. A construction rests
// on two lines of position through the point (a ray of an observed angle, a
// circle of a measured distance); where they cross at a small angle a tiny
// error in either moves the point far along the other. The measure is the
// standard error of the point (metres) propagated from the two
// observations' sigmas, so that intersections, polar points, sine-rule
// triangles and distance intersections compare on one scale. Smaller is
// better.
#pragma once

#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

// One line of position through the point: the ray of an angle observed at
// `from` (sigma in radians), or the circle of a distance measured from
// `from` (sigma in metres).
struct PositionLine {
    enum class Kind { RayFrom, CircleAround } kind;
    PlanePoint from;
    double sigma = 1.0;
};

// Standard error of the point p fixed by two lines of position (metres);
// infinite when they do not cross.
double PositionError(PlanePoint p, PositionLine first, PositionLine second);
// The same for the angle observed at p itself between the rays to a and b
// (sigma in radians), with one distance line.
double PositionErrorAngleAtPoint(PlanePoint p, PlanePoint a, PlanePoint b, double angleSigma,
                                 PositionLine distance);

}  // namespace vemo::approx
