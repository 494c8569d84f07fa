// The three-dimensional geometric transformation: twelve parameters (a 3 × 3
// matrix held orthonormal, A·Aᵀ = I, and three shifts) fitted by iterated
// least squares to the common points of two point files, then applied to a
// third file. The dialog of the 几何转换 command is a window over this class.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vemowin/tools/coordinates/Matrix.h"

struct GeoPoint {
    std::string name;
    double X = 0.0, Y = 0.0, Z = 0.0;  // metres
};

// One line of a point file: commas become blanks, the line is upper-cased and
// must give exactly a name and three numbers. False otherwise.
bool ParseGeoPointLine(const std::string& line, GeoPoint& point);

// first and second: 3 × n, X, Y, Z of the common points per column (first
// system, second system). Returns the 1 × 12 row a11 … a33, t1, t2, t3 of
// X1 = t + A·X2. Throws CMatrixError when the points cannot fix the fit (the
// second system's points on one plane or line) or the iteration does not
// settle (CGeometricFitError).
CMatrix ComputeTransformParameters(const CMatrix& first, const CMatrix& second);

// points: 3 × m; params: the 1 × 12 row; result: 1 × 3m, X′, Y′, Z′ per point.
void ApplyTransformParameters(const CMatrix& points, const CMatrix& params, CMatrix& result);

// The estimation did not settle within its passes.
class CGeometricFitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Most passes of the estimation; a fit settles in a few.
inline constexpr int kMaxGeometricPasses = 100;

class CGeometricTransform {
public:
    enum class LoadStatus { Loaded, CannotOpen, BadLine };
    struct LoadResult {
        LoadStatus status = LoadStatus::Loaded;
        int line = 0;  // the malformed line, for BadLine
    };

    // Empties points and reads the file into it; points before a malformed
    // line stay.
    static LoadResult LoadPoints(const std::string& path, std::vector<GeoPoint>& points);

    // Pairs (i, j) of first and second points with equal names.
    int CountCommonPoints() const;
    // The 3 × n matrices of the common points, pairs in the order first
    // point, then second point.
    void BuildCommonMatrices(CMatrix& first, CMatrix& second) const;

    // Fits the parameters; false after the reason was shown.
    bool Compute();

    // "pts.txt" gives "pts转换结果.txt" in the same folder.
    static std::string ResultPathFor(const std::string& chosen);
    // Converts the chosen file with the parameters and writes the result;
    // returns its path to show, nullopt (after the message) when the chosen
    // file could not be read or the result written. A malformed line is
    // shown and ends the conversion; the points above it stay in the result.
    std::optional<std::string> ConvertFile(const std::string& chosen) const;

    std::vector<GeoPoint> m_firstPoints;
    std::vector<GeoPoint> m_secondPoints;
    CMatrix m_matParams;
};

// Messages of the dialog.
inline constexpr const char* kCannotOpenPointFile = "不能打开该文件!";
inline constexpr const char* kPointLineFormat = "请检查数据文件第%d行的格式!";
inline constexpr const char* kTooFewCommonPoints = "公共点数目少于4个,无法计算转换参数!";
