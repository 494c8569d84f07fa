// Formatting shared by the plane adjustment report (.ou2) and the files that
// repeat its lines (.map, .cor): angles in the report's unit, seconds in that
// unit, dash lines, coordinate-line formats and the two-column summary.
#pragma once

#include <string>

struct CFormationCounts;
class CPlaneRecord;
namespace vemo {
struct CVemowinSettings;
}

namespace planereport {

// Arc seconds to centesimal seconds.
inline constexpr double kCentesimalPerArcSecond = 3.0864197530864197;

// True when settings ask for the 400-gon angle unit.
bool GonUnit(const vemo::CVemowinSettings& settings);
// Packed D.MMSS, or packed gon when gon, of an angle brought into [0, 2π)
// first (radians in).
double PackedAngle(double radians, bool gon);
// Packed D.MMSS of an angle brought into [0, 2π), whatever the unit.
double PackedDms(double radians);
// Arc seconds, or centesimal seconds when gon.
double UnitSeconds(double arcSeconds, bool gon);

// A line of n '-' (or other) characters with its line end.
std::string Line(int n, char c = '-');

// Decimals of coordinates, kept between 0 and 10 so a format can be built.
int ClampDecimals(int decimals);
// "%8s  %15.<d>lf %15.<d>lf\n" for a known point; the unknown-point format
// adds MX, MY, MP, E, F (centimetres) and T (packed angle).
std::string KnownPointFormat(int decimals);
std::string UnknownPointFormat(int decimals);

// The two-column summary line: right starts at byte 60 of the line (GB18030
// bytes), or right after left when left is that long.
std::string TwoColumns(const std::string& left, const std::string& right);

// The network summary closing the analyses' reports (variance components,
// gross errors): the network netName, the points of record and the
// formation's observation counts between dash lines.
std::string AnalysisSummary(const std::string& netName, const CPlaneRecord& record,
                            const CFormationCounts& c);

// Relative precision 1:N of a side of length s (metres) and standard error ms
// (centimetres), rounded to thousands; 90000000 when ms is below the guard.
double RelativePrecision(double s, double ms, double guard);

}  // namespace planereport
