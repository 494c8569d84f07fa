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
//
// Printing is slow next to reading a whole file, so the two are taken from
// the double where its printed digits cannot differ from them: a - units is
// exact and (a - units) · 100 is off by at most 2^-46, so a fraction of a
// minute below 0.999 lies more than the rounding at 5 or 6 decimals (5e-4
// of a minute at most) below the next minute, and printing cannot carry into
// it. A product that rounded up onto a whole minute stands for a value that
// printing rounds up onto that minute too.
void PrintedUnitsAndMinutes(double a, int decimals, double& units, double& minutes) {
    if (decimals >= 5 && a >= 0.0 && a < 1e9) {
        const double whole = std::floor(a);
        const double hundredths = (a - whole) * 100.0;
        const double minute = std::floor(hundredths);
        if (hundredths - minute < 0.999 && minute <= 99.0) {
            units = whole;
            minutes = minute;
            return;
        }
    }
    const std::string text = vemo::FormatText("%.*f", decimals, a);
    // Whatever the locale prints as the decimal point, it follows the digits.
    size_t point = text.find_first_not_of("0123456789");
    // Parsed as doubles: an absurdly large value must not overflow an int.
    units = std::strtod(text.substr(0, point).c_str(), nullptr);
    minutes =
        point == std::string::npos ? 0.0 : std::strtod(text.substr(point + 1, 2).c_str(), nullptr);
}

// Packs a non-negative angle a (degrees or gon) as U.MMSS with base minutes
// to the unit and base seconds to the minute. The guard rounds a value just
// below a whole minute or unit up to it, so 30.5° stored as 30.4999999999
// packs as 30.30; what is then left is a slightly negative second. Read back,
// such a value is still right, but one below a whole unit would carry minute
// -1 (29.9999995° as 29.9959998, which reads 40' too large), and a negative
// second beyond the print resolution shows as 99 in the seconds' digits. So
// either is borrowed from the next place up instead.
double Packed(double a, double base, double guard) {
    constexpr double kSecondResolution = 1e-6;  // arc or centesimal seconds
    double units = std::floor(a + guard);
    double m = (a - units) * base;
    double mm = std::floor(m + guard);
    double s = (m - mm) * base;
    if (s < -kSecondResolution) {
        s += base;
        mm -= 1;
    }
    if (mm < 0) {
        mm += base;
        units -= 1;
    }
    if (mm >= base) {
        mm -= base;
        units += 1;
    }
    return units + mm * 0.01 + s * 0.0001;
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
    return WithSignOf(rad, Packed(std::fabs(rad) * 180.0 / PI, 60.0, 0.000001));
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
    return WithSignOf(gon, Packed(std::fabs(gon), 100.0, 0.0000001));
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
