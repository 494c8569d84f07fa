#include "vemowin/tools/coordinates/GeometricTransform.h"

#include <cmath>
#include <filesystem>

#include "platform/FiniteNumber.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/coordinates/CoordinateInput.h"

namespace {

// A coordinate, metres: a finite number within kMaxCoordinateMetres.
bool ParseNumber(const std::string& text, double& value) {
    double read = 0.0;
    if (!vemo::ParseFiniteNumber(text, read) ||
        !vemo::FiniteWithin(read, -kMaxCoordinateMetres, kMaxCoordinateMetres))
        return false;
    value = read;
    return true;
}

// Both systems are reduced to their means and divided by one scale, the
// second system's RMS distance from its mean, so the normal matrix is of
// order one whatever the size of the coordinates; the matrix A is the same
// in the reduced systems and the shifts follow from the means.
struct Reduction {
    double mean1[3] = {}, mean2[3] = {};
    double scale = 1.0;  // metres
    CMatrix p1, p2;      // 3 × n, reduced
};

Reduction Reduce(const CMatrix& first, const CMatrix& second) {
    Reduction r;
    const int n = second.GetCols();
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i) {
            r.mean1[k] += first.GetAt(k, i) / n;
            r.mean2[k] += second.GetAt(k, i) / n;
        }
    }
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i) sum += std::pow(second.GetAt(k, i) - r.mean2[k], 2);
    r.scale = std::sqrt(sum / n);
    if (!(r.scale > 0.0)) throw CMatrixError("Matrix inversion error");
    r.p1 = CMatrix(3, n);
    r.p2 = CMatrix(3, n);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < n; ++i) {
            r.p1.SetAt(k, i, (first.GetAt(k, i) - r.mean1[k]) / r.scale);
            r.p2.SetAt(k, i, (second.GetAt(k, i) - r.mean2[k]) / r.scale);
        }
    return r;
}

// Points of the second system on one plane (or line) leave AᵀA singular: the
// elimination would meet a zero pivot, or on a tilted plane a pivot that is
// zero but for rounding and gives numbers without meaning.
void CheckSpread(const CMatrix& p2) {
    double s[3][3] = {};
    const int n = p2.GetCols();
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s[a][b] += p2.GetAt(a, i) * p2.GetAt(b, i) / n;
    const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                       s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                       s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    const double third = (s[0][0] + s[1][1] + s[2][2]) / 3;  // 1/3 after the reduction
    if (det <= 1e-12 * third * third * third) throw CMatrixError("Matrix inversion error");
}

CMatrix DesignMatrix(const CMatrix& p2) {
    const int n = p2.GetCols();
    CMatrix A(3 * n, 12);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) {
            A.SetAt(3 * i + r, r, 1.0);
            for (int k = 0; k < 3; ++k) A.SetAt(3 * i + r, 3 + 3 * r + k, p2.GetAt(k, i));
        }
    return A;
}

// x: t1, t2, t3, a11 … a33. Misclosures l = first − (t + A·second).
CMatrix Misclosures(const Reduction& r, const double* x) {
    const int n = r.p2.GetCols();
    CMatrix l(3 * n, 1);
    for (int i = 0; i < n; ++i)
        for (int row = 0; row < 3; ++row) {
            double model = x[row];
            for (int k = 0; k < 3; ++k) model += x[3 + 3 * row + k] * r.p2.GetAt(k, i);
            l.SetAt(3 * i + row, 0, r.p1.GetAt(row, i) - model);
        }
    return l;
}

// The six conditions A·Aᵀ = I (unit rows, mutually orthogonal rows), their
// derivatives C by the twelve parameters and their misclosures w.
void Conditions(const double* x, CMatrix& C, CMatrix& w) {
    auto a = [x](int row, int col) { return x[3 + 3 * row + col]; };
    auto at = [](int row, int col) { return 3 + 3 * row + col; };
    C = CMatrix(6, 12);
    w = CMatrix(6, 1);
    for (int r = 0; r < 3; ++r) {
        double length = 0.0;
        for (int k = 0; k < 3; ++k) {
            C.SetAt(r, at(r, k), 2 * a(r, k));
            length += a(r, k) * a(r, k);
        }
        w.SetAt(r, 0, 1 - length);
    }
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int c = 0; c < 3; ++c) {
        const int p = pairs[c][0], q = pairs[c][1];
        double product = 0.0;
        for (int k = 0; k < 3; ++k) {
            C.SetAt(3 + c, at(p, k), a(q, k));
            C.SetAt(3 + c, at(q, k), a(p, k));
            product += a(p, k) * a(q, k);
        }
        w.SetAt(3 + c, 0, -product);
    }
}

