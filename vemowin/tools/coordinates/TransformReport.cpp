/*
 * Turns a finished fit into residuals, a unit-weight error and a text report. The first two work
 * on the converted coordinates a transformation has put into its TransformResult: residuals are
 * formed at the common points and interpolated to the rest, and the error is then computed from
 * them. The report is built as one string, plane or spatial, and written in one go. The common
 * points must be back at full coordinates before any of this runs, since they are compared with
 * converted positions and printed as they stand. Point arrays hold the common points first, and
 * the loops depend on that order.
 */
#include "vemowin/tools/coordinates/TransformReport.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/tools/coordinates/CoordTransform.h"

namespace {

const std::string kRule = std::string(79, '-') + "\n";

// The heading must end in its own newline, otherwise the lower rule joins its line.
std::string Ruled(const char* heading) {
    return kRule + heading + kRule;
}

}  // namespace

// convX, convY and, for a spatial fit, convZ must already hold a value for each of the m_nPoints
// points. Common points are finished first because the second loop averages their residuals.
void SpreadResiduals(const CCoordTransform& t, int dimension, TransformResult& result) {
    const int n = t.m_nCommon;
    result.vx.assign(t.m_nPoints, 0.0);
    result.vy.assign(t.m_nPoints, 0.0);
    result.vz.assign(t.m_nPoints, 0.0);
    for (int i = 0; i < n; ++i) {
        result.vx[i] = t.m_dNewX[i] - result.convX[i];
        result.vy[i] = t.m_dNewY[i] - result.convY[i];
        // In a plane fit vz stays zero, so UnitWeightError can add all three components whatever
        // the dimension.
        if (dimension == 3) result.vz[i] = t.m_dNewZ[i] - result.convZ[i];
    }
    // Each remaining point gets the weighted mean of the common residuals. With common points at
    // distances 1 and 4 the weights are 1 and 0.125, so residuals of 0.009 and 0 give 0.009 /
    // 1.125 = 0.008.
    for (int j = n; j < t.m_nPoints; ++j) {
        double sw = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
        int coincident = -1;
        for (int i = 0; i < n && coincident < 0; ++i) {
            const double dx = result.convX[j] - result.convX[i];
            const double dy = result.convY[j] - result.convY[i];
            const double dz = dimension == 3 ? result.convZ[j] - result.convZ[i] : 0.0;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d == 0.0) {
                // A point on a common point takes its residual: d^−1.5 is unbounded.
                coincident = i;
                break;
            }
            // Equals d^−1.5 without a call to pow: d = 100 gives 0.01 / 10 = 0.001.
            const double w = 1 / d / std::sqrt(d);
            sw += w;
            sx += w * result.vx[i];
            sy += w * result.vy[i];
            sz += w * result.vz[i];
        }
        // The sums are incomplete when the loop stopped at a coincident point, so that case is
        // settled first. If no weight was gathered, the correction keeps its initial zero.
        if (coincident >= 0) {
            result.vx[j] = result.vx[coincident];
            result.vy[j] = result.vy[coincident];
            result.vz[j] = result.vz[coincident];
        } else if (sw > 0.0) {
            result.vx[j] = sx / sw;
            result.vy[j] = sy / sw;
            result.vz[j] = sz / sw;
        }
    }
}

// The observations have equal weight, so V'PV is a plain sum of squares. Three spatial points
// leave 9 − 7 = 2 redundant equations; a sum of 0.0008 then gives √0.0004 = 0.02 m. The early
// return also keeps the division away from zero.
double UnitWeightError(const TransformResult& result, int common, int redundancy) {
    if (redundancy < 1) return 1.0;
    double vpv = 0.0;
    for (int i = 0; i < common; ++i)
        vpv +=
            result.vx[i] * result.vx[i] + result.vy[i] * result.vy[i] + result.vz[i] * result.vz[i];
    return std::sqrt(vpv / redundancy);
}

