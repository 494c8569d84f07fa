// The error of a point's place as an ellipse: its covariance in X and Y
// (metres²). A point fixed by two lines meeting at a shallow angle is loose
// along them and tight across; what it is the base of is judged by the part
// of its error across each line, not by the whole.
#pragma once

#include <cmath>

namespace vemo::approx {

struct PlaceEllipse {
    double xx = 0.0, xy = 0.0, yy = 0.0;  // metres²

    // The same error in every direction, of standard error e (metres).
    static PlaceEllipse Round(double e) { return {e * e / 2.0, 0.0, e * e / 2.0}; }
    // Standard error of the place, √(σx² + σy²) (metres).
    double Error() const { return std::sqrt(std::fmax(xx + yy, 0.0)); }
    // Standard error along the unit direction (ux, uy) (metres).
    double Along(double ux, double uy) const {
        return std::sqrt(std::fmax(ux * ux * xx + 2.0 * ux * uy * xy + uy * uy * yy, 0.0));
    }
    PlaceEllipse Scaled(double factor) const {
        return {xx * factor * factor, xy * factor * factor, yy * factor * factor};
    }
};

}  // namespace vemo::approx
