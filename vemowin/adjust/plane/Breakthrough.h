// Break-through error of a tunnel driven from two ends. After a plane
// adjustment MakeBreakthroughFile copies, for every tunnel of the user's guide
// file "<net>.gti", the adjusted coordinates and the cofactor block of the
// four control points into "<net>.gtt"; the tools command then turns that file
// into the report "<net>.gto" with CalculateBreakthroughError.
#pragma once

#include <optional>
#include <string>

class CPlaneAdjust;
struct CNetworkFiles;
struct CPlaneSigma0;

// Caption of every message of the break-through computation.
inline constexpr const char* kBreakthroughCaption = "计算贯通误差影响值 VEMO-PLORIN";

// Guide sides shorter than this (metres) cannot orient a heading.
inline constexpr double kMinGuideSide = 0.001;

// The plausible range of the guide's and the intermediate file's values: no
// survey's coordinate (a zone number before the easting included) passes
// kMaxGuideCoordinate metres, a packed D.MMSS direction stays within ±360°,
// and a unit-weight standard deviation beyond kMaxGuideSigma0 is no
// adjustment's. A value outside is a damaged line: it would overflow the
// propagation into values that are not finite.
inline constexpr double kMaxGuideCoordinate = 1.0e9;
inline constexpr double kMaxGuideDirection = 360.0;
inline constexpr double kMaxGuideSigma0 = 1.0e6;

// One tunnel as the intermediate file holds it: points 1 entrance,
// 2 entrance orientation, 3 exit, 4 exit orientation, 5 break-through point.
struct CBreakthroughBlock {
    double dSigma0 = 0.0;     // unit-weight standard deviation of the adjustment
    double dDirection = 0.0;  // packed D.MMSS, direction of the first error figure
    std::string strName[5];
    double dX[5] = {}, dY[5] = {};  // metres
    // Cofactors of X1 Y1 X2 Y2 X3 Y3 X4 Y4, row-major, centimetres squared.
    float fQ[64] = {};
};

struct CBreakthroughError {
    double dMq = 0.0;           // along the block's direction, centimetres
    double dMl = 0.0;           // across it, centimetres
    double dE = 0.0, dF = 0.0;  // semi-axes of the error ellipse, centimetres
    double dT = 0.0;            // azimuth of the major semi-axis, radians in [0, π)
};

// Propagates the cofactors of the four control points into the error of the
// break-through point. False (nothing computed) when a guide side is shorter
// than kMinGuideSide.
bool ComputeBreakthroughError(const CBreakthroughBlock& block, CBreakthroughError& result);

// True when every value of the block lies in the plausible range above and
// every cofactor is finite.
bool IsPlausibleBlock(const CBreakthroughBlock& block);
// True when every value of the result is finite.
bool IsFiniteResult(const CBreakthroughError& result);

// Writes "<net>.gtt" of files when "<net>.gti" exists, from the adjusted
// coordinates of adjust's record, its cofactors and the listings' σ0 of
// sigma; 1 when written, 0 otherwise.
int MakeBreakthroughFile(CPlaneAdjust& adjust, const CNetworkFiles& files,
                         const CPlaneSigma0& sigma);

// "<net>.gtt" of files into the report "<net>.gto"; the path of the report,
// or nullopt after a message when there was nothing to report or it could
// not be written.
std::optional<std::string> CalculateBreakthroughError(const CNetworkFiles& files);
