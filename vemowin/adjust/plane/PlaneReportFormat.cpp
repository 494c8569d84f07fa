/*
 * Supplies the number conversions and text pieces from which the adjustment output is built.
 * Angles in radians are brought into one turn before they are packed, and coordinate formats are
 * printf strings assembled with a clamped number of decimals. The functions keep no state, so they
 * can be called in any order. The angle unit travels as a flag, which GonUnit derives from the
 * settings.
 */
#include "vemowin/adjust/plane/PlaneReportFormat.h"

#include <algorithm>
#include <cmath>

#include "platform/Encoding.h"
#include "platform/Settings.h"
#include "platform/TextFormat.h"
#include "vemodll/PlaneRecord.h"
#include "vemodll/VemoDll.h"
#include "vemowin/adjust/plane/PlaneAdjust.h"

namespace planereport {
namespace {

double Normalised(double radians) {
    if (radians >= 0 && radians < 2 * PI) return radians;  // what fmod gives, without its cost
    double a = std::fmod(radians, 2 * PI);
    // fmod keeps the sign of its argument, so -0.5 needs a full turn added and becomes about
    // 5.783.
    if (a < 0) a += 2 * PI;
    // A tiny negative angle such as -1e-20 rounds to exactly 2 * PI in the addition above; it
    // becomes 0 to keep the upper end excluded.
    return a >= 2 * PI ? 0.0 : a;
}

}  // namespace

bool GonUnit(const vemo::CVemowinSettings& settings) {
    return settings.m_nAngleUnitType == 2;
}

double PackedAngle(double radians, bool gon) {
    const double a = Normalised(radians);
    return gon ? gRadianToDms(a) : RadianToDms(a);
}

double PackedDms(double radians) {
    return RadianToDms(Normalised(radians));
}

double UnitSeconds(double arcSeconds, bool gon) {
    return gon ? arcSeconds * kCentesimalPerArcSecond : arcSeconds;
}

std::string Line(int n, char c) {
    // A negative n would turn into a huge unsigned length in the string constructor, hence the
    // floor at 0.
    return std::string(std::max(n, 0), c) + "\n";
}

int ClampDecimals(int decimals) {
    return std::clamp(decimals, 0, 10);
}

std::string KnownPointFormat(int decimals) {
    const int d = ClampDecimals(decimals);
    return vemo::FormatText("%%8s  %%15.%dlf %%15.%dlf\n", d, d);
}

std::string UnknownPointFormat(int decimals) {
    const int d = ClampDecimals(decimals);
    return vemo::FormatText(
        "%%8s  %%15.%dlf %%15.%dlf %%6.3f %%6.3f %%6.3f %%6.3f %%6.3f %%10.4f\n", d, d);
}

std::string TwoColumns(const std::string& left, const std::string& right) {
    return left + FormatSpace(60 - vemo::Gb18030Width(left)) + right;
}

double RelativePrecision(double s, double ms, double guard) {
    // The negated comparison also sends a NaN ms to the fixed value.
    if (!(std::fabs(ms) >= guard)) return 90000000.0;
    // Metres over centimetres times 0.1 is the ratio in thousands: 300 m with 0.7 cm gives 42.857,
    // which rounds to 43 and returns 43000.
    return std::fabs(std::floor(s / ms * 0.1 + 0.5) * 1000);
}

std::string AnalysisSummary(const std::string& netName, const CPlaneRecord& record,
                            const CFormationCounts& c) {
    using vemo::FormatText;
    return Line(101) + Line(101) +
           FormatText("\n                                    %s网的总体信息\n\n", netName.c_str()) +
           FormatText("             Known Point Number =%4d          Unknown Point Numbers =%4d\n",
                      record.m_nKnown, record.m_nPoint - record.m_nKnown) +
           FormatText("                 Azimuth Number =%4d          Fixed Baseline Number =%4d\n",
                      c.azimuths + c.fixedAzimuths, c.fixedSides) +
           FormatText("   Direction Observation Number =%4d    Distance Observation Number =%4d\n",
                      c.directions, c.distances) +
           Line(101);
}

}  // namespace planereport
