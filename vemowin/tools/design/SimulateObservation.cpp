/*
 * Turns a network plan into a file of observations: values are computed from the plan's
 * coordinates or heights, disturbed by random numbers and listed gross errors, and printed. Plane
 * and levelling runs share a base that owns the plan reader, the output writer and the random
 * source, while points and precisions go into the CSimulateObservation that started the run. The
 * plan is read once, section by section; where a section ends only at the first line of the next,
 * the reader moves the file position back to it. A failing step stops the run, and the output is
 * discarded.
 */
#include "vemowin/tools/design/SimulateObservation.h"

#include <cmath>

#include "platform/FiniteNumber.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"
#include "vemowin/data/SplitString.h"
#include "vemowin/tools/design/RandomNumbers.h"
#include "vemowin/tools/design/SchemeText.h"

namespace vemo {
namespace {

// Equals 1/648000, so a σ of 2 seconds becomes 2 · PI · kArcSecond ≈ 9.7e-6 radians.
constexpr double kArcSecond = 1.54320987654321e-6;  // times PI: one arc second in radians

void Say(const std::string& text) {
    ShowMessage(text, kAppTitle, MsgIcon::Warning);
}

// The scheme's next line that holds anything, with full-width commas made
// narrow; false at the end of the file.
bool NextSchemeLine(CTextReader& reader, std::string& line) {
    while (reader.ReadLine(line))
        if (!IsBlankLine(line)) {
            line = NarrowCommas(line);
            return true;
        }
    return false;
}

int Split(const std::string& line, std::vector<std::string>& fields) {
    return SplitString(line, fields, ',');
}

// Matches the letter anywhere in the field and in either case; upper must be a capital.
bool ContainsLetter(const std::string& field, char upper) {
    for (char c : field)
        if (c == upper || c == upper - 'A' + 'a') return true;
    return false;
}

// One line of the blunder list of a plane plan.
struct PlaneBlunder {
    std::string station, target;
    char type;
    double value;
};

// One line of the blunder list of a levelling plan.
struct LevelBlunder {
    std::string from, to;
    double value;  // millimetres
};

// Opens a blunder list; false after the message.
bool OpenBlunders(CTextReader& reader, const std::string& path) {
    if (reader.Open(path)) return true;
    if (reader.BadLine())
        Say("粗差数据错\n" + AtLine(path, reader.BadLine()));
    else
        OpenFileError(path);
    return false;
}

// Reads a plane blunder list; true when it is missing or read whole.
bool ReadPlaneBlunders(const std::string& path, std::vector<PlaneBlunder>& list) {
    // The list is optional: without the file the run has no gross errors.
    if (!FileExists(path)) return true;
    CTextReader reader;
    if (!OpenBlunders(reader, path)) return false;
    std::string line;
    std::vector<std::string> f;
    while (NextSchemeLine(reader, line)) {
        PlaneBlunder b;
        // Upper case matches the names the plan readers store, since FindBlunder compares exactly.
        // The count is tested first because f[2] and f[3] need not exist on a short line.
        const bool shortLine = Split(ToUpperAscii(line), f) < 4;
        if (shortLine || !ParseFiniteNumber(f[3], b.value) || Trim(f[2]).size() != 1 ||
            (Trim(f[2])[0] != 'L' && Trim(f[2])[0] != 'S')) {
            Say("站" + (f.empty() ? std::string() : Trim(f[0])) + "与" +
                (f.size() > 1 ? Trim(f[1]) : std::string()) + "粗差数据错\n" +
                AtLine(path, reader.LineNumber()));
            return false;
        }
        b.station = RemoveBlanks(f[0]);
        b.target = RemoveBlanks(f[1]);
        b.type = Trim(f[2])[0];
        list.push_back(b);
    }
    return true;
}

bool ReadLevelBlunders(const std::string& path, std::vector<LevelBlunder>& list) {
    if (!FileExists(path)) return true;
    CTextReader reader;
    if (!OpenBlunders(reader, path)) return false;
    std::string line;
    std::vector<std::string> f;
    while (reader.ReadLine(line)) {
        if (IsBlankLine(line)) continue;
        LevelBlunder b;
        if (SplitString(line, f, ',') < 3 || !ParseFiniteNumber(f[2], b.value)) {
            Say("粗差数据错\n" + AtLine(path, reader.LineNumber()));
            return false;
        }
        b.from = RemoveBlanks(f[0]);
        b.to = RemoveBlanks(f[1]);
        list.push_back(b);
    }
    return true;
}

// Of repeated entries the first counts; nullptr means no gross error. The pointer is valid only
// while the list is unchanged.
const PlaneBlunder* FindBlunder(const std::vector<PlaneBlunder>& list, const std::string& station,
                                const std::string& target, char type) {
    for (const PlaneBlunder& b : list)
        if (b.station == station && b.target == target && b.type == type) return &b;
    return nullptr;
}

// The files of one simulation run: the plan read, the output written whole
// (or not at all), the random numbers drawn in order.
class SimulationFiles {
protected:
    // The suffixes join base without a separator: "net/a" gives "net/a.ob2" and "net/age.inp" in a
    // plane run. The plan must outlive the run.
    SimulationFiles(CSimulateObservation& plan, const std::string& base, const char* scheme,
                    const char* output, const char* blunders)
        : m_plan(plan),
          m_schemePath(base + scheme),
          m_outputPath(base + output),
          m_blunderPath(base + blunders) {}