namespace {

std::string PlaneReport(const CCoordTransform& t, const TransformResult& r) {
    using vemo::FormatText;
    std::string s = Ruled("                                   公共点坐标\n") +
                    "    点名           旧坐标(X,Y)                     新坐标(X,Y)\n" + kRule;
    for (int i = 0; i < t.m_nCommon; ++i)
        s += FormatText("%8s %14.4lf %14.4lf | %14.4lf %14.4lf\n", t.m_strPointNames[i].c_str(),
                        t.m_dOldX[i], t.m_dOldY[i], t.m_dNewX[i], t.m_dNewY[i]);
    s += Ruled("       转换参数\n") + r.parameterText;
    // m0 is in metres and the line in centimetres, so 0.02 prints as 2.00.
    s += FormatText("    M0=%15.2lf(cm)\n", r.m0 * 100);
    s += Ruled("    点名             旧坐标(X,Y)                  转换坐标(X,Y)\n");
    for (int i = 0; i < t.m_nPoints; ++i)
        s += FormatText("%8s %14.4lf %14.4lf | %14.4lf %14.4lf\n", t.m_strPointNames[i].c_str(),
                        t.m_dOldX[i], t.m_dOldY[i], r.convX[i], r.convY[i]);
    s += Ruled("                      转换并配置后坐标(X,Y)及改正数(Vx,Vy)\n") +
         "    点名        X(m)           Y(m)            Vx(m)          Vy(m)\n" + kRule;
    for (int i = 0; i < t.m_nPoints; ++i) {
        // A common point shows its given new coordinates, not the converted ones. Other points
        // show converted plus correction: 100.000 with a correction of 0.008 prints as 100.008.
        const bool common = i < t.m_nCommon;
        const double x = common ? t.m_dNewX[i] : r.convX[i] + r.vx[i];
        const double y = common ? t.m_dNewY[i] : r.convY[i] + r.vy[i];
        s += FormatText("%8s %14.4lf %14.4lf %14.4lf %14.4lf\n", t.m_strPointNames[i].c_str(), x, y,
                        r.vx[i], r.vy[i]);
    }
    return s + kRule;
}

// The arrays need at least count entries. The new coordinates exist for the common points only, so
// count must not exceed m_nCommon when they are passed.
std::string PointLines(const CCoordTransform& t, int count, const std::vector<double>& x,
                       const std::vector<double>& y, const std::vector<double>& z) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += vemo::FormatText("%8s %14.4lf %14.4lf %14.4lf\n", t.m_strPointNames[i].c_str(), x[i],
                              y[i], z[i]);
    return s;
}

// Three coordinates per system are too wide to set side by side as PlaneReport does, so old, new
// and converted positions follow one another in separate blocks.
std::string SpatialReport(const CCoordTransform& t, const TransformResult& r) {
    using vemo::FormatText;
    std::string s = Ruled("                         公共点坐标\n") +
                    "    点名                 旧坐标(X,Y,Z)\n" + kRule;
    s += PointLines(t, t.m_nCommon, t.m_dOldX, t.m_dOldY, t.m_dOldZ);
    s += Ruled("    点名                 新坐标(X,Y,Z)\n");
    s += PointLines(t, t.m_nCommon, t.m_dNewX, t.m_dNewY, t.m_dNewZ);
    s += Ruled("         转换参数\n") + r.parameterText;
    s += FormatText("    M0=%15.2lf(cm)\n", r.m0 * 100);
    s += Ruled("    点名                   旧坐标(X,Y,Z)\n");
    s += PointLines(t, t.m_nPoints, t.m_dOldX, t.m_dOldY, t.m_dOldZ);
    s += Ruled("    点名                   转换坐标(X,Y,Z)\n");
    s += PointLines(t, t.m_nPoints, r.convX, r.convY, r.convZ);
    s += Ruled("                      转换并配置后坐标(X,Y,Z)及改正数(Vx,Vy,Vz)\n") +
         "    点名        X(m)           Y(m)        Z(m)        Vx(m)   Vy(m)   Vz(m)\n" + kRule;
    for (int i = 0; i < t.m_nPoints; ++i) {
        const bool common = i < t.m_nCommon;
        s += FormatText("%8s %14.4lf %14.4lf %14.4lf %7.4lf %7.4lf %7.4lf\n",
                        t.m_strPointNames[i].c_str(), common ? t.m_dNewX[i] : r.convX[i] + r.vx[i],
                        common ? t.m_dNewY[i] : r.convY[i] + r.vy[i],
                        common ? t.m_dNewZ[i] : r.convZ[i] + r.vz[i], r.vx[i], r.vy[i], r.vz[i]);
    }
    return s + kRule;
}

}  // namespace

bool WriteTransformReport(const CCoordTransform& t, int dimension, const TransformResult& result) {
    vemo::CTextWriter writer;
    if (writer.Open(t.m_strOutputPath)) {
        writer.Write(dimension == 2 ? PlaneReport(t, result) : SpatialReport(t, result));
        // Success is decided by Close, not by Write. A failed Open and a failed Close both fall
        // through to the same message below.
        if (writer.Close()) return true;
    }
    WriteFileError(writer);
    return false;
}
