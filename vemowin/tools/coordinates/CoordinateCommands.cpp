/*
 * Runs the coordinate commands from file choice to result path. The four point conversions share
 * RunConversion, which reads the input line by line and passes each usable point to the callback
 * of a Conversion record; the callback sets the inputs of one CCoordTransform, converts and
 * formats the outputs. The fits share RunFit, which leaves reading, fitting and writing to
 * CCoordTransform. Lines that could not be used do not stop a conversion; they are collected and
 * shown once the result is written.
 */
#include "vemowin/tools/coordinates/CoordinateCommands.h"

#include <array>
#include <functional>

#include "platform/FiniteNumber.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/NetworkFiles.h"
#include "vemowin/tools/coordinates/CoordTransform.h"

namespace vemo {
namespace {

// One point conversion: takes the numbers of a line, converts them and
// returns the result line; nullopt when the iteration did not settle.
using ConvertLine = std::function<std::optional<std::string>(CCoordTransform&, const PointLine&)>;

// The commands fill this record by position, so a field moved or inserted here has to be moved in
// all four initialisers as well.
struct Conversion {
    int inputType;
    const char* resultFormat;  // "%s%s.BLH_O": data path and network name
    size_t valueCount;         // numbers a line must give after the name
    bool projection;           // needs the central meridian
    ConvertLine convert;
    // The largest magnitude each of those numbers can have: a line with one
    // beyond it holds no point of the file's kind and is a bad line.
    std::array<double, 3> limits;
};

// Latitude and longitude as D.MMSS, and ellipsoidal heights in metres (no
// point lies a hundred thousand kilometres above the ellipsoid).
constexpr double kMaxLatitude = 90.0, kMaxLongitude = 360.0, kMaxHeightMetres = 1e8;

// Reads the first valueCount values without checking that they exist, so the caller must test the
// size first. Numbers beyond valueCount are neither checked nor converted.
bool WithinLimits(const PointLine& point, const Conversion& conversion) {
    for (size_t i = 0; i < conversion.valueCount; ++i)
        if (!FiniteWithin(point.values[i], -conversion.limits[i], conversion.limits[i]))
            return false;
    return true;
}

// Shows one message for both kinds of skipped line, and none when both lists are empty.
void ReportSkippedLines(const std::string& path, const std::vector<int>& badLines,
                        const std::vector<int>& unsettled) {
    std::string text;
    if (!badLines.empty()) text += "数据格式错误，已跳过：" + ListLineNumbers(badLines) + "\n";
    if (!unsettled.empty()) text += "迭代计算不收敛，未转换：" + ListLineNumbers(unsettled) + "\n";
    if (!text.empty())
        ShowMessage("文件'" + path + "'中以下各行没有转换：\n" + text, kAppTitle, MsgIcon::Warning);
}

std::optional<std::string> RunConversion(Progress& progress, const Conversion& conversion) {
    CCoordTransform transform(conversion.inputType);
    if (!transform.SelectInputFile()) return std::nullopt;
    const CNetworkFiles files = NetworkOf(transform.m_strInputPath);
    const std::string resultPath =
        FormatText(conversion.resultFormat, files.dataPath.c_str(), files.netName.c_str());
    Platform().OpenDocumentFile(transform.m_strInputPath);

    // The ellipsoid and the central meridian are set once and hold for the whole file; the
    // callbacks change only the coordinates.
    const CVemowinSettings& settings = AppSettings();
    transform.m_dSemiMajor = settings.m_dLongHalfAxis;
    transform.m_dInvFlattening = settings.m_dHalfAxisScale;
    if (conversion.projection)
        transform.m_dCentralMeridian = DmsToRadian(settings.m_dCenterLongitude);

    // The input is opened before the result, so an unreadable input returns before the writer is
    // touched.
    CTextReader reader;
    if (!reader.Open(transform.m_strInputPath)) {
        ReadFileError(transform.m_strInputPath, reader.BadLine());
        return std::nullopt;
    }
    CTextWriter writer;
    if (!writer.Open(resultPath)) {
        OpenFileError(writer);
        return std::nullopt;
    }
    std::vector<int> badLines, unsettled;
    ProgressScope scope(progress, "坐标转换", 0, static_cast<int>(reader.LineCount()));
    std::string line;
    PointLine point;
    while (reader.ReadLine(line)) {
        // Stepped before the blank-line test, so the progress follows the line number and a cancel
        // is noticed on blank lines too.
        if (scope.Step(reader.LineNumber())) {
            writer.Discard();
            return std::nullopt;
        }
        if (IsBlankLine(line)) continue;
        // The order matters: the values are complete only after a successful parse, and
        // WithinLimits may index them only once their number is known. A .BLH_I line with a name
        // and two numbers stops at the size test and is listed as bad.
        if (!ParsePointLine(line, point) || point.values.size() < conversion.valueCount ||
            !WithinLimits(point, conversion)) {
            badLines.push_back(reader.LineNumber());
            continue;
        }
        // A point that does not settle writes nothing, so the result can hold fewer points than
        // the input; its line number goes into the report instead.
        if (auto text = conversion.convert(transform, point))
            writer.Write(*text);
        else
            unsettled.push_back(reader.LineNumber());
    }
    writer.Write("\n\n");
    // The path is returned only after a successful close. A failed one shows the write error and
    // leaves out the report of skipped lines.
    if (!writer.Close()) {
        WriteFileError(writer);
        return std::nullopt;
    }
    // Skipped lines are a warning, not a failure: the path is returned even if no line could be
    // converted.
    ReportSkippedLines(transform.m_strInputPath, badLines, unsettled);
    return resultPath;
}

// The X and Y constants of the settings are kilometres.
double XConstant() {
    return 1000 * AppSettings().m_dXConstant;
}
// RunBlToXy adds these constants and RunXyToBl subtracts them, so both must use the same pair.
// With 500 in the settings, a point 1234.5 m west of the central meridian is written with y =
// 500000 − 1234.5 = 498765.5.
double YConstant() {
    return 1000 * AppSettings().m_dYConstant;
}

}  // namespace

std::optional<std::string> RunXyzToBlh(Progress& progress) {
    return RunConversion(progress,
                         {0,
                          "%s%s.BLH_O",
                          3,
                          false,
                          [](CCoordTransform& t, const PointLine& p) -> std::optional<std::string> {
                              t.m_dCoordX = p.values[0];
                              t.m_dCoordY = p.values[1];
                              t.m_dCoordZ = p.values[2];
                              // Must be tested before the outputs are read: without convergence
                              // the latitude and height keep the values they had before this
                              // point, and would be written under the wrong name.
                              if (!t.XYZToBLH()) return std::nullopt;
                              return FormatText("%15s %15.9lf %15.9lf %15.4lf\n", p.name.c_str(),
                                                RadianToDms(t.m_dLatitude),
                                                RadianToDms(t.m_dLongitude), t.m_dEllHeight);
                          },
                          {kMaxCoordinateMetres, kMaxCoordinateMetres, kMaxCoordinateMetres}});
}

std::optional<std::string> RunBlhToXyz(Progress& progress) {
    return RunConversion(progress,
                         {1,
                          "%s%s.XYZ_O",
                          3,
                          false,
                          [](CCoordTransform& t, const PointLine& p) -> std::optional<std::string> {
                              t.m_dLatitude = DmsToRadian(p.values[0]);
                              t.m_dLongitude = DmsToRadian(p.values[1]);
                              t.m_dEllHeight = p.values[2];
                              // Evaluates closed formulas without iteration and returns 1 in every
                              // case, so the result needs no test.
                              t.BLHToXYZ();
                              return FormatText("%15s %15.4lf %15.4lf %15.4lf\n", p.name.c_str(),
                                                t.m_dCoordX, t.m_dCoordY, t.m_dCoordZ);
                          },
                          {kMaxLatitude, kMaxLongitude, kMaxHeightMetres}});
}

// Two numbers are read per line, so the third limit is only a filler and is never compared.
std::optional<std::string> RunBlToXy(Progress& progress) {
    return RunConversion(
        progress, {2,
                   "%s%s.XY_O",
                   2,
                   true,
                   [](CCoordTransform& t, const PointLine& p) -> std::optional<std::string> {
                       t.m_dLatitude = DmsToRadian(p.values[0]);
                       t.m_dLongitude = DmsToRadian(p.values[1]);
                       // A series evaluated in one pass, which cannot fail to settle. Its x counts
                       // from the equator and its y from the central meridian; the constants are
                       // added only for the output.
                       t.BLToXY();
                       return FormatText("%15s %15.4lf %15.4lf\n", p.name.c_str(),
                                         t.m_dCoordX + XConstant(), t.m_dCoordY + YConstant());
                   },
                   {kMaxLatitude, kMaxLongitude, 0.0}});
}

std::optional<std::string> RunXyToBl(Progress& progress) {
    return RunConversion(
        progress, {3,
                   "%s%s.BL_O",
                   2,
                   true,
                   [](CCoordTransform& t, const PointLine& p) -> std::optional<std::string> {
                       // The constants come off first because XYToBL expects x from the equator
                       // and y from the central meridian. The limits were tested on the numbers as
                       // they stand in the file.
                       t.m_dCoordX = p.values[0] - XConstant();
                       t.m_dCoordY = p.values[1] - YConstant();
                       if (!t.XYToBL()) return std::nullopt;
                       return FormatText("%15s %15.9lf %15.9lf\n", p.name.c_str(),
                                         RadianToDms(t.m_dLatitude), RadianToDms(t.m_dLongitude));
                   },
                   {kMaxCoordinateMetres, kMaxCoordinateMetres, 0.0}});
}

namespace {

// A fit through common points: method 3, 4, 6 (plane) or 7 (spatial). The
// fits take well under a second even for ten thousand common points, so they
// show no progress.
std::optional<std::string> RunFit(int method) {
    // The spatial fit reads .XYZXYZ_I files (type 5), the plane fits .XYXY_I files (type 4).
    CCoordTransform transform(method == 7 ? 5 : 4);
    // Has to be set before the fit is called; methods 3 and 4 go to the same function and differ
    // only in this number.
    transform.m_nMethod = method;
    const int written = method == 7   ? transform.SimilarityTransformXYZ()
                        : method == 6 ? transform.AffineTransformXY()
                                      : transform.SimilarityTransformXY();
    if (!written) return std::nullopt;
    // The fit gathers its unusable lines while reading. It has no point-by-point iteration to
    // report, hence the empty second list.
    ReportSkippedLines(transform.m_strInputPath, transform.m_nSkippedLines, {});
    return transform.m_strOutputPath;
}

}  // namespace

std::optional<std::string> RunThreeParameterTransform(Progress&) {
    return RunFit(3);
}

// The four parameters of a plane Helmert transformation are two shifts, a rotation and a scale.
std::optional<std::string> RunHelmertTransform(Progress&) {
    return RunFit(4);
}

std::optional<std::string> RunAffineTransform(Progress&) {
    return RunFit(6);
}

std::optional<std::string> RunXyzToXyz(Progress&) {
    return RunFit(7);
}

}  // namespace vemo