    // Opens the plan, the output and "random.dat"; false after the message.
    bool Open() {
        if (!m_scheme.Open(m_schemePath)) {
            Say(SchemeOpenFailure(m_schemePath, m_scheme.BadLine(),
                                  "打开文件" + m_schemePath + "错"));
            return false;
        }
        if (!m_output.Open(m_outputPath)) {
            Say("打开文件" + m_outputPath + "错");
            return false;
        }
        return m_random.Open();
    }
    // Puts the output in place after a whole run; drops it after a stop.
    bool Finish(bool whole) {
        // Run also comes here when Open failed, so Discard has to accept a writer that was not
        // opened.
        if (!whole) {
            m_output.Discard();
            return false;
        }
        if (m_output.Close()) return true;
        WriteFileError(m_output);
        return false;
    }
    // The message with the plan's line; false.
    bool Fail(const std::string& text) {
        // The message takes the reader's current line number, so call this before reading another
        // line.
        Say(text + "\n" + AtLine(m_schemePath, m_scheme.LineNumber()));
        return false;
    }

    CSimulateObservation& m_plan;
    std::string m_schemePath, m_outputPath, m_blunderPath;
    CTextReader m_scheme;
    CTextWriter m_output;
    CRandomSource m_random;
};

// The state of one plane simulation run.
class PlaneRun : public SimulationFiles {
public:
    PlaneRun(CSimulateObservation& plan, const std::string& base)
        : SimulationFiles(plan, base, ".ob2", ".in2", "ge.inp") {}

    bool Run() {
        if (!Open()) return Finish(false);
        // The order matters: stations need the blunders, groups and points already loaded, and the
        // output receives its sections in this order. The && chain stops at the first reader that
        // fails.
        return Finish(ReadPlaneBlunders(m_blunderPath, m_blunders) && ReadGroups() &&
                      ReadPoints() && ReadStations());
    }

private:
    bool ReadGroups();
    bool ReadPoints();
    bool ReadStations();
    bool StartStation(const std::string& name);
    bool Observation(const std::string& line);
    bool Locate(const std::string& name, double& x, double& y);
    bool StationError();
    std::string GroupText(int group) const;

    std::vector<PlaneBlunder> m_blunders;

