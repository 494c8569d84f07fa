#include "vemowin/tools/convert/SlopeFileConvert.h"

#include <limits>

#include "platform/FiniteNumber.h"
#include "platform/LineScanner.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/convert/ConvertOutput.h"
#include "vemowin/tools/convert/SlopeReduction.h"

namespace vemo {
namespace {

// No number of the file but the earth's radius (coordinates with their zone
// number, distances and heights in metres, angles, pressures, temperatures)
// reaches a million kilometres; a larger one is no reading, and products of such overflow.
constexpr double kMaxSlopeFileNumber = 1e9;

// A line that does not hold what its place in the file needs.
struct FormatError {
    int line;
};

// The instrument and weather values of the file's second to fourth headers.
struct SlopeConstants {
    double c0 = 0, s = 0, q = 0;  // mm, ppm, mm
    double K = 0, F = 0, k = 0;   // ppm, 10⁻⁴, refraction coefficient
    double earthRadius = 0;       // metres
    bool millibars = false;       // pressure read in millibars
};

struct StationValues {
    std::string name;
    double i = 0, t = 0, p = 0;  // instrument height (m), °C, mmHg
};

class SvReader {
public:
    explicit SvReader(CTextReader& reader) : m_reader(reader) {}

    // The next non-blank line with its commas blanked, split at blanks.
    bool Next(std::vector<std::string>& fields) {
        std::string line;
        if (!m_reader.ReadDataLine(line)) return false;
        SplitString(line, fields, ' ');
        return true;
    }
    std::vector<std::string> Require() {
        std::vector<std::string> fields;
        if (!Next(fields)) throw FormatError{Line() + 1};
        return fields;
    }
    double Number(const std::string& field, double limit = kMaxSlopeFileNumber) const {
        CLineScanner scanner(field);
        double value = 0;
        if (!scanner.Double(value) || !scanner.AtEnd() || !FiniteWithin(value, -limit, limit))
            throw FormatError{Line()};
        return value;
    }
    // The first count fields as numbers; fewer fields are a format error.
    std::vector<double> Numbers(const std::vector<std::string>& fields, size_t first,
                                size_t count) const {
        if (fields.size() < first + count) throw FormatError{Line()};
        std::vector<double> values;
        for (size_t n = first; n < first + count; ++n) values.push_back(Number(fields[n]));
        return values;
    }
    int Line() const { return m_reader.LineNumber(); }
    void Back(size_t position) { m_reader.Seek(position); }
    size_t Tell() const { return m_reader.Tell(); }

private:
    CTextReader& m_reader;
};

SlopeConstants ReadHeaders(SvReader& sv, COutputFile& in2) {
    const auto precision = sv.Numbers(sv.Require(), 0, 3);
    in2.Printf("%f,%f,%f\n", precision[0], precision[1], precision[2]);
    SlopeConstants c;
    const auto edm = sv.Numbers(sv.Require(), 0, 3);
    c.c0 = edm[0], c.s = edm[1], c.q = edm[2];
    const auto meteo = sv.Numbers(sv.Require(), 0, 3);
    c.K = meteo[0], c.F = meteo[1], c.k = meteo[2];
    const auto earth = sv.Require();
    if (earth.size() < 2) throw FormatError{sv.Line()};
    // A radius of any size (1e15 for a flat earth) divides distances only.
    c.earthRadius = sv.Number(earth[0], std::numeric_limits<double>::max());
    if (!(c.earthRadius > 0.0)) throw FormatError{sv.Line()};
    // Every station's pressure is brought to millimetres of mercury.
    c.millibars = ToUpperAscii(earth[1]) == "MB";
    return c;
}

// Known points up to the first line that is not one; that line is left to be
// read again as the first station.
void ReadKnownPoints(SvReader& sv, COutputFile& in2, COutputFile& in1) {
    std::vector<std::string> fields;
    for (size_t start = sv.Tell(); sv.Next(fields); start = sv.Tell()) {
        if (fields.size() != 4) {
            sv.Back(start);
            return;
        }
        for (std::string& field : fields) field = ToUpperAscii(field);
        const std::string& name = fields[0];
        if (fields[1] != "X" && fields[2] != "Y")
            in2.Printf("%s, %f, %f\n", name.c_str(), sv.Number(fields[1]), sv.Number(fields[2]));
        if (fields[3] != "H") in1.Printf("%s, %f\n", name.c_str(), sv.Number(fields[3]));
    }
}

StationValues ReadStation(SvReader& sv, const std::string& name, const SlopeConstants& c,
                          COutputFile& in2) {
    in2.Printf("%s\n", name.c_str());
    const auto values = sv.Numbers(sv.Require(), 0, 3);
    StationValues station{name, values[0], values[1], values[2]};
    if (c.millibars) station.p *= kMillibarToMmHg;
    return station;
}

// One observation line of the station: directions and azimuths as read,
// slope distances reduced.
void WriteObservation(SvReader& sv, const std::vector<std::string>& fields, const StationValues& st,
                      const SlopeConstants& c, COutputFile& in2, COutputFile& in1) {
    const std::string& target = fields[0];
    const std::string type = fields.size() > 1 ? ToUpperAscii(fields[1]) : "";
    if (type == "L" || type == "A") {
        const double value = sv.Numbers(fields, 2, 1)[0];
        in2.Printf("%s,%s,%f\n", target.c_str(), type.c_str(), value);
        return;
    }
    const auto v = sv.Numbers(fields, 2, 3);  // slope distance, zenith (D.MMSS), target height
    double dh = 0.0;
    const double D = ReduceSlopeDistance(v[0], DmsToDegree(v[1]), st.p, st.t, c.K, c.F, c.c0, c.s,
                                         c.k, st.i, v[2], &dh, c.q, c.earthRadius);
    in2.Printf("%s,S,%.4f\n", target.c_str(), D);
    in1.Printf("%s,%s,%.5f,%.5f\n", st.name.c_str(), target.c_str(), dh, D * 0.001);
}

// The stations to the end of the file; returns the number of observations.
int ReadStations(SvReader& sv, Progress& progress, const SlopeConstants& c, size_t lines,
                 COutputFile& in2, COutputFile& in1) {
    std::vector<std::string> fields;
    if (!sv.Next(fields)) return 0;
    ProgressScope scope(progress, "斜距化平", 0, static_cast<int>(lines));
    StationValues station = ReadStation(sv, fields[0], c, in2);
    int observations = 0;
    while (sv.Next(fields)) {
        scope.Advance(sv.Line());
        // A line of a single word starts the next station.
        if (fields.size() == 1) {
            station = ReadStation(sv, fields[0], c, in2);
            continue;
        }
        WriteObservation(sv, fields, station, c, in2, in1);
        ++observations;
    }
    return observations;
}

}  // namespace

std::vector<std::string> ReduceSlopeDistances(Progress& progress, const std::string& svPath) {
    CTextReader reader;
    if (!reader.Open(svPath)) {
        ShowMessage(reader.BadLine() ? FormatText("第%d行数据格式错!", reader.BadLine())
                                     : FormatText("打开文件：%s出错！", svPath.c_str()),
                    kAppTitle, MsgIcon::Warning);
        return {};
    }
    const std::string base = DirectoryOf(svPath) + TitleOf(svPath);
    const std::string in2Path = base + ".in2", in1Path = base + ".in1";
    COutputFile in2, in1;
    if (!OpenOutput(in2, in2Path) || !OpenOutput(in1, in1Path)) return {};
    SvReader sv(reader);
    try {
        const SlopeConstants constants = ReadHeaders(sv, in2);
        ReadKnownPoints(sv, in2, in1);
        if (ReadStations(sv, progress, constants, reader.LineCount(), in2, in1) == 0) {
            ReportNothingConverted(svPath);
            return {};
        }
    } catch (const FormatError& error) {
        ShowMessage(FormatText("第%d行数据格式错!", error.line), kAppTitle, MsgIcon::Warning);
        return {};
    }
    if (!CloseOutputs({&in2, &in1})) return {};
    ShowMessage(
        FormatText("平面观测值文件%s\n高程观测值文件%s\n已形成!", in2Path.c_str(), in1Path.c_str()),
        kAppTitle);
    return {in2Path, in1Path};
}

}  // namespace vemo
