// Lines of position of a point not yet placed: what each observation that
// ties it to a placed point says about where it is. A direction of an
// oriented station, or an azimuth, is a ray from a placed point; a distance
// is a circle about one; the point's own directions to placed targets share
// an orientation not yet known. Where two lines meet is a place the point
// may have; the constructions here give every such place.
#pragma once

#include <vector>

#include "vemodll/PlaceEllipse.h"
#include "vemodll/PlaneGeometry.h"

namespace vemo::approx {

struct Line {
    enum class Kind : unsigned char { Ray, Circle, Own };
    Kind kind;
    int obs;                   // the observation it comes from
    int base;                  // the placed point: the ray's start, the circle's centre, the target
    PlanePoint at;             // where the base stands
    double value;              // Ray: bearing from the base (radians); Circle: radius (metres);
                               // Own: the point's direction to the base (radians)
    double sigma;              // Ray, Own: radians (with the station's orientation); Circle: metres
    double baseError;          // metres: standard error of the base's place
    int baseDepth = 0;         // how many placings the base's place rests on (0: known)
    PlaceEllipse baseEllipse;  // the base's error by direction
};

// A triangle of the user's triangle file with two placed corners: the point
// lies on the left of A → B, at its measured distances from them.
struct TriangleBase {
    int A, B;
};

// Where two rays cross ahead of both starts; false for parallel rays.
bool CrossRays(PlanePoint a, double bearingA, PlanePoint b, double bearingB, PlanePoint& at);
// Where a ray from `from` on `bearing` meets the circle of `radius` about
// `centre` ahead of its start: 0, 1 or 2 places, the nearer first. A ray
// that passes the circle by no more than `slack` metres touches it.
int RayMeetsCircle(PlanePoint from, double bearing, PlanePoint centre, double radius, double slack,
                   PlanePoint places[2]);
// Where the circles of radius rA about A and rB about B meet: 0 or 2
// places (touching circles give the same place twice).
int CirclesMeet(PlanePoint a, double rA, PlanePoint b, double rB, PlanePoint places[2]);
// The places at distance `d` from A from which B is seen at `angle`
// (radians, clockwise) from A: 0, 1 or 2.
int AngleAndDistance(PlanePoint a, PlanePoint b, double angle, double d, PlanePoint places[2]);
// The place from which T1 is seen at alpha clockwise from T0, and T2 at beta
// from T1 (radians); false on or near the circle through the three points.
bool Resect(PlanePoint t0, PlanePoint t1, PlanePoint t2, double alpha, double beta, PlanePoint& at);

}  // namespace vemo::approx