CMatrix Bordered(const CMatrix& normal, const CMatrix& C) {
    CMatrix M = normal;
    M.ConcatHorizontal(C.GetTransposed());
    CMatrix lower = C;
    lower.ConcatHorizontal(CMatrix(6, 6));
    M.ConcatVertical(lower);
    return M;
}

}  // namespace

bool ParseGeoPointLine(const std::string& line, GeoPoint& point) {
    std::vector<std::string> fields;
    if (SplitString(vemo::ToUpperAscii(vemo::CommasToBlanks(line)), fields, ' ') != 4) return false;
    if (fields[0].empty()) return false;
    point.name = fields[0];
    return ParseNumber(fields[1], point.X) && ParseNumber(fields[2], point.Y) &&
           ParseNumber(fields[3], point.Z);
}

CMatrix ComputeTransformParameters(const CMatrix& first, const CMatrix& second) {
    if (first.GetRows() != 3 || second.GetRows() != 3 || first.GetCols() != second.GetCols())
        throw CMatrixError("Invalid operation");
    const Reduction r = Reduce(first, second);
    CheckSpread(r.p2);
    const CMatrix A = DesignMatrix(r.p2);
    const CMatrix At = A.GetTransposed();
    const CMatrix normal = At * A;
    // Shifts 0, the identity matrix, multipliers 0.
    double x[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int pass = 0; pass < kMaxGeometricPasses; ++pass) {
        CMatrix C, w;
        Conditions(x, C, w);
        CMatrix rhs = At * Misclosures(r, x);
        rhs.ConcatVertical(w);
        const CMatrix d = Bordered(normal, C).GetInverted() * rhs;
        double largest = 0.0;
        for (int i = 0; i < 18; ++i) {
            x[i] += d.GetAt(i, 0);
            if (i < 12) largest = std::max(largest, std::fabs(d.GetAt(i, 0)));
        }
        // The reduced coordinates are of order one, so 1e-10 is a tenth of a
        // micrometre on a network a kilometre across.
        if (largest <= 1e-10) {
            CMatrix params(1, 12);
            for (int row = 0; row < 3; ++row) {
                double t = r.mean1[row] + r.scale * x[row];
                for (int k = 0; k < 3; ++k) {
                    params.SetAt(0, 3 * row + k, x[3 + 3 * row + k]);
                    t -= x[3 + 3 * row + k] * r.mean2[k];
                }
                params.SetAt(0, 9 + row, t);
            }
            return params;
        }
    }
    throw CGeometricFitError(
        vemo::FormatText("迭代%d次仍不收敛,无法计算转换参数!", kMaxGeometricPasses));
}

void ApplyTransformParameters(const CMatrix& points, const CMatrix& params, CMatrix& result) {
    const int m = points.GetCols();
    CMatrix design(12, 3 * m);
    for (int k = 0; k < m; ++k)
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 3; ++c) design.SetAt(3 * row + c, 3 * k + row, points.GetAt(c, k));
            design.SetAt(9 + row, 3 * k + row, 1.0);
        }
    result = params * design;
}

CGeometricTransform::LoadResult CGeometricTransform::LoadPoints(const std::string& path,
                                                                std::vector<GeoPoint>& points) {
    vemo::CTextReader reader;
    // A line too long for a data file, or holding a NUL byte, is a bad line.
    if (!reader.Open(path))
        return reader.BadLine() ? LoadResult{LoadStatus::BadLine, reader.BadLine()}
                                : LoadResult{LoadStatus::CannotOpen, 0};
    points.clear();
    std::string line;
    GeoPoint point;
    while (reader.ReadLine(line)) {
        if (!ParseGeoPointLine(line, point)) return {LoadStatus::BadLine, reader.LineNumber()};
        points.push_back(point);
    }
    return {LoadStatus::Loaded, 0};
}