    std::string m_station;
    std::string m_stationHeader;  // written with the station's first observation
    double m_stationX = 0, m_stationY = 0;
    // True from a station line until its first observation, which fixes m_reference for the later
    // ones.
    bool m_first = true;
    double m_reference = 0;  // azimuth of the first target, radians
};

// Collects lines of σ, a, b and an optional name containing an M. Named lines may repeat, while a
// line of three fields becomes group "M1" and ends the section. Four fields without an M are left
// for ReadPoints. At least one group is required, because observations index these arrays.
bool PlaneRun::ReadGroups() {
    std::string line;
    std::vector<std::string> f;
    size_t start = m_scheme.Tell();
    while (NextSchemeLine(m_scheme, line)) {
        const int count = Split(line, f);
        const bool named = count == 4 && ContainsLetter(f[3], 'M');
        if (count == 4 && !named) {
            m_scheme.Seek(start);
            break;
        }
        if (count != 3 && !named) break;  // the line ends the groups and is skipped
        double sigma, a, b;
        if (!ParseFiniteNumber(f[0], sigma) || !ParseFiniteNumber(f[1], a) ||
            !ParseFiniteNumber(f[2], b)) {
            return Fail("OB2文件中精度指标有错!");
        }
        m_plan.m_fDirSigma.push_back(static_cast<float>(sigma));
        m_plan.m_fDistA.push_back(static_cast<float>(a));
        m_plan.m_fDistB.push_back(static_cast<float>(b));
        m_plan.m_strGroupNames.push_back(named ? ToUpperAscii(Trim(f[3])) : "M1");
        if (!named) break;
        start = m_scheme.Tell();
    }
    if (m_plan.m_fDirSigma.empty()) {
        Say("OB2文件中没有精度指标！");
        return false;
    }
    // The first character of the name is dropped, so "M2" is written as 2. No name is empty here,
    // so substr(1) cannot throw.
    for (size_t g = 0; g < m_plan.m_fDirSigma.size(); ++g)
        m_output.Printf("%5.3f,%5.3f,%5.3f,%s\n", m_plan.m_fDirSigma[g], m_plan.m_fDistA[g],
                        m_plan.m_fDistB[g], m_plan.m_strGroupNames[g].substr(1).c_str());
    return true;
}

// Takes lines of four fields and leaves the first line with another count for ReadStations. A
// letter A in the third field makes it an azimuth (from, to, A, value); otherwise it is a point
// (name, flag, X, Y). Points with flag 0 are also written to the output.
bool PlaneRun::ReadPoints() {
    std::string line;
    std::vector<std::string> f;
    size_t start = m_scheme.Tell();
    while (NextSchemeLine(m_scheme, line)) {
        if (Split(line, f) != 4) {
            m_scheme.Seek(start);
            return true;
        }
        const char* pointError = "文件中点坐标部分有错";
        for (auto& field : f)
            if (Trim(field).empty()) return Fail(pointError);
        if (ContainsLetter(f[2], 'A')) {
            double value;
            if (!ParseFiniteNumber(f[3], value)) return Fail(pointError);
            m_plan.m_strAzFrom.push_back(ToUpperAscii(RemoveBlanks(f[0])));
            m_plan.m_strAzTo.push_back(ToUpperAscii(RemoveBlanks(f[1])));
            m_plan.m_dAzValue.push_back(value);
        } else {
            int flag;
            double x, y;
            if (!ParseSchemeInt(f[1], flag) || !ParseFiniteNumber(f[2], x) ||
                !ParseFiniteNumber(f[3], y))
                return Fail(pointError);
            const std::string name = ToUpperAscii(RemoveBlanks(f[0]));
            m_plan.AddPoint(name, x, y, false);
            if (flag == 0) m_output.Printf("%10s,%13.6f,%13.6f\n", name.c_str(), x, y);
        }
        start = m_scheme.Tell();
    }
    return true;
}

bool PlaneRun::ReadStations() {
    std::string line;
    while (NextSchemeLine(m_scheme, line)) {
        // Point names were stored without blanks, so blanks must go here too for the lookup to
        // match. A line without a comma names a station; one with a comma is an observation from
        // it.
        const std::string text = RemoveBlanks(line);
        if (text.empty()) return true;
        const bool ok = text.find(',') == std::string::npos ? StartStation(ToUpperAscii(text))
                                                            : Observation(text);
        if (!ok) return false;
    }
    return true;
}

bool PlaneRun::StartStation(const std::string& name) {
    m_station = name;
    m_first = true;
    // Only prepared here, so a station without observations leaves nothing in the output.
    m_stationHeader = "\n" + name;
    // Only the first azimuth listed from this station goes into the header.
    for (size_t k = 0; k < m_plan.m_strAzFrom.size(); ++k)
        if (m_plan.m_strAzFrom[k] == name) {
            m_stationHeader += FormatText("\n%10s,%c,%12.6f,%d", m_plan.m_strAzTo[k].c_str(), 'A',
                                          m_plan.m_dAzValue[k], 0);
            break;
        }
    return Locate(name, m_stationX, m_stationY);
}

bool PlaneRun::Locate(const std::string& name, double& x, double& y) {
    const int k = m_plan.FindPoint(name);
    if (k < 0) {
        return Fail("测站点:" + name + "坐标没有输入!");
    }
    x = m_plan.m_dPointX[k];
    y = m_plan.m_dPointY[k];
    return true;
}

bool PlaneRun::StationError() {
    return Fail("测站" + m_station + "数据有错");
}

std::string PlaneRun::GroupText(int group) const {
    if (m_plan.m_fDirSigma.size() < 2) return "";
    return "," + std::to_string(group + 1);
}

// Handles one line of target, type and optional group. The station's first line gets no random
// error: a direction is written as zero, a distance as computed from the coordinates plus any
// listed gross error. Later directions draw one random number and distances two, so an added or
// removed draw shifts the numbers of everything that follows.
bool PlaneRun::Observation(const std::string& line) {
    std::vector<std::string> f;
    const int count = Split(ToUpperAscii(line), f);
    if (m_station.empty() || count < 2 || f[0].empty() || f[1].size() != 1 ||
        (f[1][0] != 'L' && f[1][0] != 'S'))
        return StationError();
    // With several groups the third field is required and runs from 1 to their count; with one
    // group it is ignored.
    const bool grouped = m_plan.m_fDirSigma.size() >= 2;
    int group = 1;
    if (grouped && (count < 3 || !ParseSchemeInt(f[2], group) || group < 1 ||
                    group > static_cast<int>(m_plan.m_fDirSigma.size())))
        return StationError();
    --group;
    const std::string& target = f[0];
    const char type = f[1][0];
    double x, y;
    if (!Locate(target, x, y)) return false;
    // Coinciding points have no azimuth; CalcAzimuth would divide zero by zero.
    if (std::fabs(x - m_stationX) < 1e-7 && std::fabs(y - m_stationY) < 1e-7)
        return Fail("点" + m_station + "与" + target + "坐标相同");
    const PlaneBlunder* blunder = FindBlunder(m_blunders, m_station, target, type);
    const double sigmaRad = m_plan.m_fDirSigma[group] * PI * kArcSecond;
    const std::string groupText = GroupText(group);
    if (m_first) {
        m_first = false;
        // Computed even when the first line is a distance, because later directions of the station
        // are counted from this target.
        m_reference = CSimulateObservation::CalcAzimuth(m_stationX, m_stationY, x, y);
        double distance = CSimulateObservation::CalcDistance(m_stationX, m_stationY, x, y);
        if (blunder && type == 'L') m_reference += blunder->value * sigmaRad;
        if (blunder && type == 'S') distance += blunder->value * 0.001;
        m_output.Write(m_stationHeader + "\n");
        if (type == 'L')
            m_output.Printf("%10s,L,0.0000%s\n", target.c_str(), groupText.c_str());
        else
            m_output.Printf("%10s,S,%12.6f%s\n", target.c_str(), distance, groupText.c_str());
        return true;
    }
    double value;
    if (type == 'L') {
        double d = CSimulateObservation::CalcAzimuth(m_stationX, m_stationY, x, y) - m_reference;
        // Brings the difference into (0, 2π]: with a reference of 300° and a target at 30°, −270°
        // becomes 90°.
        if (d < 1e-10) d += 2 * PI;
        double v;
        if (!m_random.Next(v)) return false;
        d += v * sigmaRad;
        if (blunder) d += blunder->value * PI * kArcSecond;
        value = CSimulateObservation::RadToDms(d);
    } else {
        value = CSimulateObservation::CalcDistance(m_stationX, m_stationY, x, y);
        double a, b;
        if (!m_random.Next(a) || !m_random.Next(b)) return false;
        // The constant part is in millimetres and the other in millimetres per kilometre; both
        // become metres. For 1000 m, group values 5 and 2, a = −1 and b = 0.5, e is 0.005 + 0.001
        // = 0.006. The sign of a applies to the whole sum, giving 999.994.
        const double e = std::fabs(a) * m_plan.m_fDistA[group] * 0.001 +
                         std::fabs(b) * m_plan.m_fDistB[group] * value * 1e-6;
        value = a < 0 ? value - e : value + e;
        if (blunder) value += blunder->value * 0.001;
    }
    m_output.Printf("%10s,%c,%12.6f%s\n", target.c_str(), type, value, groupText.c_str());
    return true;
}

// The state of one levelling simulation run.
class LevelRun : public SimulationFiles {
public:
    LevelRun(CSimulateObservation& plan, const std::string& base)
        : SimulationFiles(plan, base, ".ob1", ".in1", "hge.inp") {}

