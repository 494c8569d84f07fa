// Angle conversions between radians, decimal degrees and gon, and the packed
// forms used on files and in reports: D.MMSS (360 degrees) and G.MMSS
// (400 gon). The sign of a packed value is the sign of the angle; the digits
// are taken from its absolute value.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

namespace {

// Whole units and the two digits after the point of |value| as printed with
// the given number of decimals. The printed text decides only these two, so a
// stored double just below a whole minute still yields the minute written in
// the file.
void PrintedUnitsAndMinutes(double a, int decimals, double& units, double& minutes) {
    const std::string text = vemo::FormatText("%.*f", decimals, a);
    // Whatever the locale prints as the decimal point, it follows the digits.
    size_t point = text.find_first_not_of("0123456789");
    // Parsed as doubles: an absurdly large value must not overflow an int.
    units = std::strtod(text.substr(0, point).c_str(), nullptr);
    minutes =
        point == std::string::npos ? 0.0 : std::strtod(text.substr(point + 1, 2).c_str(), nullptr);
}

double WithSignOf(double x, double magnitude) {
    return x < 0 ? -magnitude : magnitude;
}

}  // namespace

double DmsToDegree(double dms) {
    if (!std::isfinite(dms)) return dms;
    double a = std::fabs(dms);
    double d, m;
    PrintedUnitsAndMinutes(a, 5, d, m);
    double degrees =
        d + m * 0.016666666666666666 + (a - d - m * 0.01) * 10000 * 0.0002777777777777778;
    return WithSignOf(dms, degrees);
}

double DmsToRadian(double dms) {
    return DmsToDegree(dms) * PI * 0.005555555555555556;
}

double RadianToDms(double rad) {
    double deg = std::fabs(rad) * 180.0 / PI;
    double d = std::floor(deg + 0.000001);
    double m = (deg - d) * 60.0;
    double mm = std::floor(m + 0.000001);
    double s = (m - mm) * 60.0;  // arc seconds with their fraction, below 60
    if (mm >= 60) {
        mm -= 60;
        d += 1;
    }
    return WithSignOf(rad, d + mm * 0.01 + s * 0.0001);
}

void DegreeToDms(double* value) {
    double v = std::fabs(*value);
    double d = std::floor(v);
    double f = v - d;
    double m = std::floor(f * 60 + 0.00001);
    double s = f * 3600 - 60 * m + 0.00001;
    if (m == 60) {
        m = 0;
        d += 1;
    }
    *value = WithSignOf(*value, d + m * 0.01 + s * 0.0001);
}

double DegreeToRadian(const double& deg) {
    return PI * deg * 0.005555555555555556;
}

double gDmsToDegree(const double& g) {
    if (!std::isfinite(g)) return g;
    double a = std::fabs(g);
    double units, m;
    PrintedUnitsAndMinutes(a, 6, units, m);
    // 100 centesimal minutes to the gon and 100 seconds to the minute.
    double gon = units + (m * 0.01 + (a - units - m * 0.01) * 10000 * 0.0001);
    return WithSignOf(g, gon);
}

double gDmsToRadian(const double& g) {
    return gDmsToDegree(g) * PI * 0.005;
}

double gDegreeToDms(const double& gon) {
    double a = std::fabs(gon);
    double units = std::floor(a + 0.0000001);
    double m = (a - units) * 100;
    double mm = std::floor(m + 0.0000001);
    double s = (m - mm) * 100;
    if (mm >= 100) {
        mm -= 100;
        units += 1;
    }
    return WithSignOf(gon, units + mm * 0.01 + s * 0.0001);
}

// Never negative: every caller passes an azimuth, a reduced direction or an
// ellipse orientation.
double gRadianToDms(const double& rad) {
    return gDegreeToDms(std::fabs(rad) * 200.0 / PI);
}

double gDegreeToRadian(const double& gon) {
    return PI * gon * 0.005;
}

double Azimuth(const double& dX, const double& dY) {
    if (std::fabs(dX) < 0.00001 && std::fabs(dY) < 0.00001) return 0.0;
    double alpha = std::atan2(dY, dX);
    if (alpha < 0) alpha += 2 * PI;
    return alpha;
}

double Square(double x) {
    return x * x;
}