int CGeometricTransform::CountCommonPoints() const {
    int count = 0;
    for (const GeoPoint& a : m_firstPoints)
        for (const GeoPoint& b : m_secondPoints) count += a.name == b.name ? 1 : 0;
    return count;
}

void CGeometricTransform::BuildCommonMatrices(CMatrix& first, CMatrix& second) const {
    const int n = CountCommonPoints();
    first = CMatrix(3, n);
    second = CMatrix(3, n);
    int col = 0;
    for (const GeoPoint& a : m_firstPoints)
        for (const GeoPoint& b : m_secondPoints) {
            if (a.name != b.name) continue;
            const double va[3] = {a.X, a.Y, a.Z}, vb[3] = {b.X, b.Y, b.Z};
            for (int k = 0; k < 3; ++k) {
                first.SetAt(k, col, va[k]);
                second.SetAt(k, col, vb[k]);
            }
            ++col;
        }
}

bool CGeometricTransform::Compute() {
    if (CountCommonPoints() < 4) {
        vemo::ShowMessage(kTooFewCommonPoints, vemo::kAppTitle, vemo::MsgIcon::Warning);
        return false;
    }
    CMatrix first, second;
    BuildCommonMatrices(first, second);
    try {
        m_matParams = ComputeTransformParameters(first, second);
    } catch (const CMatrixError& e) {
        vemo::ShowMessage(
            std::string("公共点位于同一平面上或分布不当,转换参数无法求解(") + e.what() + ")!",
            vemo::kAppTitle, vemo::MsgIcon::Warning);
        return false;
    } catch (const CGeometricFitError& e) {
        vemo::ShowMessage(e.what(), vemo::kAppTitle, vemo::MsgIcon::Warning);
        return false;
    }
    return true;
}

std::string CGeometricTransform::ResultPathFor(const std::string& chosen) {
    // The extension is replaced, never more: a name without one keeps its
    // folder and whole name.
    const std::filesystem::path p(chosen);
    return (p.parent_path() / p.stem()).string() + "转换结果.txt";
}

std::optional<std::string> CGeometricTransform::ConvertFile(const std::string& chosen) const {
    const std::string resultPath = ResultPathFor(chosen);
    vemo::CTextWriter writer;
    if (!writer.Open(resultPath)) {
        OpenFileError(writer);
        return std::nullopt;
    }
    vemo::CTextReader reader;
    if (!reader.Open(chosen)) {
        writer.Discard();
        // A line too long for a data file, or holding a NUL byte, is a malformed line.
        vemo::ShowMessage(reader.BadLine() ? vemo::FormatText(kPointLineFormat, reader.BadLine())
                                           : kCannotOpenPointFile,
                          vemo::kAppTitle, vemo::MsgIcon::Warning);
        return std::nullopt;
    }
    std::string line;
    GeoPoint point;
    while (reader.ReadLine(line)) {
        if (!ParseGeoPointLine(line, point)) {
            vemo::ShowMessage(vemo::FormatText(kPointLineFormat, reader.LineNumber()),
                              vemo::kAppTitle, vemo::MsgIcon::Warning);
            break;
        }
        CMatrix xyz(3, 1), converted;
        xyz.SetAt(0, 0, point.X);
        xyz.SetAt(1, 0, point.Y);
        xyz.SetAt(2, 0, point.Z);
        ApplyTransformParameters(xyz, m_matParams, converted);
        writer.Write(vemo::FormatText("%15s, %15.5lf, %15.5lf, %15.5lf\n", point.name.c_str(),
                                      converted.GetAt(0, 0), converted.GetAt(0, 1),
                                      converted.GetAt(0, 2)));
    }
    if (!writer.Close()) {
        WriteFileError(writer);
        return std::nullopt;
    }
    return resultPath;
}
