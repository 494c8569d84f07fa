/*
 * Reduces a target's readings in two stages: each reading goes to the mean of its face, then the
 * two means are combined, or the only one present is used alone. Packed angles become decimal
 * degrees as they enter a mean, and the later arithmetic stays in degrees.
 */
#include <cmath>

#include "vemodll/VemoDll.h"
#include "vemowin/tools/convert/GtsConvert.h"

namespace vemo {
namespace {

// An angle difference brought into [-180, 180] degrees.
double Wrap180(double degrees) {
    // For example, 350 becomes 350 - 360 = -10.
    return degrees - 360.0 * std::round(degrees / 360.0);
}

// fmod keeps the sign, so -10 stays -10 and needs the added turn to become 350.
double Normalize360(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// Means of one face's readings, in decimal degrees and metres.
struct FaceMean {
    int count = 0;
    double hz = 0.0, z = 0.0, sd = 0.0;
    double hzFirst = 0.0;  // horizontal readings are averaged as differences from the first

    void Add(const GtsObservation& o) {
        const double hzDeg = DmsToDegree(o.hz);
        if (count == 0) hzFirst = hzDeg;
        // Readings of 359° and 1° add 0 and 2, giving 359 + 1 = 360, which Finish turns into 0; a
        // plain mean would give 180.
        hz += Wrap180(hzDeg - hzFirst);
        z += DmsToDegree(o.z);
        sd += o.sd;
        ++count;
    }
    // Needs at least one reading, as it divides by count.
    void Finish() {
        hz = Normalize360(hzFirst + hz / count);
        z /= count;
        sd /= count;
    }
};

// A face-right horizontal reading turned to face left.
double TurnFace(double hz) {
    return hz > 180.0 ? hz - 180.0 : hz + 180.0;
}

}  // namespace

bool ReduceGtsTarget(const CGtsTarget& target, GtsReduced& reduced) {
    FaceMean left, right;
    for (const GtsObservation& o : target.observations)
        (std::fabs(o.z - 90.0) < 90.0 ? left : right).Add(o);
    if (left.count == 0 && right.count == 0) return false;
    if (left.count) left.Finish();
    if (right.count) right.Finish();
    if (left.count && right.count) {
        const double hzRight = TurnFace(right.hz);
        // Goes half the short way from left to right, so means of 0° and 359.98° give 359.99°.
        reduced.direction = Normalize360(left.hz + Wrap180(hzRight - left.hz) * 0.5);
        // Zenith means of 80° and 280° give (280 - 80 - 180) / 2 = 10°; an equal index error in
        // both cancels out.
        reduced.verticalAngle = (right.z - left.z - 180.0) * 0.5;
        reduced.slope = (left.sd + right.sd) * 0.5;
    } else if (left.count) {
        reduced.direction = left.hz;
        reduced.verticalAngle = 90.0 - left.z;
        reduced.slope = left.sd;
    } else {
        reduced.direction = TurnFace(right.hz);
        reduced.verticalAngle = right.z - 270.0;
        reduced.slope = right.sd;
    }
    return true;
}

}  // namespace vemo
