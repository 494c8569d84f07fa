// Coordinate conversions of the 坐标转换 menu: geocentric X, Y, Z and geodetic
// B, L, H on one ellipsoid; geodetic B, L and the Gauss–Krüger plane about a
// central meridian; and the transformations through common points (plane:
// three-parameter, Helmert, affine; spatial: seven parameters). One object
// serves one command: the caller sets the input members, calls a conversion
// and reads the output members.
#pragma once

#include <string>
#include <vector>

#include "vemowin/tools/coordinates/CoordinateInput.h"

class CCoordTransform {
public:
    // inputType: 0 .XYZ_I, 1 .BLH_I, 2 .BL_I, 3 .XY_I, 4 .XYXY_I, 5 .XYZXYZ_I.
    explicit CCoordTransform(int inputType);

    // Asks for the input file of the input type, starting in the folder the
    // coordinate tools used last; sets m_strInputPath, strDataPath and
    // strNetName. 0 on Cancel.
    int SelectInputFile();

    // The conversions: 1 done, 0 when the iteration did not settle within
    // its pass limit (the outputs are then not to be used).
    int XYZToBLH();
    int BLHToXYZ();
    int BLToXY();
    int XYToBL();

    // Iteration pass limits; normal points settle in a handful of passes.
    static constexpr int kMaxLatitudePasses = 50;
    static constexpr int kMaxFootpointPasses = 50;

    // --- transformations through common points ---
    // Reads the chosen .XYXY_I or .XYZXYZ_I (dimension 2 or 3) into the point
    // lists, common points first; 0 when no file was chosen or it cannot be
    // read (the reason was shown).
    int ReadCommonPoints(int dimension);
    // The plane fits (m_nMethod 3, 4 or 6) and the seven-parameter fit: read,
    // fit, write the report; 1 when the report was written.
    int SimilarityTransformXY();
    int AffineTransformXY();
    int SimilarityTransformXYZ();

    // Adds the equation in m_dCoefficients, m_dObsConstant, m_dObsWeight.
    int AddToNormalEquation();
    // x = −Q·U with the inverted normal matrix Q in m_dNormal.
    int SolveNormalEquation();

    std::string m_strInputPath;
    double m_dSemiMajor = 0.0;        // a, metres
    double m_dSemiMinor = 0.0;        // b = (1 − 1/f)·a, metres
    double m_dInvFlattening = 0.0;    // 1/f
    double m_dEccentricity = 0.0;     // e = √(1 − b²/a²)
    double m_dCoordX = 0.0;           // geocentric X, or projected x (northing), metres
    double m_dCoordY = 0.0;           // geocentric Y, or projected y (easting), metres
    double m_dCoordZ = 0.0;           // geocentric Z, metres
    double m_dLatitude = 0.0;         // B, radians
    double m_dLongitude = 0.0;        // L, radians
    double m_dCentralMeridian = 0.0;  // L0, radians
    double m_dEllHeight = 0.0;        // H, metres

    int m_nUnknowns = 0;
    int m_nNormalSize = 0;
    int m_nCommon = 0;
    int m_nPoints = 0;
    int m_nMethod = 0;  // 3, 4, 6 or 7
    // Per point, common points first: coordinates in the first (old) system;
    // per common point: coordinates in the second (new) system, metres.
    std::vector<double> m_dOldX, m_dOldY, m_dOldZ;
    std::vector<double> m_dNewX, m_dNewY, m_dNewZ;
    std::vector<std::string> m_strPointNames;
    double m_dVPV = 0.0;
    double m_dObsConstant = 0.0;
    double m_dObsWeight = 1.0;
    double m_dMeanOldX = 0.0, m_dMeanOldY = 0.0, m_dMeanOldZ = 0.0;
    double m_dMeanNewX = 0.0, m_dMeanNewY = 0.0, m_dMeanNewZ = 0.0;
    std::string m_strOutputPath;
    std::vector<double> m_dNormal;  // packed: element (i, j), i ≤ j, at j(j+1)/2 + i
    std::vector<double> m_dSolution;
    std::vector<double> m_dRightSide;
    std::vector<double> m_dCoefficients;
    int m_nInputType = 0;
    // Lines of the input that were neither kind of point, for the report.
    std::vector<int> m_nSkippedLines;

private:
    void SetEllipsoidShape();
    void ClearNormalEquation(int unknowns);
    // Reduces the common points' coordinates by their means.
    void ReduceToMeans(int dimension);
    // Adds (sign +1) or subtracts (−1) the means to the common points.
    void ShiftCommonPoints(double sign);
    // False, after telling the user, when the common points cannot fix the
    // fit of this many unknowns.
    bool CheckCommonPoints(int dimension, int minimum);
    // Inverts the normal matrix and solves; false after telling the user.
    bool SolveFit();
    // False, after telling the user, unless the fitted scale is above zero
    // (the parameters divide by it).
    bool CheckScale(double scale) const;
};