    bool Run() {
        if (!Open()) return Finish(false);
        return Finish(ReadLevelBlunders(m_blunderPath, m_blunders) && ReadClasses() &&
                      ReadPoints() && ReadSections());
    }

private:
    bool ReadClasses();
    bool ReadPoints();
    bool ReadSections();
    bool Section(const std::vector<std::string>& f, int count);

    std::vector<LevelBlunder> m_blunders;
};

bool LevelRun::ReadSections() {
    std::string line;
    std::vector<std::string> f;
    // f is passed by reference, so Section sees the fields that Split has just filled in.
    while (NextSchemeLine(m_scheme, line))
        if (!Section(f, Split(ToUpperAscii(line), f))) return false;
    return true;
}

// Reads set-up σ, σ per kilometre and class name until a line has another form, which is left for
// ReadPoints. Sections select a class by its position here, starting at 1, not by the number in
// its name. The set-up σ is only copied to the output.
bool LevelRun::ReadClasses() {
    std::string line;
    std::vector<std::string> f;
    size_t start = m_scheme.Tell();
    while (NextSchemeLine(m_scheme, line)) {
        if (Split(ToUpperAscii(line), f) != 3 || !ContainsLetter(f[2], 'M')) {
            m_scheme.Seek(start);
            break;
        }
        int setup;
        double sigma;
        const std::string name = Trim(f[2]);
        if (!ParseSchemeInt(f[0], setup) || !ParseFiniteNumber(f[1], sigma) || name.size() < 2)
            return Fail("文件中精度指标有错");
        m_plan.m_fLevelSigma.push_back(static_cast<float>(sigma));
        m_plan.m_strGroupNames.push_back(name);
        // Set-up σ, class number, σ per kilometre: the order the levelling
        // reader takes a precision line in.
        m_output.Printf("%5d, %s, %10.3f\n", setup, name.substr(1).c_str(), sigma);
        start = m_scheme.Tell();
    }
    if (m_plan.m_fLevelSigma.empty()) return Fail("文件中没有精度指标");
    return true;
}

bool LevelRun::ReadPoints() {
    std::string line;
    std::vector<std::string> f;
    size_t start = m_scheme.Tell();
    while (NextSchemeLine(m_scheme, line)) {
        const int count = Split(ToUpperAscii(line), f);
        // Four fields mark the first section line, so a point line must not have four.
        if (count == 4) {
            m_scheme.Seek(start);
            return true;
        }
        int flag;
        double height;
        const std::string name = RemoveBlanks(count > 0 ? f[0] : std::string());
        if (count < 3 || name.empty() || !ParseSchemeInt(f[1], flag) ||
            !ParseFiniteNumber(f[2], height))
            return Fail("文件中点坐标部分有错");
        m_plan.AddPoint(name, height, 0.0, true);
        if (flag == 0) m_output.Printf("%10s,%12.6f\n", name.c_str(), height);
        start = m_scheme.Tell();
    }
    return true;
}

bool LevelRun::Section(const std::vector<std::string>& f, int count) {
    double length;
    int setups = 0, level = 0;
    const std::string from = RemoveBlanks(f[0]);
    const std::string to = count > 1 ? RemoveBlanks(f[1]) : std::string();
    if (count < 4 || from.empty() || to.empty() || !ParseFiniteNumber(f[2], length))
        return Fail("数据文件有错!");
    // Five fields are from, to, length, set-ups and level; with four the set-ups are missing and
    // level stands in f[3]. setups then stays 0, which is printed as −1 below.
    const bool counted = count >= 5;
    if ((counted && !ParseSchemeInt(f[3], setups)) || !ParseSchemeInt(f[counted ? 4 : 3], level) ||
        level < 1 || level > static_cast<int>(m_plan.m_fLevelSigma.size()))
        return Fail("数据文件有错!");
    double v;
    if (!m_random.Next(v)) return false;
    const int i = m_plan.FindPoint(from), j = m_plan.FindPoint(to);
    if (i < 0 || j < 0) return Fail("点" + (i < 0 ? from : to) + "高程没有输入!");
    // End minus start, so heights of 10 at from and 12.5 at to give +2.5.
    double dh = m_plan.m_dPointX[j] - m_plan.m_dPointX[i];
    if (std::fabs(dh) < 1e-7) return Fail("点" + from + "与" + to + "高程相同");
    dh += m_plan.m_fLevelSigma[level - 1] * length * v * 0.001;
    // An entry applies only with from and to in this order, and the first match ends the search.
    for (const LevelBlunder& b : m_blunders)
        if (b.from == from && b.to == to) {
            dh += b.value * 0.001;
            break;
        }
    if (setups != 0)
        m_output.Printf("%10s,%10s,%10.4f,%10.3f,%d,%d\n", from.c_str(), to.c_str(), dh, length,
                        setups, level);
    else
        m_output.Printf("%10s,%10s,%10.4f,%10.3f,-1,%d\n", from.c_str(), to.c_str(), dh, length,
                        level);
    return true;
}

}  // namespace

// The readers append to the arrays, so the object must be empty before a run. It is emptied again
// afterwards, and the caller keeps only the result and the file.
bool CSimulateObservation::SimulatePlaneObservations(const std::string& base) {
    ClearArrays();
    PlaneRun run(*this, base);
    const bool ok = run.Run();
    ClearArrays();
    return ok;
}

// Clears only before the run, so the plan stays in the object until the next run or ClearArrays.
bool CSimulateObservation::SimulateLevelObservations(const std::string& base) {
    ClearArrays();
    LevelRun run(*this, base);
    return run.Run();
}

// asin gives −90° to 90°, and the signs of dx and dy select the quadrant. dx = −1, dy = 1 gives
// 45°, then 135°; dx = 1, dy = −1 gives −45°, then 315°. Due north comes out as 360°, not 0. The
// points must differ.
double CSimulateObservation::CalcAzimuth(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double a = std::asin(dy / std::sqrt(dx * dx + dy * dy));
    if (dx < 1e-10) return PI - a;
    if (dy < 1e-10) return a + 2 * PI;
    return a;
}

double CSimulateObservation::CalcDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Degrees and minutes are cut to whole numbers; the seconds keep their fraction. For 30°15'20" d
// is 30, m is 0.15333 and mm is 0.15; the remaining 0.00333 times 0.6 adds 0.0020, giving 30.1520.
double CSimulateObservation::RadToDms(double radians) {
    const double sign = radians > 1e-10 ? 1.0 : -1.0;
    const double deg = std::fabs(radians) * 180.0 / PI;
    const double d = std::trunc(deg);
    const double m = (deg - d) * 0.6;
    const double mm = std::trunc(m * 100.0) * 0.01;
    return sign * (d + mm + (m - mm) * 0.6);
}

// Assigning a fresh object also empties m_pointIndex, whose indices would otherwise refer to
// removed points.
void CSimulateObservation::ClearArrays() {
    *this = CSimulateObservation();
}

// Repeated names are appended too, so one index fits all three point arrays. lastWins only decides
// where the map leads: operator[] replaces the index, emplace keeps the existing one.
void CSimulateObservation::AddPoint(const std::string& name, double x, double y, bool lastWins) {
    const int index = static_cast<int>(m_strPointNames.size());
    m_strPointNames.push_back(name);
    m_dPointX.push_back(x);
    m_dPointY.push_back(y);
    if (lastWins)
        m_pointIndex[name] = index;
    else
        m_pointIndex.emplace(name, index);
}

// The match is exact, so names must come in upper case and without blanks, as the plan readers
// store them.
int CSimulateObservation::FindPoint(const std::string& name) const {
    auto it = m_pointIndex.find(name);
    return it == m_pointIndex.end() ? -1 : it->second;
}

}  // namespace vemo
